/*
 * Carries commands between a session and one of its services, and reports changes of the service's
 * state.
 */
#include "ServiceClient.h"

#include "UserClient.h"

#include <Tezzo/Report.h>

namespace Vek
{

std::shared_ptr<IUserClient> ServiceClient::GetUserClient() const
{
    return m_session.Load();
}

void ServiceClient::SendCommand(const Command& command)
{
    // The local pointer keeps the session alive through the send, even if `Disconnect` runs
    // meanwhile.
    const auto session = m_session.Load();
    if (!session)
        return;

    if (m_state == SERVICE_STATE_AVAILABLE)
        session->SendCommandToService(m_type, command);
    else
        Tezzo::Report::Warning("SendCommand", "Service is not available!!!").Detail("service type : %d", m_type);
}

void ServiceClient::AddCommandHandler(const std::string& key, CommandHandler handler)
{
    if (!m_handlers.Insert(key, handler))
        throw Tezzo::Exception("AddCommandHandler", "Duplicate keyName");
}

void ServiceClient::SetChangeStateHandler(ChangeStateHandler handler)
{
    // An empty handler clears the current one.
    m_changeStateHandler = handler ? std::make_shared<ChangeStateHandler>(std::move(handler)) : nullptr;
}

void ServiceClient::OnCommand(const Command& command) const
{
    // Runs on a snapshot, so a handler may add or remove handlers; one removed meanwhile can still
    // get this command. Each gets a rewound command and so reads from the start.
    for (const auto& handler : m_handlers.GetValuesSnapshot())
        handler(command.Rewound());
}

void ServiceClient::SetState(ServiceUserState state)
{
    if (state == SERVICE_STATE_UNCHANGED)
        return;

    // Stored before the handler runs, so `GetState` inside it gives the new state.
    m_state = state;
    if (const auto handler = m_changeStateHandler.Load())
        (*handler)(state);
}

} // namespace Vek
