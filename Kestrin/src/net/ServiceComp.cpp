/*
 * Lets Lua scripts exchange commands with the services of the current session, through one handler
 * for each service type. Incoming commands wait in a handler's inbox and outgoing ones in its
 * queue until `Process` runs the first and, once the service is available, sends the second.
 * Scripts share the handlers with the component, so a handler can outlive its removal; `OnRemoved`
 * therefore cuts it off from its channel.
 */
#include <Kestrin/net/ServiceComp.h>

#include <Kestrin/core/Script.h>
#include <Kestrin/net/FindSession.h>
#include <Tezzo/Report.h>

namespace Kestrin
{

ServiceClientHandler::ServiceClientHandler(std::string name, std::shared_ptr<Vek::IServiceClientForUser> channel,
                                           const LuaRef& table)
    : m_name(std::move(name)), m_channel(std::move(channel))
{
    m_processor.RegisterCallback(table);
    // The channel gets only a weak reference to the inbox, so a command that arrives after the
    // handler is gone is dropped. The callback does no more than queue; the command runs later, in
    // `Process`.
    m_channel->AddCommandHandler(m_name, [weakInbox = std::weak_ptr(m_inbound)](const Vek::Command& command) {
        if (const auto inbox = weakInbox.lock())
            inbox->Push(command);
    });
}

// Never sends directly, even when the service is available: the command leaves with the next
// `Process`. Content above the limit throws before the queue is touched.
void ServiceClientHandler::SendCommand(const Vek::Command& command, bool /*pass*/)
{
    if (command.GetContentLength() > Vek::RedirectCommandContent::MAX_CONTENT_LENGTH)
        Tezzo::Report::Fail("SendCommand", "Command content is too large")
            .Detail("  name: %s, command: %s", m_name, command.ToString())
            .Throw(Tezzo::Exception::INVALID_ARGUMENT);
    if (m_outbound.size() == MAX_WAITING)
    {
        // Warns once for each period of waiting, because `Process` clears the flag after it has
        // emptied the queue.
        if (!std::exchange(m_isDropWarned, true))
            Tezzo::Report::Warning("SendCommand", "The service is not available; the oldest waiting command is dropped")
                .Detail("  name: %s, serviceType: %d, limit: %u", m_name,
                        m_channel ? static_cast<int>(m_channel->GetType()) : 0, static_cast<unsigned>(MAX_WAITING));
        m_outbound.pop_front();
    }
    m_outbound.push_back(command);
}

void ServiceClientHandler::Process(float /*seconds*/)
{
    m_inbound->RunBatch([this](const Vek::Command& command) {
        // A command's callback may remove this handler, which sets `m_channel` to null; the rest
        // of the batch is then skipped.
        if (m_channel)
            OnCommandInUiThread(command);
    });

    if (GetState() == Vek::SERVICE_STATE_AVAILABLE)
    {
        // The queue is emptied before the first send, so a command added during the loop goes into
        // a new queue and cannot disturb the iteration.
        for (const Vek::Command& command : std::exchange(m_outbound, {}))
            m_channel->SendCommand(command);
        m_isDropWarned = false;
    }
    else if (!m_isMissingWarned && IsMissing())
    {
        m_isMissingWarned = true;
        Tezzo::Report::Warning("Process", "The Base does not offer this service; commands wait until it does")
            .Detail("  name: %s, serviceType: %d, waiting: %u", m_name, static_cast<int>(m_channel->GetType()),
                    static_cast<unsigned>(m_outbound.size()));
    }
}

/// The Base tells a user of every service it offers before it lets the session connect.
bool ServiceClientHandler::IsMissing() const
{
    // Any state other than UNKNOWN means that the service has been heard of, even if it is not
    // available now.
    if (!m_channel || m_channel->GetState() != Vek::SERVICE_STATE_UNKNOWN)
        return false;
    const auto session = m_channel->GetUserClient();
    return session && session->IsConnected();
}

void ServiceClientHandler::OnRemoved()
{
    // Clearing the member first makes a second call harmless and lets a running batch in `Process`
    // see the removal.
    if (const auto channel = std::exchange(m_channel, nullptr))
        channel->RemoveCommandHandler(m_name);
    m_inbound->Clear();
}

void ServiceClientHandler::RegisterLua()
{
    using Self = ServiceClientHandler;

    auto table = ScriptNamespace().Class<Self>("ServiceClientHandler");
    table.Method("GetState", &Self::GetState).Method("SendCommand", [](Self& handler, const LuaRef& command) {
        handler.m_processor.SendCommand(command);
    });
    CommandProcessor<Self>::AddMethods(table, &Self::m_processor);
}

bool ServiceComp::IsReadyToStart()
{
    return AreStartedUp({CompId::NET});
}

bool ServiceComp::IsReadyToStop()
{
    // Removal is finished at once, so stopping never has to wait.
    RemoveAll();
    return true;
}

void ServiceComp::Process(float seconds)
{
    // A copy, since scripts may create and remove handlers meanwhile.
    for (const auto& [type, handler] : std::map(m_handlers))
        handler->Process(seconds);
}

// Returns null when there is no session, and then leaves an existing handler of this type in
// place.
ServiceComp::Handler ServiceComp::CreateServiceClient(Vek::ServiceType type, const std::string& name,
                                                      const LuaRef& table)
{
    const auto session = FindSession();
    if (!session)
        return nullptr;

    auto handler = std::make_shared<ServiceClientHandler>(name, session->CreateServiceClient(type), table);
    // A script may still hold the earlier handler of this type, so it is detached before its place
    // in the map is taken.
    RemoveServiceClient(type);
    return m_handlers[type] = std::move(handler);
}

ServiceComp::Handler ServiceComp::GetServiceClient(Vek::ServiceType type) const
{
    const auto found = m_handlers.find(type);
    return found == m_handlers.end() ? nullptr : found->second;
}

void ServiceComp::RemoveServiceClient(Vek::ServiceType type)
{
    // The entry leaves the map before `OnRemoved` runs, so a lookup from there no longer finds it.
    // An unknown type gives an empty node and nothing happens.
    if (const auto removed = m_handlers.extract(type))
        removed.mapped()->OnRemoved();
}

void ServiceComp::RemoveAll()
{
    for (const auto& [type, handler] : std::exchange(m_handlers, {}))
        handler->OnRemoved();
}

void ServiceComp::RegisterLua()
{
    RegisterComp<ServiceComp>("ServiceComp", "GetServiceComp")
        .Constructor()
        .Method("CreateServiceClient", &ServiceComp::CreateServiceClient)
        .Method("GetServiceClient", &ServiceComp::GetServiceClient)
        .Method("RemoveServiceClient", &ServiceComp::RemoveServiceClient);
    ServiceClientHandler::RegisterLua();
}

} // namespace Kestrin
