#pragma once

// What the client and the finance service say about pending prizes and attained money.

#include <Tezzo/DateTime.h>
#include <Vek/Stream.h>
#include <Vek/Types/Enums.h>

namespace Vek
{

enum FinanceRequestType : std::uint8_t
{
    FINANCE_U2S_QUERY_PRIZE_TYPE = 11,
    FINANCE_U2S_REQUEST_PRIZE_LIST = 12,
    FINANCE_U2S_COLLECT_PRIZES = 13,
    FINANCE_U2S_RESERVED = 15,
    FINANCE_U2S_PRIZES_COLLECTED = 16,
    FINANCE_U2S_QUERY_ATTAIN_MONEY = 17,
};

enum FinanceReplyType : std::uint8_t
{
    FINANCE_S2U_PRIZE_TYPE = 11,
    FINANCE_S2U_PRIZE_LIST = 12,
    FINANCE_S2U_COLLECT_RESULT = 14,
    FINANCE_S2U_PRIZES_CHANGED = 16,
    FINANCE_S2U_SYNC_MONEY = 18,
    FINANCE_S2U_ATTAIN_MONEY = 19,
};

/// How many prizes one request collects.
inline constexpr std::size_t PRIZES_PER_REQUEST = 7;

/// The type of the prize items that wait to be collected.
struct HAS_NOT_GOTTON_PRIZEITEM_TYPE
{
    std::uint8_t type = 0;

    void WriteToStream(MemoryWriter& writer) const { WriteFields(writer, type); }
    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, type); }
};

struct ReqPrizeIds
{
    std::uint32_t ids[PRIZES_PER_REQUEST] = {}; ///< Ascending, then 0 in the slots without a prize.

    void WriteToStream(MemoryWriter& writer) const { WriteFields(writer, ids); }
    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, ids); }
};

struct PrizeItemContent
{
    static constexpr bool NAMES_ITSELF = true; ///< By its id.

    std::uint32_t id = 0;
    std::string prizeCode;
    std::uint32_t amount = 0; ///< In ten-thousandths.
    bool isTaken = false;
    std::wstring text;
    Tezzo::DateTime times[3];
    std::uint8_t tail = 0;

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, id, prizeCode, amount, isTaken, text, times, tail); }
};

struct GetPrizeItemResultContent
{
    std::uint8_t result = 0;
    std::uint32_t id = 0; ///< 0 in an empty slot.

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, result, id); }
};

/// The answer to `ReqPrizeIds`.
struct GetPrizeItemResults
{
    GetPrizeItemResultContent items[PRIZES_PER_REQUEST];

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, items); }
};

/// Tells the service the sum of the prizes that its answer matched.
struct CollectedPrizeTotal
{
    std::uint32_t total = 0;

    void WriteToStream(MemoryWriter& writer) const
    {
        constexpr std::uint32_t UNUSED_WORDS[PRIZES_PER_REQUEST] = {};
        WriteFields(writer, UNUSED_WORDS, total);
    }
};

struct AttainCurrency
{
    CurrencyType type{};
    std::int32_t amount = 0; ///< In ten-thousandths.
    std::uint32_t reserved = 0;

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, type, amount, reserved); }
};

/// The two single amounts are gold coins, and count only when their flag is not 0.
struct AttainMoney
{
    std::int32_t firstAmount = 0;
    std::uint32_t firstFlag = 0;
    std::uint32_t reserved[2] = {};
    std::vector<AttainCurrency> currencies;
    std::int32_t secondAmount = 0;
    std::uint32_t secondFlag = 0;

    void ReadFromStream(MemoryReader& reader)
    {
        ReadFields(reader, firstAmount, firstFlag, reserved, currencies, secondAmount, secondFlag);
    }
};

} // namespace Vek
