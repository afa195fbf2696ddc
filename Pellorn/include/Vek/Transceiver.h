#pragma once

#include <Vek/Configuration.h>
#include <Vek/ConnectParameters.h>
#include <Vek/Legacy/Transmitter.h>

#include <source_location>

namespace Vek
{

enum ConnectState : std::uint32_t
{
    CS_INITIAL = 0,
    CS_CONNECT_FAILED = 1, ///< The connect failed, or the connection closed before it was ready.
    CS_CONNECTING = 2,
    CS_ACCESS_DENIED = 3,
    CS_CONNECTED = 4,
    CS_DISCONNECTED = 5,        ///< It was ready, and is torn down.
    CS_RECONNECT_EXHAUSTED = 6, ///< The last allowed reconnect attempt has begun.
};

/// What the connections to the three stages of a log-in share: a state that the owner reads after each `MainProcess`.
/// One that has failed or was refused cannot connect again.
class Transceiver : public VekLegacy::Transmitter
{
public:
    ConnectState GetConnectState() const { return m_connectState; }

    /// Why the server refused.
    std::uint32_t GetAccessDenyCode() const { return m_accessDenyCode; }

    /// The server of this connection.
    const Tezzo::IpEndpoint& GetEndpoint() const { return m_endpoint; }

protected:
    /// The deny code of a refusal that the app is not told apart.
    static constexpr std::uint32_t DENIED_OTHERWISE = 255;

    /// `section` names the configuration section that holds the connection's settings.
    explicit Transceiver(const std::string& section) : m_config(Configuration::GetSection(section)) {}

    bool CanConnect() const { return m_connectState == CS_INITIAL || m_connectState == CS_DISCONNECTED; }
    void CheckCanConnect(const char* function, std::source_location where = std::source_location::current()) const;

    /// Connects, and logs in with the block as it stands.
    void ConnectTo(const Tezzo::IpEndpoint& server);

    void Deny(std::uint32_t code);

    /// The deny code for a refusal, as far as the login and Base servers agree. It traces what more is known.
    std::uint32_t ExplainRefusal(VekLegacy::PERMISSION_TYPE permission) const;

    void LoginInformation() override {}
    void OnConnect() override {}
    void OnReady() override { m_connectState = CS_CONNECTED; }
    void OnDisconnect() override;

    const ConfigSection m_config;
    ConnectState m_connectState = CS_INITIAL;
    std::uint32_t m_accessDenyCode = 0;

private:
    Tezzo::IpEndpoint m_endpoint;
};

} // namespace Vek
