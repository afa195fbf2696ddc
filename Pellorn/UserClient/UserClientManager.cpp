/*
 * Starts one-off threads, shuts them down when the manager goes, and tells where the lobby is
 * installed; the static calls of IUserClient go through the one manager instance.
 */
#include "UserClientManager.h"

namespace Vek
{

UserClientManager::~UserClientManager()
{
    constexpr std::uint32_t SHUTDOWN_LIMIT = 10000;
    m_threads.Shutdown(SHUTDOWN_LIMIT);
}

void UserClientManager::AddOnceThread(const std::string& name, std::function<void()> function)
{
    m_threads.AddOnceThread(name, std::move(function));
}

Installation UserClientManager::GetInstallation() const
{
    // Throws instead of returning an unusable path, so callers should ask IsLobbyInstalled first.
    if (!IsLobbyInstalled())
        throw Tezzo::Exception("GetInstallation", "Lobby not installed");
    return {R"(Software\VEK\Pellorn)", m_installPath};
}

bool IUserClient::IsLobbyInstalled()
{
    return UserClientManager::Instance()->IsLobbyInstalled();
}

Installation IUserClient::GetInstallation()
{
    return UserClientManager::Instance()->GetInstallation();
}

} // namespace Vek
