#pragma once

#include <Sandbox/WebServer.h>

namespace Sandbox
{

/// The content server: it serves the files of a folder, in which the asset sets lie as STAMP/NAME/. Any thread.
class AssetService
{
public:
    /// What the setting "PatchUri" ends in.
    static constexpr const char* PATH = "/GameAssets";

    explicit AssetService(std::string folder) : m_folder(std::move(folder)) {}

    /// The server keeps a copy of the service.
    void Mount(WebServer& server) const;

    /// The file as it is now, or 404. For a test's own route, which may then spoil the answer.
    WebResponse Answer(const WebRequest& request) const;

private:
    std::string m_folder;
};

} // namespace Sandbox
