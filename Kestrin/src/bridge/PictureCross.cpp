#include <Kestrin/bridge/PictureCross.h>

#include "CallbackSlot.h"
#include "JavaSide.h"

namespace Kestrin
{
namespace
{

auto& g_pickClipImageCB = CallbackSlot<PictureCross::ClipCallback>::Create(Answers::FIRST);
auto& g_pickImageCB = CallbackSlot<PictureCross::GalleryCallback>::Create(Answers::FIRST);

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
    g_pickClipImageCB.Store(std::move(onPicked));
    Java::Call(APP_ACTIVITY, "PickAndClipImage", width, height, firstFlag, secondFlag);
}

void PictureCross::PickImageFromGallery(bool open, GalleryCallback onPicked)
{
    g_pickImageCB.Store(std::move(onPicked));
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
