/*
 * Answers each avatar address with a PNG drawn on the spot from the request's path, so no picture
 * is stored and a path gets the same one for the whole run.
 */
#include <Sandbox/AvatarService.h>

#include <png.h>

#include <stdexcept>

namespace Sandbox
{

void AvatarService::Mount(WebServer& server)
{
    for (const char* path : {ACCOUNT_PATH, FACEBOOK_PATH})
        server.Route(path, [](const WebRequest& request) {
            return WebResponse{.body = Draw(request.path), .contentType = "image/png"};
        });
}

std::map<std::string, std::string> AvatarService::GetSettings(const WebServer& server)
{
    return {
        {"avatar", server.Url(ACCOUNT_PATH) + "%d"},
        {"avatarMod", "100"},
        {"FBAvatar", server.Url(FACEBOOK_PATH) + "%s?width=%d&height=%d"},
    };
}

std::string AvatarService::Draw(const std::string& name, unsigned int side)
{
    // The low byte of the hash tints the picture; red and green are the pixel's column and row,
    // modulo 256. With 256 tints, two names can look alike.
    const auto blue = static_cast<png_byte>(std::hash<std::string>()(name));
    std::vector<png_byte> pixels;
    for (unsigned int y = 0; y < side; ++y)
        for (unsigned int x = 0; x < side; ++x)
            pixels.insert(pixels.end(), {static_cast<png_byte>(x), static_cast<png_byte>(y), blue});

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = image.height = side;
    image.format = PNG_FORMAT_RGB;

    // An upper bound. The write takes it as the room there is and replaces it with the real
    // length, to which the buffer is then cut.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::string file(size, '\0');
    if (!png_image_write_to_memory(&image, file.data(), &size, 0, pixels.data(), 0, nullptr))
        throw std::runtime_error(image.message);
    file.resize(size);
    return file;
}

} // namespace Sandbox
