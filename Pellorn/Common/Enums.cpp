#include <Vek/Types/Enums.h>

#include "EnumText.h"

namespace Vek
{
namespace
{

constexpr EnumText<ServiceType> SERVICE_TYPE_TEXTS[] = {
    {SERVICE_MESSAGE, "Message"},
    {SERVICE_ADMIN, "Admin"},
    {SERVICE_FINANCE, "Finance"},
};

constexpr EnumText<CurrencyType> CURRENCY_TYPE_TEXTS[] = {
    {CURRENCY_CHIPS, "籌碼"},
    {CURRENCY_GOLD_COINS, "金幣"},
};

constexpr EnumText<CountryId> COUNTRY_ID_TEXTS[] = {
    {COUNTRY_TW, "TW"},
    {COUNTRY_EN, "EN"},
    {COUNTRY_TH, "TH"},
    {COUNTRY_VN, "VN"},
};

constexpr EnumText<UserClientType> USER_CLIENT_TYPE_TEXTS[] = {
    {CLIENT_TYPE_WIN32, "Win32"},
    {CLIENT_TYPE_WEB, "Web"},
    {CLIENT_TYPE_FLASH, "Flash"},
    {CLIENT_TYPE_UNITY, "Unity"},
    {CLIENT_TYPE_MOBILE, "Mobile"},
    {CLIENT_TYPE_ALL, "All"},
    {CLIENT_TYPE_IOS, "iOS"},
    {CLIENT_TYPE_IPAD, "iPad"},
    {CLIENT_TYPE_IPHONE, "iPhone"},
    {CLIENT_TYPE_ANDROID, "Android"},
    {CLIENT_TYPE_ANDROID_VEK, "Android_vek"},
    {CLIENT_TYPE_WIN8, "Win8"},
    {CLIENT_TYPE_WIN32_ROBOT, "Win32Robot"},
    {CLIENT_TYPE_WIN32_PUPPET, "Win32Puppet"},
    {CLIENT_TYPE_WIN32_MASTER, "Win32Master"},
};

constexpr EnumText<VipLevel> VIP_LEVEL_TEXTS[] = {
    {VIP_NONE, "無"},          {VIP_ORDINARY, "一般"},   {VIP_STANDARD_CARD, "普卡"},
    {VIP_SILVER_CARD, "銀卡"}, {VIP_GOLD_CARD, "金卡"},  {VIP_DIAMOND_CARD, "鑽卡"},
    {VIP_PURPLE_CARD, "紫卡"}, {VIP_BLACK_CARD, "黑卡"}, {VIP_DIAMOND, "鑽石"},
};

constexpr EnumText<WebDomainType> WEB_DOMAIN_TYPE_TEXTS[] = {
    {WEB_DOMAIN_MEMBER, "pellorn會員(未登入官網)"},
    {WEB_DOMAIN_FACEBOOK, "Facebook"},
    {WEB_DOMAIN_MOBILE, "行動平台"},
};

constexpr EnumText<CountryId> COUNTRY_ALIASES[] = {{COUNTRY_TW, "taiwan"}};
constexpr EnumText<UserClientType> CLIENT_TYPE_ALIASES[] = {{CLIENT_TYPE_WIN8, "winstoreapp"}};

} // namespace

std::string Translate(ServiceType value)
{
    const bool isOtherService =
        (value > SERVICE_ADMIN && value <= 21 && value != SERVICE_FINANCE) || value == 26 || value == 28;
    return isOtherService ? Tezzo::Sprintf("Service%u", value) : TextOf(value, SERVICE_TYPE_TEXTS);
}

std::string Translate(CurrencyType value)
{
    return TextOf(value, CURRENCY_TYPE_TEXTS);
}

std::string Translate(CountryId value)
{
    return TextOf(value, COUNTRY_ID_TEXTS);
}

std::string Translate(UserClientType value)
{
    return TextOf(value, USER_CLIENT_TYPE_TEXTS);
}

std::string Translate(VipLevel value)
{
    return TextOf(value, VIP_LEVEL_TEXTS);
}

std::string Translate(WebDomainType value)
{
    return TextOf(value, WEB_DOMAIN_TYPE_TEXTS);
}

bool TryParseEnum(const std::string& text, CountryId& out)
{
    return ValueOf(text, COUNTRY_ID_TEXTS, out) || ValueOf(text, COUNTRY_ALIASES, out);
}

bool TryParseEnum(const std::string& text, UserClientType& out)
{
    UserClientType type{};
    if (!ValueOf(text, USER_CLIENT_TYPE_TEXTS, type) || type >= CLIENT_TYPE_WIN32_ROBOT)
        return ValueOf(text, CLIENT_TYPE_ALIASES, out);
    out = type;
    return true;
}

} // namespace Vek
