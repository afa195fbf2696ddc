#include <Kestrin/files/ResourceManager.h>

#include <Engine/Caches.h>
#include <Engine/FileSystem.h>
#include <Engine/Image.h>
#include <Kestrin/core/FindComp.h>
#include <Kestrin/files/FileManager.h>
#include <Tezzo/ExceptionCatcher.h>
#include <Tezzo/Report.h>

namespace Kestrin
{
namespace
{

constexpr const char* IMAGE_FOLDER = "image/";

/// A smaller body is taken for a placeholder or an error text.
constexpr std::size_t MIN_IMAGE_BYTES = 100;

/// More than a phone's screen shows. It holds a picture to 16 Mi pixels, 64 MiB in memory.
constexpr std::uint32_t MAX_PICTURE_SIDE = 4096;

/// The absolute path; empty without the file manager.
std::string GuaranteeFolder(const std::string& folder)
{
    const auto files = FindComp<FileManager>();
    return files ? files->GuaranteeDirectory(folder, FileManager::FOLDER_WRITABLE) : std::string();
}

bool FitsAScreen(Engine::Image::Size stated, const std::string& url, const std::string& path)
{
    if (std::max(stated.width, stated.height) <= MAX_PICTURE_SIDE)
        return true;
    Tezzo::Report::Warning("LoadImageFromURL", "Picture is larger than a screen and is refused")
        .Detail("  address: %s, file: %s, size: %u x %u, limit: %u a side", ShownAddress(url), path, stated.width,
                stated.height, MAX_PICTURE_SIDE);
    return false;
}

bool SaveImage(const Engine::HttpResponse& response, const std::string& url, const std::string& path)
{
    if (!response.IsAccepted() || response.body.size() < MIN_IMAGE_BYTES)
        return false;
    const auto image = Engine::Image::Decode(
        Engine::AsBytes(response.body), [&](Engine::Image::Size stated) { return FitsAScreen(stated, url, path); });
    if (!image || !image->Save(path))
        return false;

    Engine::Caches::Instance().ReloadTexture(path);
    return true;
}

} // namespace

void ResourceManager::OnStart()
{
    m_imageFolder = GuaranteeFolder(IMAGE_FOLDER);
}

void ResourceManager::LoadImageFromURL(const std::string& url, const std::string& folderName,
                                       const std::string& fileName, bool force, ImageCallback onLoaded)
{
    const std::string folder = GuaranteeFolder(m_imageFolder + folderName);
    const std::string path = folder + "/" + fileName;
    const auto report = [path, onLoaded = std::move(onLoaded)](bool ok) {
        if (onLoaded)
            Tezzo::RunGuarded(onLoaded, ok, ok ? path : "");
    };

    if (folder.empty())
        report(false);
    else if (!force && Engine::FileSystem::Instance().IsFile(path))
        report(true);
    else
        LoadHttpRequest({.url = url, .onResponse = [url, path, report](const auto& response) {
                             report(SaveImage(response, url, path));
                         }});
}

} // namespace Kestrin
