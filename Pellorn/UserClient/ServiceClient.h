/*
 * One service's channel within a session: it sends while the service is available and hands
 * incoming commands to handlers registered by key.
 */
#pragma once

#include <Tezzo/Concurrent/ConcurrentMap.h>
#include <Tezzo/InterlockedSmartPtr.h>
#include <Vek/IServiceClient.h>

namespace Vek
{

class UserClient;

class ServiceClient final : public IServiceClientForUser
{
public:
    ServiceClient(std::shared_ptr<UserClient> session, ServiceType type) : m_session(std::move(session)), m_type(type)
    {}

    ServiceType GetType() const override { return m_type; }
    std::shared_ptr<IUserClient> GetUserClient() const override;
    ServiceUserState GetState() const override { return m_state; }

    void SendCommand(const Command& command) override;
    void AddCommandHandler(const std::string& key, CommandHandler handler) override;
    bool RemoveCommandHandler(const std::string& key) override { return m_handlers.Erase(key); }
    void SetChangeStateHandler(ChangeStateHandler handler) override;

    void OnCommand(const Command& command) const;
    void SetState(ServiceUserState state);

    /// Lets go of the session.
    void Disconnect() { m_session.Reset(); }

private:
    // A strong reference: the channel keeps its session alive until `Disconnect`. After that,
    // `SendCommand` silently does nothing.
    Tezzo::InterlockedSmartPtr<std::shared_ptr<UserClient>> m_session;
    const ServiceType m_type;
    // Atomic, as it is read and written without a lock. Sending is refused until `SetState` makes
    // it SERVICE_STATE_AVAILABLE.
    std::atomic<ServiceUserState> m_state = SERVICE_STATE_UNKNOWN;
    Tezzo::ConcurrentMap<std::string, CommandHandler> m_handlers;
    // Held by shared pointer, so a handler replaced during its own call lives until that call
    // returns.
    Tezzo::InterlockedSmartPtr<std::shared_ptr<ChangeStateHandler>> m_changeStateHandler;
};

} // namespace Vek
