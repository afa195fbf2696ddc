#include <Kestrin/files/ResourceManager.h>

#include <Engine/Caches.h>
#include <Engine/FileSystem.h>
#include <Engine/Image.h>
#include <Kestrin/core/FindComp.h>
#include <Kestrin/files/FileManager.h>
#include <Tezzo/ExceptionCatcher.h>
#include <Tezzo/Report.h>
#include <Tezzo/Sprintf.h>

namespace Kestrin
{
namespace
{

constexpr const char* IMAGE_FOLDER = "image/";

/// A smaller body is taken for a placeholder or an error text.
constexpr std::size_t MIN_IMAGE_BYTES = 100;

/// More than a phone's screen shows. It holds a picture to 16 Mi pixels, 64 MiB in memory.
constexpr std::uint32_t MAX_PICTURE_SIDE = 4096;
const SizeRule SCREEN_SIZE = {"Picture is larger than a screen and is refused", "4096 a side"};

/// The absolute path; empty without the file manager.
std::string GuaranteeFolder(const std::string& folder)
{
    const auto files = FindComp<FileManager>();
    return files ? files->GuaranteeDirectory(folder, FileManager::FOLDER_WRITABLE) : std::string();
}

/// On the pictures' thread.
PictureOutcome SaveImage(const std::string& body, const std::string& path)
{
    PictureOutcome outcome;
    const auto admits = [&outcome](Engine::Image::Size stated) {
        outcome.stated = stated;
        return std::max(stated.width, stated.height) <= MAX_PICTURE_SIDE;
    };
    const auto image = Engine::Image::Decode(Engine::AsBytes(body), admits, outcome.refusal);
    outcome.isSaved = image && image->Save(path);
    return outcome;
}

} // namespace

std::string FindWhyNoPicture(const Engine::HttpResponse& response, std::size_t minBytes)
{
    if (!response.succeeded)
        return response.errorText;
    if (!response.IsAccepted())
        return Tezzo::Sprintf("HTTP status %d", response.status);
    if (response.body.size() < minBytes)
        return Tezzo::Sprintf("The reply has %u bytes, fewer than any picture", response.body.size());
    return {};
}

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
    else if (!IsHttpAddress(url))
    {
        // The queue would drop it unanswered.
        WarnOfUnfetchedPicture("LoadImageFromURL", url, path, "The address is not http or https");
        report(false);
    }
    else
        LoadHttpRequest({.url = url, .onResponse = [this, url, path, report](const Engine::HttpResponse& response) {
                             if (const std::string why = FindWhyNoPicture(response, MIN_IMAGE_BYTES); !why.empty())
                             {
                                 WarnOfUnfetchedPicture("LoadImageFromURL", url, path, why);
                                 return report(false);
                             }
                             // The picture is decoded and saved on the pictures' thread, and named here.
                             m_pictures.Run([body = response.body, path] { return SaveImage(body, path); },
                                            [url, path, report](const PictureOutcome& outcome) {
                                                WarnOfUnkeptPicture("LoadImageFromURL", url, path, outcome,
                                                                    SCREEN_SIZE);
                                                if (outcome.isSaved)
                                                    Engine::Caches::Instance().ReloadTexture(path);
                                                report(outcome.isSaved);
                                            });
                         }});
}

} // namespace Kestrin
