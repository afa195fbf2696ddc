#pragma once

#include <Sandbox/WebServer.h>

namespace Sandbox
{

/// The picture servers of the platform and of Facebook. Every address below their paths has a picture of its own.
class AvatarService
{
public:
    static constexpr const char* ACCOUNT_PATH = "/avatars/";
    static constexpr const char* FACEBOOK_PATH = "/facebook/pictures/";

    static void Mount(WebServer& server);

    /// The addresses on that server, by the names of the client's settings.
    static std::map<std::string, std::string> GetSettings(const WebServer& server);

    /// An opaque square PNG whose colours follow from the name.
    static std::string Draw(const std::string& name, unsigned int side = 180);
};

} // namespace Sandbox
