#include <Vek/Types/PrizeCode.h>

#include <Tezzo/Lexical/TextToNumber.h>
#include <Tezzo/Report.h>

#include <boost/lexical_cast.hpp>

namespace Vek
{
namespace
{

constexpr std::size_t HALF_LENGTH = 4;

constexpr char VITEM_KIND[] = "0101";
constexpr char MONEY_KIND[] = "0006";

constexpr std::pair<std::string_view, PrizeKind> CATEGORY_PREFIXES[] = {
    {VITEM_KIND, PRIZE_KIND_VITEM},
    {MONEY_KIND, PRIZE_KIND_MONEY},
    {"00020003", PRIZE_KIND_BONUS_POINT},
    {"00020004", PRIZE_KIND_RAINBOW_CRYSTAL},
};

PrizeKind CategoryOf(const std::string& code)
{
    for (const auto& [prefix, category] : CATEGORY_PREFIXES)
        if (code.starts_with(prefix))
            return category;
    return PRIZE_KIND_OTHER;
}

} // namespace

PrizeCode::PrizeCode(const std::string& text)
{
    if (!TryParse(text))
        Tezzo::Report::Fail("PrizeCode", "Invalid input string")
            .Detail("  input: %s", text)
            .Throw(Tezzo::Exception::INVALID_ARGUMENT);
}

PrizeCode PrizeCode::Vitem(std::uint32_t id)
{
    return PrizeCode(Tezzo::Sprintf("%s%04X", VITEM_KIND, id));
}

PrizeCode PrizeCode::CurrencyCode(CurrencyType type)
{
    return PrizeCode(Tezzo::Sprintf("%s%04X", MONEY_KIND, type));
}

bool PrizeCode::TryParse(const std::string& text)
{
    const Tezzo::Lexical::StringToIntegerConverter hex(16);
    if (unsigned int whole = 0; text.size() != 2 * HALF_LENGTH || !hex.Apply(whole, text))
        return false;

    m_kind = text.substr(0, HALF_LENGTH);
    m_number = text.substr(HALF_LENGTH);
    m_category = CategoryOf(text);
    m_vitemId = 0;
    if (IsVitem())
        hex.Apply(m_vitemId, m_number);
    return true;
}

int PrizeCode::GetNumber() const
{
    return boost::lexical_cast<int>(m_number);
}

} // namespace Vek
