#pragma once

// What a game tells about its roulette. The fields have a meaning only for the game and the app.

#include <Vek/Stream.h>

namespace Vek
{

/// What a record holds until the game has spoken.
inline constexpr std::uint32_t ROULETTE_NO_VALUE = 0xFFFFFFFF;

struct RoulettePlayerPointInfo
{
    std::uint32_t kind = 0;
    std::uint32_t values[2] = {};
    std::wstring text = {};
    std::uint32_t last = 0;

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, kind, values, text, last); }
};

struct ClientRoulettePlayerInfo
{
    std::uint32_t scores[3] = {};
    RoulettePlayerPointInfo points[4] = {{.kind = 13}, {.kind = 14}, {.kind = 15}, {.kind = 16}};

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, scores, points); }
};

struct RoulettePrizeInfo
{
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    std::wstring texts[2];
    std::uint32_t values[5] = {};
    bool flag = false;
    std::uint32_t last = 0;

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, first, second, texts, values, flag, last); }
};

struct RouletteBeginInfo
{
    std::uint32_t first = ROULETTE_NO_VALUE;
    std::uint32_t second = ROULETTE_NO_VALUE;
    std::vector<RoulettePrizeInfo> prizes;
    RoulettePrizeInfo prize;

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, first, second, prizes, prize); }
};

struct RouletteNextRoundInfo
{
    std::uint32_t first = ROULETTE_NO_VALUE;
    std::uint32_t second = ROULETTE_NO_VALUE;

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, first, second); }
};

} // namespace Vek
