#include <Kestrin/bridge/PictureCross.h>

#include "CallbackSlot.h"
#include "JavaSide.h"

#include <Tezzo/Report.h>

namespace Kestrin
{
namespace
{

// Java's picker answers the latest pick and names none: a pick that another overtakes is answered as cancelled.
auto& g_pickClipImageCB = CallbackSlot<PictureCross::ClipCallback>::Create(Answers::FIRST);
auto& g_pickImageCB = CallbackSlot<PictureCross::GalleryCallback>::Create(Answers::FIRST);

template <class Callback, class... Cancel>
void Overtake(const char* call, CallbackSlot<Callback>& slot, Callback callback, const Cancel&... cancel)
{
    if (const Callback overtaken = slot.Store(std::move(callback)))
    {
        Tezzo::Report::Warning(call, "A pick waits for its picture; the new one takes its place")
            .Detail("  the waiting one is answered as cancelled");
        overtaken(cancel...);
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
    Overtake("PickAndClipImage", g_pickClipImageCB, std::move(onPicked), false, std::string());
    Java::Call(APP_ACTIVITY, "PickAndClipImage", width, height, firstFlag, secondFlag);
}

void PictureCross::PickImageFromGallery(bool open, GalleryCallback onPicked)
{
    Overtake("PickImageFromGallery", g_pickImageCB, std::move(onPicked), false, std::string(), 0, 0, std::string());
    if (open)
        Java::Call(APP_ACTIVITY, "PickImageFromGallery");
}

JAVA_EXPORT void Java_org_appshell_cpp_UserPictureChanger_picSavedCallBack(JNIEnv* env, jclass, jstring path)
{
    Java::Serve(env, g_pickClipImageCB, jboolean(JNI_TRUE), path);
}

JAVA_EXPORT void Java_org_appshell_cpp_UserPictureChanger_cancelCapturePic(JNIEnv* env, jclass)
{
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
