/*
 * Answers requests below `PATH` with the bytes of the file at the same place under a folder, read
 * anew each time, and with 404 when it can't be read or its path contains "/../".
 */
#include <Sandbox/AssetService.h>

#include <filesystem>
#include <fstream>

namespace Sandbox
{
namespace
{

constexpr int NOT_FOUND = 404;

std::optional<std::string> ReadFile(const std::string& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        return std::nullopt;

    std::string content(size, '\0');
    // Fails too if the file has shrunk since its size was taken. An empty file is a success with
    // no content.
    if (!std::ifstream(path, std::ios::binary).read(content.data(), static_cast<std::streamsize>(size)))
        return std::nullopt;
    return content;
}

} // namespace

void AssetService::Mount(WebServer& server) const
{
    // The handler holds a copy of the service, so the service itself may be a temporary.
    server.Route(std::string(PATH) + '/', std::bind_front(&AssetService::Answer, *this));
}

WebResponse AssetService::Answer(const WebRequest& request) const
{
    const std::string path = request.path.substr(std::string_view(PATH).size());
    const bool isInside = path.find("/../") == std::string::npos;
    if (auto content = isInside ? ReadFile(m_folder + path) : std::nullopt)
        return {.body = std::move(*content), .contentType = "application/octet-stream"};
    return {NOT_FOUND, "Not found"};
}

} // namespace Sandbox
