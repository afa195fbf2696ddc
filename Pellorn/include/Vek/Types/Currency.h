#pragma once

#include <Tezzo/DateTime.h>
#include <Vek/JsonValue.h>
#include <Vek/Types/Enums.h>

namespace Vek
{

/// The user's balance in one currency. The searches take the first match.
struct Currency
{
    using List = std::vector<Currency>;

    CurrencyType type{};
    std::wstring desc;
    std::string prizeCode;
    std::int64_t amount = 0; ///< In ten-thousandths.
    std::int64_t maximum = 0;
    double rate = 0;
    Tezzo::DateTime resetTime = Tezzo::DateTime::Min();
    Tezzo::DateTime secondTime = Tezzo::DateTime::Min();

    static List::iterator FindIterator(List& list, CurrencyType type);

    /// Throws when there is no balance of the type.
    static Currency& Find(List& list, CurrencyType type);
    static Currency& Find(List& list, CurrencyType type, int& index);

    static bool IsCurrency(const List& list, const std::string& code);

    /// "1,234,567"
    static std::string ToString(std::int64_t amount);

    /// What an amount of this currency is worth in the target's, rounded toward zero.
    std::int64_t IsAbout(const Currency& target, std::int64_t amount) const;

    bool TryParseJson(const JsonValue& json);
};

/// The server's description of a currency.
struct CurrencyDetail
{
    using List = std::vector<CurrencyDetail>;

    CurrencyType type{};
    std::wstring displayName;
    std::string code;
    std::int64_t maximum = 0;
    double rate = 0;

    /// Null when there is none.
    static const CurrencyDetail* Find(const List& list, const CurrencyType& type);
    static bool IsCurrency(const List& list, const std::string& code);

    /// 0 when there is none.
    static CurrencyType GetCurrencyType(const List& list, const std::string& code);

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, type, displayName, code, maximum, rate); }
};

using CurrencySetting = CurrencyDetail::List;

/// The older form of a balance: 32 bits, in whole units.
struct CurrencyDeprecated
{
    explicit CurrencyDeprecated(const Currency& currency);

    CurrencyType type;
    std::wstring desc;
    std::string prizeCode;
    std::int32_t amount;
    std::int32_t maximum;
    double rate;
    Tezzo::DateTime resetTime;
    Tezzo::DateTime secondTime;
};

} // namespace Vek
