/*
 * Plain value records for a game's monster event, each filled by one `ReadFields` call whose
 * argument order is the order in the stream. They reuse the player and score records of the
 * ranking event, so a layout change there moves the fields here too. `RankingModel` keeps settings
 * by monster id and attack points by key, and joins a final attack to its setting through the id.
 */
#pragma once

// What a game tells about its monster event. Fields named by their place have a meaning only for the game.

#include <Vek/RankingRecords.h>

namespace Vek
{

struct MonsterSetting
{
    std::uint32_t first = 0;
    std::uint32_t second = 0; ///< After the id in the stream.
    std::int32_t monsterId = 0;
    std::uint32_t life = 0;
    std::uint32_t fifth = 0;
    std::uint32_t sixth = 0;
    std::uint32_t seventh = 0;
    std::uint32_t eighth = 0;

    void ReadFromStream(MemoryReader& reader)
    {
        // Two fields travel as single bytes and are widened here, so after a read they hold 0 to
        // 255.
        ReadFields(reader, first, monsterId, As<std::uint8_t>(second), life, fifth, sixth, As<std::uint8_t>(seventh),
                   eighth);
    }
};

struct MonsterLife
{
    std::uint32_t first = 0;
    std::int32_t monsterId = 0;
    std::uint32_t life = 0;

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, first, monsterId, life); }
};

struct MonsterLocation
{
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    std::uint32_t state = 0;
    Tezzo::DateTime appearTime;

    void ReadFromStream(MemoryReader& reader)
    {
        ReadFields(reader, first, second, As<std::uint8_t>(state), appearTime);
    }
};

struct MonsterFinalAttack
{
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    std::wstring text;
    std::int32_t monsterId = 0;
    ScoreWithDescription attack;

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, first, second, text, monsterId, attack); }
};

struct MonsterAttackPoint
{
    std::int32_t key = 0;
    // The score follows two leading words here, but only one in the attack of
    // `MonsterFinalAttack`.
    NewScoreWithDescription attack;

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, key, attack); }
};

struct NewTopPlayerInfo
{
    std::uint32_t head = 0;
    PlayerInfo players[3];

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, head, players); }
};

struct MonsterTopPlayer
{
    std::uint32_t head = 0;
    // Nested, so the stream gives this record's head, then the inner head, then the three players.
    NewTopPlayerInfo top;

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, head, top); }
};

struct MonsterAttackHistory
{
    std::uint32_t values[3] = {};
    std::wstring text;
    std::uint32_t last = 0;
    Tezzo::DateTime time;

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, values, text, last, time); }
};

} // namespace Vek
