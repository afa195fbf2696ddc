/*
 * Logs in with an account or an identity and handles the server's answers. The connect methods
 * check the state, fill m_block and meet in Proceed(), which stores the parameters and calls
 * ConnectTo(). The transport then calls back: HostInitialize() before each attempt,
 * OnAccessDenied() on a refused login, and OnCommand() for frames once the connection is ready.
 * The handlers write what they learn into m_parameters, m_connectState and the flags that
 * Proceed() resets.
 */
#include <Vek/VekLoginTransceiver.h>

#include <Tezzo/ExceptionCatcher.h>
#include <Tezzo/Report.h>

#include <cstring>

namespace Vek
{
namespace
{

using namespace VekLegacy;
using Tezzo::Report;

enum CommandType : std::uint8_t
{
    LOGIN_ACCEPTED = 11,
    ACKNOWLEDGE_LOGIN = 12, ///< To the server.
    REDIRECT = 15,
    TRANSFER_REQUEST_WANTED = 16,
    RESUME_PLAY_OFFERED = 30,
    // Shares 31 with LOGIN_RESULT; the direction tells them apart.
    TRANSFER_REQUEST = 31, ///< To the server.
    LOGIN_RESULT = 31,
};

constexpr char PRODUCT_TAG[] = "Pellorn";

struct LoginAccepted
{
    std::uint8_t unused[40];
    std::uint32_t checkKey;
};

struct Redirect
{
    char tag[32];
    char host[16];
    std::uint16_t port;
};

/// The record at the beginning of a payload; nothing when the payload is too short.
template <class Record>
std::optional<Record> RecordOf(std::span<const std::uint8_t> payload)
{
    // Refuses records with padding at compile time, since the layout must match the received
    // bytes. LoginAccepted takes 44 bytes, so a payload of 43 gives nothing, and bytes after the
    // 44th are ignored.
    static_assert(std::has_unique_object_representations_v<Record>);
    if (payload.size() < sizeof(Record))
        return std::nullopt;

    Record record;
    std::memcpy(&record, payload.data(), sizeof record);
    return record;
}

void WarnOfResumePlay()
{
    Report::Warning("OnCommand", "Resume play not supported on non-Windows system");
}

} // namespace

void VekLoginTransceiver::Connect(const ConnectParameters& parameters)
{
    CheckCanConnect("Connect");
    ConnectWithAccount(parameters, parameters.m_password);
}

void VekLoginTransceiver::ProceedConnectWithCheckKey(const ConnectParameters& parameters)
{
    CheckCanConnect("ProceedConnectWithCheckKey");
    ConnectWithAccount(parameters, "");
}

void VekLoginTransceiver::FacebookConnect(const ConnectParameters& parameters)
{
    CheckCanConnect("FacebookConnect");
    m_block.SetIdentity(parameters.m_userName);
    // Makes OnTimeout() print stars instead of the name.
    m_isUserNameSecret = true;
    Proceed(parameters, 0);
}

void VekLoginTransceiver::ConnectWithAccount(const ConnectParameters& parameters, const std::string& password)
{
    m_isUserNameSecret = parameters.IsUserNameSecret();
    m_block.SetAccount(parameters.m_userName, password, m_isUserNameSecret);
    Proceed(parameters, parameters.m_checkKey);
}

void VekLoginTransceiver::Proceed(const ConnectParameters& parameters, std::uint32_t checkKey)
{
    // Has to precede ConnectTo(), as do the resets below: the first attempt runs inside that call,
    // and HostInitialize() reads m_maxReconnects and m_attemptCount.
    m_parameters = parameters;
    if (parameters.m_maxReconnects != 0)
    {
        m_isReconnectable = true;
        m_reconnectInterval = parameters.m_reconnectInterval;
    }

    m_block.checkKey = checkKey;
    m_block.loginOption = parameters.m_loginOption;
    m_loginCode.clear();
    m_attemptCount = 0;
    m_isLoggedIn = m_isRedirected = m_isVersionRefused = false;
    ConnectTo(parameters.m_loginServer);
}

void VekLoginTransceiver::HostInitialize()
{
    // The first connect is attempt 0. With m_maxReconnects at 3, reconnecting is switched off as
    // the fourth attempt starts, which is still made but not followed by another. With 0 the first
    // attempt does this, clearing an m_isReconnectable left by an earlier connect.
    if (m_attemptCount++ == m_parameters.m_maxReconnects)
    {
        m_isReconnectable = false;
        m_connectState = CS_RECONNECT_EXHAUSTED;
    }
}

void VekLoginTransceiver::OnAccessDenied(PERMISSION_TYPE permission)
{
    Deny(permission);
    Report::Info("OnAccessDenied").Detail("  remote IP: %s", GetEndpoint().ToString());
}

bool VekLoginTransceiver::OnCommand(std::uint8_t type, const std::uint8_t* payload, std::uint16_t length)
{
    switch (type)
    {
    case LOGIN_ACCEPTED:
        OnLoginAccepted({payload, length});
        break;
    case REDIRECT:
        OnRedirect({payload, length});
        break;
    case TRANSFER_REQUEST_WANTED:
        OnTransferRequestWanted();
        break;
    case RESUME_PLAY_OFFERED:
        WarnOfResumePlay();
        break;
    case LOGIN_RESULT:
        OnLoginResult({payload, length});
        break;
    }
    // Unknown types are ignored; false would make Dispatch() close the connection.
    return true;
}

void VekLoginTransceiver::OnLoginAccepted(Payload payload)
{
    const auto accepted = RecordOf<LoginAccepted>(payload);
    if (!accepted)
        return;

    constexpr std::uint32_t ZERO = 0;
    SendData(ACKNOWLEDGE_LOGIN, &ZERO, sizeof ZERO);
    m_parameters.m_checkKey = accepted->checkKey;
    m_isLoggedIn = true;
}

void VekLoginTransceiver::OnRedirect(Payload payload)
{
    const auto redirect = RecordOf<Redirect>(payload);
    if (!redirect || FieldText(redirect->tag, sizeof redirect->tag) != PRODUCT_TAG)
        return;

    // Only records the new server; no connection is opened here. If the host cannot be turned into
    // an address, the state becomes CS_CONNECT_FAILED.
    m_isRedirected = Tezzo::RunGuarded([&] {
        m_parameters.m_loginServer = {Tezzo::IpAddress(FieldText(redirect->host, sizeof redirect->host)),
                                      redirect->port};
    });
    if (!m_isRedirected)
        m_connectState = CS_CONNECT_FAILED;
}

void VekLoginTransceiver::OnTransferRequestWanted()
{
    if (m_resumePlay != 0)
        WarnOfResumePlay();
    else
        SendData(TRANSFER_REQUEST, &m_transferRequest, sizeof m_transferRequest);

    // CheckLoginPermission() has replaced m_block with the server's login block, so these are the
    // name and password that the server sent.
    if (m_parameters.m_loginOption != LOGIN_OPTION_ACCOUNT)
    {
        m_parameters.m_userName = m_block.GetUserName();
        m_parameters.m_password = m_block.GetPassword();
    }
}

void VekLoginTransceiver::OnLoginResult(Payload payload)
{
    constexpr std::size_t TEXT_OFFSET = 4;

    if (payload.empty())
        return;

    switch (const std::uint8_t result = payload[0])
    {
    case LOGIN_RESULT_OK:
        m_parameters.m_checkKey = GetCheckKey();
        m_isLoggedIn = true;
        break;
    case LOGIN_RESULT_VERSION_REFUSED:
        m_isVersionRefused = true;
        // Unlike the refusals below, this one leaves m_connectState alone.
        m_accessDenyCode = result;
        break;
    case LOGIN_RESULT_NICKNAME_NEEDED_WITH_CODE:
        // A subspan must not start beyond the end, hence the minimum: 10 bytes leave 6 of text,
        // and 3 bytes leave none. The denial is recorded as LOGIN_RESULT_NICKNAME_NEEDED, with the
        // text in m_loginCode.
        payload = payload.subspan(std::min(TEXT_OFFSET, payload.size()));
        m_loginCode = FieldText(payload.data(), payload.size());
        Deny(LOGIN_RESULT_NICKNAME_NEEDED);
        break;
    default:
        Deny(result);
    }
}

} // namespace Vek
