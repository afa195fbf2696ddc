#pragma once

#include <Tezzo/IpEndpoint.h>
#include <Vek/JsonValue.h>
#include <Vek/Types/Enums.h>

namespace Vek
{

/// Which client this is. The Base server and the store are told.
struct UserClientKey
{
    std::int16_t gameKind = -3;
    UserClientType clientType{};
    std::uint8_t version = 0;

    void WriteToStream(MemoryWriter& writer) const
    {
        WriteFields(writer, gameKind, As<std::uint16_t>(clientType), version);
    }

    JsonValue ToJson() const;
    bool TryParseJson(const JsonValue& json);
};

enum LoginOption : std::uint8_t
{
    LOGIN_OPTION_ACCOUNT = 1,
    LOGIN_OPTION_CODE = 22,
    LOGIN_OPTION_PHONE = 23,
};

/// What a log-in hands from each of its stages to the next.
struct ConnectParameters
{
    std::string m_userName;
    std::string m_password;
    Tezzo::IpEndpoint m_loginServer;
    std::string m_gameName;
    UserClientKey m_clientKey;
    std::uint32_t m_checkKey = 0;          ///< Issued by the stage before.
    std::uint32_t m_reconnectInterval = 0; ///< In milliseconds.
    std::uint32_t m_maxReconnects = 0;
    LoginOption m_loginOption = LOGIN_OPTION_ACCOUNT;

    /// A log-in by code has the code for its user name, and a code is a credential.
    bool IsUserNameSecret() const { return m_loginOption != LOGIN_OPTION_ACCOUNT; }
    /// The user name as a trace or a thread's name may show it.
    std::string GetShownUserName() const { return IsUserNameSecret() ? "***" : m_userName; }
};

} // namespace Vek
