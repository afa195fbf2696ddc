/*
 * Keeps m_connectState, the caller's view of a connection, above the transport that does the work.
 * ConnectTo() sets it from the result of Connect(), Deny() records a refusal with its code, and
 * OnDisconnect() settles what a closed connection means.
 */
#include <Vek/Transceiver.h>

#include <Tezzo/Trace.h>
#include <Vek/Types/Identifiers.h>

namespace Vek
{

using namespace VekLegacy;

void Transceiver::CheckCanConnect(const char* function, std::source_location where) const
{
    Tezzo::Check(CanConnect(), function, "( CS_INITIAL == m_connectState ) || ( CS_DISCONNECTED == m_connectState )",
                 where);
}

void Transceiver::ConnectTo(const Tezzo::IpEndpoint& server)
{
    m_endpoint = server;
    SetRemoteAddress(server.Address().ToString(), server.Port());

    // The address has to be set first, because Connect() opens m_host and m_port. VEK_DONE means
    // only that the login was sent, so the state becomes CS_CONNECTING, not CS_CONNECTED.
    const VekStatus status = Connect({
        .protocolVersion = static_cast<std::int16_t>(ThisBuild::SdkVersion().Build()),
        .socketBufferCount = static_cast<std::int32_t>(m_config.GetUintValue("NumSocketBuffers")),
        .connectTimeout = static_cast<std::int32_t>(m_config.GetUintValue("ConnectTimeout")),
    });
    m_connectState = status == VEK_DONE ? CS_CONNECTING : CS_CONNECT_FAILED;
}

void Transceiver::Deny(std::uint32_t code)
{
    m_accessDenyCode = code;
    m_connectState = CS_ACCESS_DENIED;
}

// Folds a refused user IP and the reasons not listed here into DENIED_OTHERWISE.
std::uint32_t Transceiver::ExplainRefusal(PERMISSION_TYPE permission) const
{
    switch (permission)
    {
    case PERMISSION_TYPE_UNKNOWN_USER:
    case PERMISSION_TYPE_DUPLICATE:
    case PERMISSION_TYPE_ACCESS_DENIED:
    case PERMISSION_TYPE_USER_NAME_IS_EMPTY:
        return permission;
    case PERMISSION_TYPE_VERSION_FAILED:
        Tezzo::Trace::WriteInfo("  current protocol version: %u", GetProtocolVersion());
        return permission;
    case PERMISSION_TYPE_USER_IP_IS_NOT_ALLOWED:
        Tezzo::Trace::WriteInfo(" user ip is not allowed ");
        return DENIED_OTHERWISE;
    default:
        return DENIED_OTHERWISE;
    }
}

void Transceiver::OnDisconnect()
{
    // Other states stay as they are, so CS_ACCESS_DENIED set by Deny() outlives the close that
    // follows a refusal.
    if (m_connectState == CS_CONNECTED)
        m_connectState = CS_DISCONNECTED;
    else if (m_connectState == CS_CONNECTING)
        m_connectState = CS_CONNECT_FAILED;
}

} // namespace Vek
