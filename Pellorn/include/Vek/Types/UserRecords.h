/*
 * Plain records of user data that `TryParseJson` fills from JSON; the status, contest and daily
 * refill records can also be read from a binary stream. The member initialisers give the values
 * that stand until a reader sets a field. Balances are kept as a list, found by prize code and
 * changed by currency type.
 */
#pragma once

// What the Base server says about the user.

#include <Vek/Types/Currency.h>

namespace Vek
{

struct UserDomainInfo
{
    WebDomainType type{};
    std::string identifier;

    bool TryParseJson(const JsonValue& json);
};

struct UserProfile
{
    std::string username;
    std::wstring nickname;
    std::uint32_t accountId = 0;
    std::int32_t icon = 0;
    // A character kept as a number: the default 'F' is stored as 70.
    std::int32_t gender = 'F';
    UserDomainInfo domain;
    std::string country;
    std::int64_t magic = 0;

    bool TryParseJson(const JsonValue& json);
};

struct UserStatus
{
    bool verified = false;
    std::int32_t bonusPoints = 0;
    std::uint32_t depositTimes = 0;
    std::uint32_t depositRepayPoints = 0;
    bool monthlyFeed = false;
    Tezzo::DateTime monthlyFeedExpires = Tezzo::DateTime::Min();
    VipLevel vipLevel = VIP_NONE;
    bool isMute = false;
    Tezzo::DateTime muteDeadline = Tezzo::DateTime::Min();

    bool TryParseJson(const JsonValue& json);
    void ReadFromStream(MemoryReader& reader);
};

struct ContestRecharge
{
    std::uint32_t dailyTop = 0;
    std::uint32_t weeklyTop = 0;
    Tezzo::DateTime time = Tezzo::DateTime::Min(); ///< The server does not send it.

    bool TryParseJson(const JsonValue& json);
    // `time` is not in the stream form, so it keeps its value.
    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, dailyTop, weeklyTop); }
};

struct DailyRefillResult
{
    // Below zero, so that a refill of 0 stays distinct from none at all.
    static constexpr std::int64_t NO_REFILL = -1;

    std::int32_t userBenefitType = 0;
    std::int64_t upperBound = 0;
    std::int64_t refilledAmount = NO_REFILL;
    std::uint32_t cumulativeDays = 1;
    bool needsEffect = false;

    bool TryParseJson(const JsonValue& json);
    void ReadFromStream(MemoryReader& reader);
};

struct UserCurrenciesCredit
{
    Currency::List currencies;

    /// Throws when no balance has the code.
    const Currency& Find(const std::string& prizeCode) const;

    /// Sets a balance, and adds it if it is new.
    void Change(CurrencyType type, std::int64_t amount);

    bool TryParseJson(const JsonValue& json);
};

struct CurrencyRefillResult
{
    struct Item
    {
        CurrencyType currencyType{};
        std::int64_t upperBound = 0;
        // Starts at 0, unlike the daily result, which starts at `NO_REFILL`.
        std::int64_t refilledAmount = 0;

        bool TryParseJson(const JsonValue& json);
    };

    std::vector<Item> items;

    bool TryParseJson(const JsonValue& json);
};

} // namespace Vek
