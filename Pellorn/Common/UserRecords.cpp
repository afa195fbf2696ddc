#include <Vek/Types/UserRecords.h>

#include <Tezzo/Report.h>
#include <Vek/JsonRecord.h>

#include <algorithm>

namespace Vek
{

bool UserDomainInfo::TryParseJson(const JsonValue& json)
{
    return JsonReader(json).Read("type", type).Read("identifier", identifier).IsWhole();
}

bool UserProfile::TryParseJson(const JsonValue& json)
{
    return JsonReader(json)
        .Read("username", username)
        .Read("nickname", nickname)
        .Read("accountId", accountId)
        .Read("icon", icon)
        .Read("gender", gender)
        .Read("domain", domain)
        .Read("country", country)
        .Read("magic", magic)
        .IsWhole();
}

bool UserStatus::TryParseJson(const JsonValue& json)
{
    return JsonReader(json)
        .Read("verified", verified)
        .Read("bonusPoints", bonusPoints)
        .Read("depositTimes", depositTimes)
        .Read("depositRepayPoints", depositRepayPoints)
        .Read("monthlyFeed", monthlyFeed)
        .Read("monthlyFeedExpires", monthlyFeedExpires)
        .Read("vipLevel", vipLevel)
        .Read("isMute", isMute)
        .Read("muteDeadline", muteDeadline)
        .IsWhole();
}

void UserStatus::ReadFromStream(MemoryReader& reader)
{
    ReadFields(reader, verified, bonusPoints, depositTimes, depositRepayPoints, monthlyFeed, monthlyFeedExpires,
               As<std::uint8_t>(vipLevel), isMute, muteDeadline);
}

bool ContestRecharge::TryParseJson(const JsonValue& json)
{
    return JsonReader(json).Read("dailyTop", dailyTop).Read("weeklyTop", weeklyTop).IsWhole();
}

bool DailyRefillResult::TryParseJson(const JsonValue& json)
{
    return JsonReader(json)
        .Read("userBenefitType", userBenefitType)
        .Read("upperBound", upperBound)
        .Read("refilledAmount", refilledAmount)
        .Read("cumulativeDays", cumulativeDays)
        .Read("needsEffect", needsEffect)
        .IsWhole();
}

void DailyRefillResult::ReadFromStream(MemoryReader& reader)
{
    ReadFields(reader, As<std::uint8_t>(userBenefitType), upperBound, refilledAmount, cumulativeDays, needsEffect);
}

const Currency& UserCurrenciesCredit::Find(const std::string& prizeCode) const
{
    const auto found = std::ranges::find(currencies, prizeCode, &Currency::prizeCode);
    if (found == currencies.end())
        Tezzo::Report::Fail("Find", "CurrencyType does not exist")
            .Detail("  PrizeCode: %d", prizeCode)
            .Throw(Tezzo::Exception::INVALID_ARGUMENT);
    return *found;
}

void UserCurrenciesCredit::Change(CurrencyType type, std::int64_t amount)
{
    if (Currency::FindIterator(currencies, type) == currencies.end())
    {
        auto& added = currencies.emplace_back();
        added.type = type;
        added.resetTime = Tezzo::DateTime::Now();
    }
    Currency::Find(currencies, type).amount = amount;
}

bool UserCurrenciesCredit::TryParseJson(const JsonValue& json)
{
    return JsonReader(json).Read("currencies", currencies).IsWhole();
}

bool CurrencyRefillResult::Item::TryParseJson(const JsonValue& json)
{
    return JsonReader(json)
        .Read("currencyType", currencyType)
        .Read("upperBound", upperBound)
        .Read("refilledAmount", refilledAmount)
        .IsWhole();
}

bool CurrencyRefillResult::TryParseJson(const JsonValue& json)
{
    return JsonReader(json).Read("items", items).IsWhole();
}

} // namespace Vek
