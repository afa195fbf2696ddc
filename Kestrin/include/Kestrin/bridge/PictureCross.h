#pragma once

#include <functional>
#include <string>

namespace Kestrin
{

/// The picture pickers and their permissions, through the Java side. Any thread. A callback replaces the earlier one of
/// its kind and is called at most once, on a Java thread. It may outlive its maker, so it must hold its target weakly.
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
