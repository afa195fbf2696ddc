#pragma once

#include <Vek/Transceiver.h>

namespace Vek
{

/// Takes what the Base server sends, inside the transceiver's `MainProcess`.
class IBaseTransceiverOwner
{
public:
    /// The payload lasts for the call. An exception is traced, and closes the connection.
    virtual void OnCommand(std::uint8_t type, const std::uint8_t* payload, std::uint16_t length) = 0;
    /// Whether the command is a part of a list that the owner drops; it is then read on without delay.
    virtual bool IsDroppedPart(std::uint8_t, const std::uint8_t*, std::uint16_t) const { return false; }
    virtual void OnReceiveDiagnosticCommand(const DiagnosticInfo& info) = 0;

protected:
    ~IBaseTransceiverOwner() = default;
};

/// The session's connection to the Base server, which also carries its commands for games and services.
/// The session's socket thread only.
class BaseTransceiver : public Transceiver
{
public:
    enum State : std::uint32_t
    {
        S_INITIAL = CS_INITIAL,
        S_CONNECT_FAILED = CS_CONNECT_FAILED,
        S_CONNECTING = CS_CONNECTING,
        S_ACCESS_DENIED = CS_ACCESS_DENIED,
        S_CONNECTED = CS_CONNECTED,
        S_DISCONNECTED = CS_DISCONNECTED,
    };

    /// The owner must outlive the transceiver.
    explicit BaseTransceiver(IBaseTransceiverOwner& owner);

    /// Takes the parameters that the login transceiver has prepared.
    void Connect(const ConnectParameters& parameters);

    /// Each throws for a content longer than `RedirectCommandContent::MAX_CONTENT_LENGTH`.
    void SendCommandToGame(std::uint32_t gameIndex, const Command& command);
    void SendPassCommandToGame(std::uint32_t gameIndex, const Command& command);
    void SendCommandToService(ServiceType service, const Command& command);
    void SendPassCommandToService(ServiceType service, const Command& command);

    void SendDiagnosticCommandToGame(const DiagnosticInfo& info);

    State GetState() const { return static_cast<State>(m_connectState); }

    /// Whether the owner has taken the user's record without an error.
    bool HasUserInfo() const { return m_hasUserInfo; }

    /// From 0, the best, to 4.
    std::uint32_t GetNetworkQuality() const;

private:
    struct Redirect;

    void SendRedirected(const Redirect& redirect, std::uint32_t target, const Command& command);

    void OnConnect() override;
    void OnAccessDenied(VekLegacy::PERMISSION_TYPE permission) override;
    bool OnCommand(std::uint8_t type, const std::uint8_t* payload, std::uint16_t length) override;
    bool IsDroppedPart(std::uint8_t type, const std::uint8_t* payload, std::uint16_t length) const override
    {
        return m_owner.IsDroppedPart(type, payload, length);
    }
    void OnReceiveDiagnosticCommand(const DiagnosticInfo& info) override { m_owner.OnReceiveDiagnosticCommand(info); }

    IBaseTransceiverOwner& m_owner;
    bool m_hasUserInfo = false;
};

} // namespace Vek
