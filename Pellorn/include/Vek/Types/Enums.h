#pragma once

// The platform's vocabulary. `Translate` gives a value's text as UTF-8.

#include <cstdint>
#include <string>

namespace Vek
{

/// The platform services that the client addresses itself. Scripts reach the others by number.
enum ServiceType : std::int32_t
{
    SERVICE_MESSAGE = 1,
    SERVICE_ADMIN = 2,
    SERVICE_FINANCE = 5,
};

/// The servers know more currencies than these.
enum CurrencyType : std::int32_t
{
    CURRENCY_CHIPS = 2,
    CURRENCY_GOLD_COINS = 7,
};

enum CountryId : std::int32_t
{
    COUNTRY_TW = 1,
    COUNTRY_EN = 2,
    COUNTRY_TH = 3,
    COUNTRY_VN = 4,
};

/// The client's platform.
enum UserClientType : std::int32_t
{
    CLIENT_TYPE_WIN32 = 0x101,
    CLIENT_TYPE_WEB = 0x200,
    CLIENT_TYPE_FLASH = 0x201,
    CLIENT_TYPE_UNITY = 0x202,
    CLIENT_TYPE_MOBILE = 0x400,
    CLIENT_TYPE_ALL = 0x401,
    CLIENT_TYPE_IOS = 0x410,
    CLIENT_TYPE_IPAD = 0x411,
    CLIENT_TYPE_IPHONE = 0x412,
    CLIENT_TYPE_ANDROID = 0x421,
    CLIENT_TYPE_ANDROID_VEK = 0x422,
    CLIENT_TYPE_WIN8 = 0x441,
    CLIENT_TYPE_WIN32_ROBOT = 0x1101,
    CLIENT_TYPE_WIN32_PUPPET = 0x2101,
    CLIENT_TYPE_WIN32_MASTER = 0x4039,
};

enum VipLevel : std::int32_t
{
    VIP_NONE = -1,
    VIP_ORDINARY = 0,
    VIP_STANDARD_CARD = 1,
    VIP_SILVER_CARD = 2,
    VIP_GOLD_CARD = 3,
    VIP_DIAMOND_CARD = 4,
    VIP_PURPLE_CARD = 5,
    VIP_BLACK_CARD = 6,
    VIP_DIAMOND = 7,
};

/// The kind of web account that a user logged in with.
enum WebDomainType : std::int32_t
{
    WEB_DOMAIN_MEMBER = 1,
    WEB_DOMAIN_FACEBOOK = 9,
    WEB_DOMAIN_MOBILE = 22,
};

std::string Translate(ServiceType value);
std::string Translate(CurrencyType value);
std::string Translate(CountryId value);
std::string Translate(UserClientType value);
std::string Translate(VipLevel value);
std::string Translate(WebDomainType value);

// These ignore case, and leave `out` as it was when they fail. No text names a robot, a puppet or a master.
bool TryParseEnum(const std::string& text, CountryId& out);
bool TryParseEnum(const std::string& text, UserClientType& out);

} // namespace Vek
