#include <Kestrin/media/ScriptPictures.h>

#include <Kestrin/bridge/PictureCross.h>
#include <Kestrin/core/Environment.h>
#include <Kestrin/core/Script.h>
#include <Kestrin/core/TaskQueue.h>
#include <Kestrin/files/FileManager.h>
#include <Kestrin/files/ResourceManager.h>
#include <Kestrin/media/AvatarPicture.h>
#include <Tezzo/Sprintf.h>

namespace Kestrin
{
namespace
{

constexpr const char* CLIP_CALLBACK = "PickAndClipImageForLuaCallback";

std::int32_t g_pickClipAccountId = 0;
std::int32_t g_saveImageCount = 0;

void UploadAvatar(Engine::ByteView picture)
{
    const std::string image = PictureToBase64(picture);
    if (const auto requests = FindComp<ResourceManager>())
        requests->LoadHttpRequest(MakeUploadPost(ReadSetting(SettingXML::TAG_UPLOAD_AVATAR),
                                                 Tezzo::Sprintf("accountId=%d&image=%s", g_pickClipAccountId, image)));
}

void DeliverClip(const LuaRef& callbackTable, bool ok, const std::string& path)
{
    if (!AcceptCallbacks("PickAndClipImage", callbackTable, {CLIP_CALLBACK}))
        return;

    std::string savedPath;
    if (ok)
    {
        savedPath = SaveImageToFile(g_pickClipAccountId, ReadPicture(path), true);
        const Engine::Bytes disc = ReadPicture(savedPath);
        if (disc.empty())
            return;
        UploadAvatar(disc);
    }
    CallScriptMethod(callbackTable, CLIP_CALLBACK, ok, savedPath);
}

} // namespace

std::string SaveImageToFile(int accountId, Engine::ByteView encoded, bool circle)
{
    const auto files = FindComp<FileManager>();
    if (!files)
        return {};

    const std::string folder = files->GuaranteeDirectory(AVATAR_FOLDER, FileManager::FOLDER_WRITABLE);
    const auto picture = DecodeAvatarPicture(encoded, circle);
    if (!picture)
        return {};

    const std::string path = folder + Tezzo::Sprintf("%d_%d.png", accountId, g_saveImageCount++);
    return picture->Save(path) ? path : std::string();
}

void PickAndClipImageForLua(int width, int height, int accountId, const LuaRef& callbackTable, bool flag1, bool flag2)
{
    g_pickClipAccountId = accountId;
    const auto onPicked = [callbackTable](bool ok, const std::string& path) {
        PostTask([=] { DeliverClip(callbackTable, ok, path); });
    };
    PictureCross::PickAndClipImage(width, height, onPicked, flag1, flag2);
}

void PickImageFromGalleryForLua(bool open, const LuaRef& callback)
{
    PictureCross::PickImageFromGallery(
        open, [callback](const auto&... result) { PostTask([=] { CallScript(callback, result...); }); });
}

} // namespace Kestrin
