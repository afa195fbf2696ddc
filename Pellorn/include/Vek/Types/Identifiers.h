#pragma once

#include <Tezzo/Lexical/Version.h>
#include <Vek/Stream.h>
#include <Vek/Types/Enums.h>

namespace Vek
{

/// The client's release, which a join request carries.
struct ReleaseVersion
{
    CountryId country = COUNTRY_TW;
    std::uint32_t phase = 0;
    std::uint32_t number = 0;

    /// "010-082-TW"
    std::string ToString() const;

    void WriteToStream(MemoryWriter& writer) const
    {
        WriteFields(writer, As<std::uint8_t>(country), As<std::uint8_t>(phase), number);
    }
};

enum ServerType : std::uint32_t
{
    SERVER_LOG = 1,
    SERVER_LOGIN = 2,
    SERVER_BASE = 4,
    SERVER_SERVICE = 8,
    SERVER_GAME = 16,
};

struct ServerId
{
    ServerType type{};
    std::uint32_t number = 0;

    std::string ToString() const;
};

struct ThisBuild
{
    static constexpr Tezzo::Lexical::Version SdkVersion() { return {2, 0, 0, 82}; }
    static constexpr Tezzo::Lexical::Version MinimumRequiredSdkVersion() { return {1, 9, 17, 103}; }
};

/// The kinds of account that a name's beginning marks, in any case.
struct UserNameRule
{
    static bool IsMaster(const std::string& name);
    static bool IsRobot(const std::string& name);
    static bool IsPuppet(const std::string& name);
};

struct UserClientTypeRule
{
    static bool IsIos(UserClientType type) { return (type & CLIENT_TYPE_IOS) == CLIENT_TYPE_IOS; }
    static bool IsMobile(UserClientType type) { return type & CLIENT_TYPE_MOBILE; }
    static bool IsWeb(UserClientType type) { return type & CLIENT_TYPE_WEB; }
};

} // namespace Vek
