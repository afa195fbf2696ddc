#pragma once

#include <Kestrin/core/Component.h>
#include <Kestrin/core/utils/CommandProcessor.h>
#include <Kestrin/core/utils/FrameQueue.h>
#include <Vek/IServiceClient.h>

#include <deque>

namespace Kestrin
{

/// A script's end of the channel to one service. GL thread only.
class ServiceClientHandler
{
public:
    /// Throws when the channel has a handler of that name already.
    ServiceClientHandler(std::string name, std::shared_ptr<Vek::IServiceClientForUser> channel,
                         const luabridge::LuaRef& table);
    ~ServiceClientHandler() { OnRemoved(); }

    Vek::ServiceUserState GetState() const { return m_channel ? m_channel->GetState() : Vek::SERVICE_STATE_UNKNOWN; }

    /// How many commands wait for the service at most. Past it the oldest is dropped.
    static constexpr std::size_t MAX_WAITING = 64;

    /// Keeps the command until the service is available. Throws for one that is too long for its envelope.
    void SendCommand(const Vek::Command& command, bool pass);

    /// Delivers five commands at most, then sends what is waiting. Names a service that the Base does not offer.
    void Process(float seconds);

    /// Lets go of the channel and drops what is undelivered.
    void OnRemoved();

    static void RegisterLua();

private:
    using Inbox = FrameQueue<Vek::Command>;

    void OnCommandInUiThread(const Vek::Command& command) { m_processor.Deliver(command); }
    /// The session has told the services that it offers, and this one was not among them.
    bool IsMissing() const;

    std::string m_name;
    std::shared_ptr<Vek::IServiceClientForUser> m_channel;
    CommandProcessor<ServiceClientHandler> m_processor{this, CommandReceivers::ObserverHeader::SKIPPED};
    std::deque<Vek::Command> m_outbound;
    bool m_isDropWarned = false;    ///< Since the service was last available.
    bool m_isMissingWarned = false; ///< Once for the handler.
    /// All that the session's thread ever sees of the handler.
    std::shared_ptr<Inbox> m_inbound = std::make_shared<Inbox>();
};

/// Lets scripts talk to the platform's services, through one handler for each. GL thread only.
class ServiceComp : public Component<CompId::SERVICE>, public IProcess, public ILuaBridge
{
public:
    using Handler = std::shared_ptr<ServiceClientHandler>;

    bool IsReadyToStart() override;
    void OnStart() override { RemoveAll(); }
    bool IsReadyToStop() override;
    void OnStop() override { RemoveAll(); }
    void Process(float seconds) override;
    void RegisterLua() override;

    /// Replaces the handler that the service has. Null without a session.
    Handler CreateServiceClient(Vek::ServiceType type, const std::string& name, const luabridge::LuaRef& table);
    Handler GetServiceClient(Vek::ServiceType type) const;
    void RemoveServiceClient(Vek::ServiceType type);

private:
    void RemoveAll();

    std::map<Vek::ServiceType, Handler> m_handlers;
};

} // namespace Kestrin
