/*
 * Value records for a game's ranking event, which `RankingModel` fills from commands and keeps as
 * its state. A reader is one `ReadFields` call, and its argument order, not the order of
 * declaration, is the stream's format. Records nest through each other's readers, so a change to a
 * shared one such as `PlayerInfo` moves the fields of the records that hold it. Until it is read,
 * a record holds the defaults given here.
 */
#pragma once

// What a game tells about its ranking event. Fields named by their place have a meaning only for the game.

#include <Tezzo/DateTime.h>
#include <Vek/Stream.h>

namespace Vek
{

/// Announces a running ranking.
struct HaveRankingMsg
{
    std::wstring name;
    std::wstring beginMessage;
    std::string webLink;

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, name, beginMessage, webLink); }
};

struct ScoreMultipleData
{
    // Starts at 1, not 0, so that multiplying by it changes nothing before the game has sent a
    // value.
    std::uint32_t multiple = 1;
    Tezzo::DateTime firstTime;
    Tezzo::DateTime secondTime;

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, multiple, firstTime, secondTime); }
};

/// Which recharge gives the user's consume level.
enum ConsumeType : std::uint32_t
{
    CONSUME_TYPE_NONE = 0,
    CONSUME_TYPE_DAILY = 1,
    CONSUME_TYPE_WEEKLY = 2,
};

struct ConsumeScoreSetting
{
    static constexpr std::uint32_t FIRST_LEVEL = 2;
    static constexpr std::uint32_t FULL_PERCENT = 100;

    ConsumeType type = CONSUME_TYPE_NONE;
    // The index is the level minus `FIRST_LEVEL`: level 2 is slot 0, level 4 is slot 2 and level 5
    // is the last, slot 3. Levels outside 2 to 5 have no slot, so a caller must rule them out
    // before indexing.
    std::uint32_t percents[4] = {FULL_PERCENT, FULL_PERCENT, FULL_PERCENT, FULL_PERCENT}; ///< From `FIRST_LEVEL` up.

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, As<std::uint8_t>(type), percents); }
};

/// Games know more types than these.
enum RankingType : std::uint32_t
{
    RANKING_TYPE_NONE = 0,
    RANKING_TYPE_WIN_SCORE = 1,
    RANKING_TYPE_ROUNDS = 2,
};

struct RankingInfo
{
    RankingType type = RANKING_TYPE_NONE;
    std::wstring name;
    Tezzo::DateTime firstTime;
    Tezzo::DateTime secondTime;
    ScoreMultipleData scoreMultiple;
    ConsumeScoreSetting consumeSetting;

    void ReadFromStream(MemoryReader& reader)
    {
        // The byte may name a type without an enumerator, say 7. The enum's fixed underlying type
        // can hold it, so code that branches on the type needs a path for unknown values.
        ReadFields(reader, As<std::uint8_t>(type), name, firstTime, secondTime, scoreMultiple, consumeSetting);
    }
};

/// A text between two values: the form of several records.
struct LabelledValues
{
    std::uint32_t first = 0;
    std::wstring text;
    std::uint32_t second = 0;

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, first, text, second); }
};

// Inherits layout and reader but stays a type of its own, so players and condition descriptions
// can't be mixed up. A field added here is not read unless the struct gets its own
// `ReadFromStream`.
struct PlayerInfo : LabelledValues
{};

struct ConditionDescription : LabelledValues
{};

struct TopPlayerInfo
{
    PlayerInfo players[3];

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, players); }
};

struct ScoreWithDescription
{
    std::uint32_t first = 0;
    std::int32_t score = 0;
    std::wstring description;

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, first, score, description); }
};

// Not interchangeable with `ScoreWithDescription`, which lacks the second word. Its reader, used
// on this layout, would take `second` as the score and look for the text one word too early.
struct NewScoreWithDescription
{
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    std::int32_t score = 0;
    std::wstring description;

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, first, second, score, description); }
};

struct RankingRoundCurScore
{
    std::uint32_t turnIndex = 0;
    std::uint32_t totalTurn = 0;
    std::int32_t score = 0;

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, turnIndex, totalTurn, score); }
};

struct RankingRoundInfo
{
    std::int32_t score = 0;

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, score); }
};

struct PlayerRankInfo
{
    PlayerInfo players[3];
    std::uint32_t rank = 0;
    std::uint32_t value = 0;
    std::int32_t scoreOfPlayerBefore = 0;
    std::wstring text;
    Tezzo::DateTime time; ///< Not in the stream.

    // `time` must stay out of this list: reading it would consume bytes that the game does not
    // send for it.
    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, players, rank, value, scoreOfPlayerBefore, text); }
};

struct ResultInfo
{
    std::wstring title;
    std::wstring lines[3];

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, title, lines); }
};

struct QualificationsData
{
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    std::wstring third;
    std::uint32_t fourth = 0; ///< Last in the stream.
    std::uint32_t fifth = 0;
    std::wstring sixth;

    // Don't sort these arguments. With `fourth` moved up behind `third`, it would take the value
    // meant for `fifth`, and `sixth` would be looked for one word too late.
    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, first, second, third, fifth, sixth, fourth); }
};

struct RankOrderInfo
{
    std::uint32_t values[3] = {};

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, values); }
};

struct RankInfo
{
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    std::wstring text;

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, first, second, text); }
};

struct RoundScoreHistory
{
    // With a limit of 3 and five scores, three count; with -1 all five do. The default of 0 counts
    // none, so `RankingModel` starts its own history at the greatest 32-bit value instead.
    std::int32_t limit = 0; ///< How many scores count; all of them when it is negative.
    std::vector<std::int32_t> scores;

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, limit, scores); }
};

/// A value, then a list.
template <class Item>
struct HeadedList
{
    std::uint32_t head = 0;
    // `Item` must be something `ReadFields` can read, such as a record with its own
    // `ReadFromStream`.
    std::vector<Item> items;

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, head, items); }
};

using RankOrderInfoGroup = HeadedList<RankOrderInfo>;
using PlayerRankOrder = HeadedList<RankInfo>;

struct ConditionData
{
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    // Already a byte in memory, so it needs no `As`, unlike the type in `RankingInfo`.
    std::uint8_t third = 0;
    std::wstring text;
    std::uint32_t last = 0;

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, first, second, third, text, last); }
};

struct AwardDescription
{
    std::uint32_t value = 0;
    std::wstring texts[2];

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, value, texts); }
};

/// Two lists that arrive apart.
struct RankingInfoDescription
{
    // There is no joint reader: `RankingModel` has a separate `SequenceCommandReceiver` for each
    // list, so one may be filled while the other is still empty.
    std::vector<ConditionDescription> conditions;
    std::vector<AwardDescription> awards;
};

struct ExAwardData
{
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    std::string bytes;
    std::wstring text;
    std::uint32_t last = 0;

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, first, second, bytes, text, last); }
};

struct RankingListInfo
{
    LabelledValues head;
    std::vector<ExAwardData> awards;
    bool flag = false;
    std::wstring texts[2];

    // `head` expands to a value, a text and a value, all ahead of the awards.
    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, head, awards, flag, texts); }
};

} // namespace Vek
