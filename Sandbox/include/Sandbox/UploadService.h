#pragma once

#include <Sandbox/WebServer.h>

namespace Sandbox
{

/// Takes the uploads of avatars and issue pictures, and keeps the latest of each id. A form without its id, or whose
/// picture is empty or malformed, is answered with 400. Any thread.
class UploadService
{
public:
    static constexpr const char* AVATAR_PATH = "/upload/avatar";
    static constexpr const char* ISSUE_PICTURE_PATH = "/upload/issue";

    /// Adds the routes, which keep the service alive.
    static std::shared_ptr<UploadService> Mount(WebServer& server);

    /// The addresses on that server, by the names of the client's settings.
    static std::map<std::string, std::string> GetSettings(const WebServer& server);

    // The file's bytes; empty when none has come.
    std::string GetAvatar(int accountId) const { return Find(m_avatars, std::to_string(accountId)); }
    std::string GetIssuePicture(const std::string& issueId) const { return Find(m_issuePictures, issueId); }

private:
    using Pictures = std::map<std::string, std::string>;

    WebResponse Take(Pictures& pictures, const char* idField, const WebRequest& request);
    std::string Find(const Pictures& pictures, const std::string& id) const;

    mutable std::mutex m_mutex;
    Pictures m_avatars;
    Pictures m_issuePictures;
};

} // namespace Sandbox
