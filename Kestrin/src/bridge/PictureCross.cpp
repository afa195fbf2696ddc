/*
 * Lets the player pick a picture through Java, either clipped or straight from the gallery, and
 * asks for the permissions. Each kind of pick has its own slot, where `Pick` puts the callback
 * before it asks Java. The exports at the end bring back the picture or the cancellation. A pick
 * that is overtaken or can't be started is answered as cancelled, so its caller doesn't wait in
 * vain.
 */
#include <Kestrin/bridge/PictureCross.h>

#include "JavaSide.h"
#include "PickSlot.h"

#include <Tezzo/Report.h>

namespace Kestrin
{
namespace
{

auto& g_pickClipImageCB = PickSlot<PictureCross::ClipCallback>::Create();
auto& g_pickImageCB = PickSlot<PictureCross::GalleryCallback>::Create();

/// Keeps the pick, and asks `java` for it when `isAsked`: a pick that it overtakes is answered as cancelled, and so is
/// one that Java cannot be asked for.
template <class Callback, class Java, class... Cancel>
void Pick(const char* call, PickSlot<Callback>& slot, Callback callback, bool isAsked, const Java& java,
          const Cancel&... cancel)
{
    typename PickSlot<Callback>::Ticket ticket = 0;
    // The pick is in the slot before Java is asked, so even an immediate answer finds it. If pick
    // 1 was asked for and pick 2 overtakes it, Java's first answer is dropped and the second goes
    // to pick 2.
    if (const Callback overtaken = slot.Begin(std::move(callback), isAsked, ticket))
    {
        Tezzo::Report::Warning(call, "A pick waits for its picture; the new one takes its place")
            .Detail("  the waiting one is answered as cancelled");
        overtaken(cancel...);
    }
    // A pick that wasn't asked for here stays in the slot and waits for a picker opened elsewhere.
    if (!isAsked || java())
        return;
    // The ticket keeps this from taking back a newer pick. The result is empty if this one was
    // answered or overtaken meanwhile, so its callback isn't called twice.
    if (const Callback unasked = slot.Withdraw(ticket))
    {
        Tezzo::Report::WarningOnce(call, "No picker could start the pick").Detail("  it is answered as cancelled");
        unasked(cancel...);
    }
}

} // namespace

void PictureCross::SendPermissionsAlbum()
{
    Java::Call(APP_ACTIVITY, "SendPermissionsAlbum");
}

void PictureCross::SendPermissionsCamera()
{
    Java::Call(APP_ACTIVITY, "SendPermissionsCamera");
}

void PictureCross::SendPermissionsAlbumAndCamera()
{
    Java::Call(APP_ACTIVITY, "SendPermissionsAlbumAndCamera");
}

bool PictureCross::GetCanOpenAlbum()
{
    return Java::Call<bool>(APP_ACTIVITY, "GetCanOpenAlbum").value_or(false);
}

bool PictureCross::GetCanOpenCamera()
{
    return Java::Call<bool>(APP_ACTIVITY, "GetCanOpenCamera").value_or(false);
}

void PictureCross::PickAndClipImage(int width, int height, ClipCallback onPicked, bool firstFlag, bool secondFlag)
{
    // The arguments after the lambda are the cancelled answer, and match what `cancelCapturePic`
    // passes.
    Pick(
        "PickAndClipImage", g_pickClipImageCB, std::move(onPicked), true,
        [=] { return Java::Call(APP_ACTIVITY, "PickAndClipImage", width, height, firstFlag, secondFlag); }, false,
        std::string());
}

void PictureCross::PickImageFromGallery(bool open, GalleryCallback onPicked)
{
    // With `open` false the callback is only stored and Java isn't called.
    Pick(
        "PickImageFromGallery", g_pickImageCB, std::move(onPicked), open,
        [] { return Java::Call(APP_ACTIVITY, "PickImageFromGallery"); }, false, std::string(), 0, 0, std::string());
}

JAVA_EXPORT void Java_org_appshell_cpp_UserPictureChanger_picSavedCallBack(JNIEnv* env, jclass, jstring path)
{
    Java::Serve(env, g_pickClipImageCB, jboolean(JNI_TRUE), path);
}

JAVA_EXPORT void Java_org_appshell_cpp_UserPictureChanger_cancelCapturePic(JNIEnv* env, jclass)
{
    // A cancellation counts as an answer too: it first uses up one still owed to an overtaken
    // pick.
    Java::Serve(env, [] { g_pickClipImageCB(false, ""); });
}

JAVA_EXPORT void Java_org_appshell_cpp_UserPictureChanger_onImagePick(JNIEnv* env, jclass, jstring path, jint width,
                                                                      jint height, jstring name)
{
    Java::Serve(env, g_pickImageCB, jboolean(JNI_TRUE), path, width, height, name);
}

JAVA_EXPORT void Java_org_appshell_cpp_UserPictureChanger_onCancelPickImage(JNIEnv* env, jclass)
{
    Java::Serve(env, [] { g_pickImageCB(false, "", 0, 0, ""); });
}

} // namespace Kestrin
