#pragma once

#include <Tezzo/Singleton.h>
#include <Tezzo/ThreadGroup.h>
#include <Vek/IUserClient.h>

namespace Vek
{

/// Lends a thread to each released session to stop it, and waits for those at exit.
class UserClientManager : public Tezzo::Singleton<UserClientManager, 102>
{
public:
    ~UserClientManager();

    void AddOnceThread(const std::string& name, std::function<void()> function);

    bool IsLobbyInstalled() const { return !m_installPath.empty(); }
    Installation GetInstallation() const;

private:
    std::string m_installPath; ///< This platform has no lobby to install.
    Tezzo::ThreadGroup m_threads;
};

} // namespace Vek
