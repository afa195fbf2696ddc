#pragma once

#include <functional>
#include <string>

namespace Kestrin
{

/// The picture pickers and their permissions, through the Java side. Any thread. A pick's callback is called at most
/// once: with Java's answer to it, on a Java thread, or at once as cancelled when the next pick of its kind overtakes
/// it or Java cannot be asked. Java answers each pick once, in order. A callback may outlive its maker, so it must hold
/// its target weakly.
class PictureCross
{
public:
    // After a cancel the texts are empty and the numbers 0.
    using ClipCallback = std::function<void(bool ok, const std::string& path)>;
    using GalleryCallback =
        std::function<void(bool ok, const std::string& path, int width, int height, const std::string& name)>;

    static void SendPermissionsAlbum();
    static void SendPermissionsCamera();
    static void SendPermissionsAlbumAndCamera();
    static bool GetCanOpenAlbum();
    static bool GetCanOpenCamera();

    /// What the flags mean is up to the Java side.
    static void PickAndClipImage(int width, int height, ClipCallback onPicked, bool firstFlag, bool secondFlag);

    /// Without `open` it only stores the callback, for a gallery that is opened in another way.
    static void PickImageFromGallery(bool open, GalleryCallback onPicked);
};

} // namespace Kestrin
