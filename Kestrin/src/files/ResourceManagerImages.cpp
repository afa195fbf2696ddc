#include <Kestrin/files/ResourceManager.h>

#include <Engine/Caches.h>
#include <Engine/FileSystem.h>
#include <Engine/Image.h>
#include <Kestrin/core/FindComp.h>
#include <Kestrin/files/FileManager.h>
#include <Tezzo/ExceptionCatcher.h>

namespace Kestrin
{
namespace
{

constexpr const char* IMAGE_FOLDER = "image/";

/// A smaller body is taken for a placeholder or an error text.
constexpr std::size_t MIN_IMAGE_BYTES = 100;

/// The absolute path; empty without the file manager.
std::string GuaranteeFolder(const std::string& folder)
{
    const auto files = FindComp<FileManager>();
    return files ? files->GuaranteeDirectory(folder, FileManager::FOLDER_WRITABLE) : std::string();
}

bool SaveImage(const Engine::HttpResponse& response, const std::string& path)
{
    if (!response.succeeded || response.body.size() < MIN_IMAGE_BYTES)
        return false;
    const auto image = Engine::Image::Decode(Engine::AsBytes(response.body));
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
        LoadHttpRequest(
            {.url = url, .onResponse = [path, report](const auto& response) { report(SaveImage(response, path)); }});
}

} // namespace Kestrin
