#pragma once

#include <Vek/Types/Enums.h>

namespace Vek
{

enum PrizeKind : std::uint32_t
{
    PRIZE_KIND_OTHER = 0,
    PRIZE_KIND_VITEM = 1,
    PRIZE_KIND_BONUS_POINT = 7,
    PRIZE_KIND_RAINBOW_CRYSTAL = 8,
    PRIZE_KIND_MONEY = 9,
};

/// What a prize is, as eight hexadecimal digits: four for its kind, four for its number.
class PrizeCode
{
public:
    PrizeCode() = default;

    /// Throws for a text that `TryParse` refuses.
    explicit PrizeCode(const std::string& text);

    static PrizeCode Vitem(std::uint32_t id);
    static PrizeCode CurrencyCode(CurrencyType type);

    /// A failure leaves the code as it was.
    bool TryParse(const std::string& text);
    std::string ToString() const { return m_kind + m_number; }

    PrizeKind GetCategory() const { return m_category; }
    bool IsMoney() const { return m_category == PRIZE_KIND_MONEY; }
    bool IsVitem() const { return m_category == PRIZE_KIND_VITEM; }
    bool IsBonusPoint() const { return m_category == PRIZE_KIND_BONUS_POINT; }
    bool IsRainbowCrystal() const { return m_category == PRIZE_KIND_RAINBOW_CRYSTAL; }

    std::uint32_t GetVitemId() const { return m_vitemId; }

    /// No code has one.
    std::uint32_t GetWebPrizeId() const { return 0; }

    /// The number read as a decimal. Throws when it is none.
    int GetNumber() const;

private:
    std::string m_kind = "0000";
    std::string m_number = "0000";
    std::uint32_t m_vitemId = 0;
    PrizeKind m_category = PRIZE_KIND_OTHER;
};

} // namespace Vek
