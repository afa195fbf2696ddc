// The platform's services: their states, their channels and their events.

#include "ServiceClient.h"
#include "UserClient.h"

#include <Tezzo/ExceptionCatcher.h>
#include <Tezzo/Report.h>
#include <Vek/GooglePlayModel.h>

namespace Vek
{

using Tezzo::Report;
namespace Trace = Tezzo::Trace;

// Keeps one channel for each type, so a repeated call returns the same object. FindServiceClient
// locks the mutex again on this thread, which requires a recursive mutex.
std::shared_ptr<IServiceClientForUser> UserClient::CreateServiceClient(ServiceType type)
{
    const std::lock_guard lock(m_dataMutex);
    if (const auto existing = FindServiceClient(type))
    {
        Trace::WriteInfo(" Already have this service client, ServiceType: %u", type);
        return existing;
    }

    // It has no handler yet, so its first state can be set under the lock, where no newer one can come between.
    const auto channel = std::make_shared<ServiceClient>(GetHandle(), type);
    // The state may have been reported before anyone asked for the channel. Without this step the
    // channel would not learn it until the next change.
    if (const auto known = m_serviceStates.find(type); known != m_serviceStates.end())
        channel->SetState(known->second);
    return m_serviceClients[type] = channel;
}

// Creates the model on first use. The lock covers both the test and the store, so two threads
// cannot create two models, and the model is stored only after Start has returned.
std::shared_ptr<GooglePlayModel> UserClient::RequireGooglePlayModel()
{
    const std::lock_guard lock(m_dataMutex);
    if (!m_storeModel.Load())
    {
        const auto model = std::make_shared<GooglePlayModel>();
        model->Start(this, m_parameters.m_clientKey);
        m_storeModel = model;
    }
    return m_storeModel.Load();
}

void UserClient::ReleaseAllServiceClients()
{
    m_storeModel.CallIfExists(&GooglePlayModel::Stop);

    decltype(m_serviceClients) released; // Destroyed last: it may hold the last handle.
    const std::lock_guard lock(m_dataMutex);
    // The swap empties the map under the lock, while the channels are destroyed after it:
    // `released` is declared before `lock` and so outlives it. Swapping the two declarations would
    // run those destructors with the mutex held.
    released.swap(m_serviceClients);
}

std::shared_ptr<ServiceClient> UserClient::FindServiceClient(ServiceType type) const
{
    const std::lock_guard lock(m_dataMutex);
    const auto found = m_serviceClients.find(type);
    // The caller shares ownership, so the channel stays alive after the lock is gone, even if
    // ReleaseAllServiceClients runs next.
    return found != m_serviceClients.end() ? found->second : nullptr;
}

// A type whose state was never reported gives false with a warning; a known type in any state but
// AVAILABLE gives false silently.
bool UserClient::IsServiceEnabled(ServiceType type) const
{
    const std::lock_guard lock(m_dataMutex);
    if (const auto known = m_serviceStates.find(type); known != m_serviceStates.end())
        return known->second == SERVICE_STATE_AVAILABLE;

    Report::Warning("IsServiceEnabled", "Service type is out of range").Detail("  type: %u", type);
    return false;
}

void UserClient::OnServiceChangeState(const ServiceInfo& info)
{
    {
        const std::lock_guard lock(m_dataMutex);
        // The state is stored before the channel is looked up. A channel created in between then
        // picks up the new state by itself; in the reverse order it could start with the old one
        // and miss the change. SetState runs outside this lock, since by now the channel may have
        // a handler.
        m_serviceStates[info.type] = info.state;
    }
    if (const auto channel = FindServiceClient(info.type))
        channel->SetState(info.state);
}

void UserClient::OnServiceCommand(ServiceType type, const Command& command)
{
    // Starts as false, so the command goes on to the chat and the channel unless a hook claims it.
    // The hook reads a rewound command of its own.
    bool isConsumed = false;
    m_serviceCommandHook.Call(
        [&](ServiceCommandHook& hook) { isConsumed = hook.OnServiceCommand(type, command.Rewound()); });
    if (isConsumed)
        return;

    // The channel gets the command even when the chat cannot read it.
    if (type == SERVICE_MESSAGE)
        Tezzo::RunGuarded(&UserClient::OnMessageCommand, this, command);
    else if (type == SERVICE_ADMIN)
        Tezzo::RunGuarded(&UserClient::OnAdminCommand, this, command);

    if (const auto channel = FindServiceClient(type))
        channel->OnCommand(command);
}

void UserClient::OnPassCommandFromService(const Command& pass)
{
    if (pass.GetType() == PASS_COMMAND_SERVICE_EVENTS)
        OnServiceEvents(pass.ReadContent<ServiceEvents>());
    else
        Report::Warning("OnPassCommandFromService", "Unknown command Type").Detail("  Command type %d", pass.GetType());
}

void UserClient::OnServiceEvents(const ServiceEvents& events)
{
    for (const auto& event : events)
    {
        if (event)
            m_callbacks.Call(&IUserClientCallbacks::OnServiceEvent, event);
        else if (Trace::TestOnce(__FILE__, __LINE__))
            Trace::WriteWarning("Service event is NULL");
    }
}

} // namespace Vek
