#pragma once

#include <Kestrin/core/MD5Checksum.h>
#include <Sandbox/AssetService.h>
#include <Tezzo/Testing/TempFolder.h>

namespace Kestrin::Testing
{

/// A content server with asset sets under the stamp 0.
class TestContent
{
public:
    using Files = std::map<std::string, std::string>; ///< Contents by path.

    TestContent() { service.Mount(server); }

    /// The value of the setting "PatchUri".
    std::string Uri() const { return server.Url(Sandbox::AssetService::PATH); }

    /// The path by which the server knows a file of a set, "NAME/a/b".
    static std::string RouteOf(const std::string& file) { return Sandbox::AssetService::PATH + ("/0/" + file); }

    /// The files and their manifest.
    void Publish(const std::string& name, const Files& files) const
    {
        std::size_t size = 0;
        std::string members;
        for (const auto& [path, content] : files)
        {
            Write(name + '/' + path, content);
            size += content.size();
            members += ", \"" + path + "\": \"" + CMD5Checksum::GetMD5OfString(content) + '"';
        }
        Write(name + "/Version.json", R"({"version": "1", "totalSize": )" + std::to_string(size) + members + '}');
    }

    /// One file, whatever the manifest says.
    void Write(const std::string& file, std::string_view content) const { m_folder.Write("0/" + file, content); }

    /// Files named by numbers of equal length, each with a content of its own.
    static Files MakeFiles(int count, std::size_t size, char filler = 'x')
    {
        Files files;
        for (int number = 1000; number < 1000 + count; ++number)
            (files[std::to_string(number)] = std::to_string(number)).resize(size, filler);
        return files;
    }

private:
    const Tezzo::Testing::TempFolder m_folder;

public:
    const Sandbox::AssetService service{m_folder.Path()};
    Sandbox::WebServer server;
};

} // namespace Kestrin::Testing
