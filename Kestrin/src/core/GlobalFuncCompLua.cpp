#include <Kestrin/core/GlobalFuncComp.h>

#include <Kestrin/bridge/AppsFlyerCross.h>
#include <Kestrin/bridge/DisplayCross.h>
#include <Kestrin/bridge/FacebookCross.h>
#include <Kestrin/bridge/GoogleAnalyticsCross.h>
#include <Kestrin/bridge/LocalPushCross.h>
#include <Kestrin/bridge/PictureCross.h>
#include <Kestrin/core/Random.h>
#include <Kestrin/core/Script.h>
#include <Kestrin/core/utils/StringUtils.h>
#include <Kestrin/media/ScriptPictures.h>
#include <Kestrin/media/Uploader.h>

namespace Kestrin
{
namespace
{

using luabridge::Namespace;

std::uint32_t GenRandomUint(std::uint32_t min, std::uint32_t max)
{
    luabridge::CheckRange(2, max, min, UINT32_MAX);
    return Tezzo::GenRandomUint(min, max);
}

void RegisterUtilities(const Namespace& root)
{
    root.Function("GetTickClock", &GetTickClock)
        .Function("GetTickSecond", &GetTickSecond)
        .Function("IsBuildDebug", &IsBuildDebug);
    root.Open("StringUtils")
        .Function("StringTrimDoubleQuote", &StringUtils::StringTrimDoubleQuote)
        .Function("ToUpperCase", &StringUtils::ToUpperCase)
        .Function("ConvertThousands", &StringUtils::ConvertThousands);
    root.Open("Tezzo").Function("GenRandomUint", &GenRandomUint);
    Random::RegisterLua();
}

void RegisterPictures(const Namespace& root)
{
    root.Open("PictureCross")
        .Function("PickAndClipImage", &PickAndClipImageForLua)
        .Function("PickImageFromGallery", &PickImageFromGalleryForLua)
        .Function("SendPermissionsAlbum", &PictureCross::SendPermissionsAlbum)
        .Function("GetCanOpenAlbum", &PictureCross::GetCanOpenAlbum)
        .Function("SendPermissionsCamera", &PictureCross::SendPermissionsCamera)
        .Function("GetCanOpenCamera", &PictureCross::GetCanOpenCamera)
        .Function("SendPermissionsAlbumAndCamera", &PictureCross::SendPermissionsAlbumAndCamera);
    root.Open("Uploader")
        .Function("UploadImage", &Uploader::UploadImage)
        .Function("GetImageBase64", &Uploader::GetImageBase64);
}

void RegisterAnalytics(const Namespace& root)
{
    root.Open("GoogleAnalytics")
        .Function("SetUserID", &GoogleAnalyticsCross::SetUserID)
        .Function("SendEventTracker", &GoogleAnalyticsCross::SendEventTracker)
        .Function("SendViewTracker", &GoogleAnalyticsCross::SendViewTracker);
    root.Open("AppsFlyerCross")
        .Function("SetCurrencyCode", &AppsFlyerCross::SetCurrencyCode)
        .Function("SendEvent", &AppsFlyerCross::SendEvent)
        .Function("SetUserId", &AppsFlyerCross::SetUserId)
        .Function("SendPurchaseEvent", &AppsFlyerCross::SendPurchaseEvent)
        .Function("GetUID", &AppsFlyerCross::GetUID)
        .Function("ShowReviewAlert", &AppsFlyerCross::ShowReviewAlert);
    root.Open("FacebookCross")
        .Function("SendPurchaseEvent", &FacebookCross::SendPurchaseEvent)
        .Function("SendEvent", &FacebookCross::SendEvent)
        .Function("OpenPage", &FacebookCross::openPage);
}

void RegisterDevice(const Namespace& root)
{
    root.Open("LocalPushCross")
        .Function("AddNoticfy", &LocalPushCross::AddNoticfy)
        .Function("CancelNotify", &LocalPushCross::CancelNotify);
    root.Open("DisplayCross")
        .Function("SetOrientationToLandscape", &DisplayCross::SetOrientationToLandscape)
        .Function("SetOrientationToPortrait", &DisplayCross::SetOrientationToPortrait);
}

} // namespace

void GlobalFuncComp::RegisterLua()
{
    RegisterComp<GlobalFuncComp>("GlobalFuncComp", "GetGlobalFuncComp").Method("SaveToPng", &GlobalFuncComp::SaveToPng);

    const Namespace root = ScriptNamespace();
    RegisterUtilities(root);
    RegisterPictures(root);
    RegisterAnalytics(root);
    RegisterDevice(root);
}

} // namespace Kestrin
