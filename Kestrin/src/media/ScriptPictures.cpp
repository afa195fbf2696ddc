#include <Kestrin/media/ScriptPictures.h>

#include <Kestrin/bridge/PictureCross.h>
#include <Kestrin/core/Environment.h>
#include <Kestrin/core/Script.h>
#include <Kestrin/core/TaskQueue.h>
#include <Kestrin/files/FileManager.h>
#include <Kestrin/files/ResourceManager.h>
#include <Kestrin/media/AvatarPicture.h>
#include <Tezzo/Report.h>
#include <Tezzo/Sprintf.h>

namespace Kestrin
{
namespace
{

constexpr const char* CLIP_CALLBACK = "PickAndClipImageForLuaCallback";

std::int32_t g_saveImageCount = 0;

void UploadAvatar(int accountId, Engine::ByteView picture)
{
    const std::string image = PictureToBase64(picture);
    if (const auto requests = FindComp<ResourceManager>())
        requests->LoadHttpRequest(MakeUploadPost(ReadSetting(SettingXML::TAG_UPLOAD_AVATAR),
                                                 Tezzo::Sprintf("accountId=%d&image=%s", accountId, image)));
}

/// As `SaveImageToFile`, saying what became of the picture.
std::string SaveAvatar(int accountId, Engine::ByteView encoded, bool circle, PictureOutcome& outcome)
{
    const auto files = FindComp<FileManager>();
    if (!files)
    {
        outcome.refusal = Engine::Image::Refusal::NONE;
        return {};
    }

    const std::string folder = files->GuaranteeDirectory(AVATAR_FOLDER, FileManager::FOLDER_WRITABLE);
    const auto picture = DecodeAvatarPicture(encoded, circle, outcome);
    if (!picture)
        return {};

    const std::string path = folder + Tezzo::Sprintf("%d_%d.png", accountId, g_saveImageCount++);
    outcome.isSaved = picture->Save(path);
    return outcome.isSaved ? path : std::string();
}

/// A picked picture that cannot be kept is answered as a failure, with a warning that names the picked file.
void DeliverClip(const LuaRef& callbackTable, int accountId, bool ok, const std::string& path)
{
    if (!AcceptCallbacks("PickAndClipImage", callbackTable, {CLIP_CALLBACK}))
        return;

    std::string savedPath;
    if (ok)
    {
        PictureOutcome outcome;
        savedPath = SaveAvatar(accountId, ReadPicture(path), true, outcome);
        WarnOfUnkeptPicture("PickAndClipImage", path, path, outcome, AVATAR_SIZE);
        if (const Engine::Bytes disc = ReadPicture(savedPath); !disc.empty())
            UploadAvatar(accountId, disc);
    }
    CallScriptMethod(callbackTable, CLIP_CALLBACK, !savedPath.empty(), savedPath);
}

} // namespace

std::string SaveImageToFile(int accountId, Engine::ByteView encoded, bool circle)
{
    PictureOutcome ignored;
    return SaveAvatar(accountId, encoded, circle, ignored);
}

void PickAndClipImageForLua(int width, int height, int accountId, const LuaRef& callbackTable, bool flag1, bool flag2)
{
    const auto onPicked = [callbackTable, accountId](bool ok, const std::string& path) {
        PostTask([=] { DeliverClip(callbackTable, accountId, ok, path); });
    };
    // Only an avatar's size can be kept, so a pick of another is refused before the player makes it.
    if (constexpr int SIDE = AVATAR_SIDE; width != SIDE || height != SIDE)
    {
        Tezzo::Report::WarningOnce("PickAndClipImage",
                                   "A picked picture is kept only at 180 x 180; the pick is refused",
                                   Tezzo::Sprintf("size: %d x %d", width, height))
            .Detail("  size: %d x %d", width, height);
        return onPicked(false, {});
    }
    PictureCross::PickAndClipImage(width, height, onPicked, flag1, flag2);
}

void PickImageFromGalleryForLua(bool open, const LuaRef& callback)
{
    PictureCross::PickImageFromGallery(
        open, [callback](const auto&... result) { PostTask([=] { CallScript(callback, result...); }); });
}

} // namespace Kestrin
