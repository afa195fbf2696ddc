#include <Vek/Types/Currency.h>

#include <Tezzo/Report.h>
#include <Vek/JsonRecord.h>

#include <algorithm>
#include <sstream>

namespace Vek
{
namespace
{

constexpr std::int64_t PARTS_PER_UNIT = 10000;

struct separate_thousands : std::numpunct<char>
{
    char do_thousands_sep() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
};

} // namespace

Currency::List::iterator Currency::FindIterator(List& list, CurrencyType type)
{
    return std::ranges::find(list, type, &Currency::type);
}

Currency& Currency::Find(List& list, CurrencyType type)
{
    const auto found = FindIterator(list, type);
    if (found == list.end())
        Tezzo::Report::Fail("Find", "CurrencyType does not exist")
            .Detail("  CurrencyType: %d", type)
            .Throw(Tezzo::Exception::INVALID_ARGUMENT);
    return *found;
}

Currency& Currency::Find(List& list, CurrencyType type, int& index)
{
    auto& found = Find(list, type);
    index = static_cast<int>(&found - list.data());
    return found;
}

bool Currency::IsCurrency(const List& list, const std::string& code)
{
    return std::ranges::find(list, code, &Currency::prizeCode) != list.end();
}

std::string Currency::ToString(std::int64_t amount)
{
    std::ostringstream text;
    text.imbue(std::locale(std::locale::classic(), new separate_thousands));
    text << amount;
    return text.str();
}

std::int64_t Currency::IsAbout(const Currency& target, std::int64_t amount) const
{
    // Lifts a quotient that fell just short of a whole number.
    constexpr double NUDGE = 0.000001;

    TEZZO_CHECK(target.rate > 0.0f);
    const double worth = rate * static_cast<double>(amount) / target.rate + NUDGE;
    if (!(worth >= -0x1p63 && worth < 0x1p63))
        throw Tezzo::Exception("IsAbout", Tezzo::Exception::INVALID_ARGUMENT);
    return static_cast<std::int64_t>(worth);
}

bool Currency::TryParseJson(const JsonValue& json)
{
    return JsonReader(json)
        .Read("type", type)
        .Read("desc", desc)
        .Read("prizeCode", prizeCode)
        .Read("amount", amount)
        .Read("maximum", maximum)
        .Read("rate", rate)
        .Read("resetTime", resetTime)
        .IsWhole();
}

const CurrencyDetail* CurrencyDetail::Find(const List& list, const CurrencyType& type)
{
    const auto found = std::ranges::find(list, type, &CurrencyDetail::type);
    return found != list.end() ? &*found : nullptr;
}

bool CurrencyDetail::IsCurrency(const List& list, const std::string& code)
{
    return std::ranges::find(list, code, &CurrencyDetail::code) != list.end();
}

CurrencyType CurrencyDetail::GetCurrencyType(const List& list, const std::string& code)
{
    const auto found = std::ranges::find(list, code, &CurrencyDetail::code);
    return found != list.end() ? found->type : CurrencyType();
}

CurrencyDeprecated::CurrencyDeprecated(const Currency& currency)
    : type(currency.type), desc(currency.desc), prizeCode(currency.prizeCode),
      amount(static_cast<std::int32_t>(currency.amount / PARTS_PER_UNIT)),
      maximum(static_cast<std::int32_t>(currency.maximum)), rate(currency.rate), resetTime(currency.resetTime),
      secondTime(currency.secondTime)
{}

} // namespace Vek
