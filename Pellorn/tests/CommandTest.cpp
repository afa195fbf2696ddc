/*
 * Checks how commands are written and read as bytes, and how the sequence receivers put a list
 * together from several of them. A part holds a list id, a flag for the last part, and then
 * counted items or a piece of JSON text. `Receive` gives true when a part completes a list, which
 * `TakeItems` then hands over. The tests send parts late, twice, broken or in excess, and check
 * what is kept and what is warned of.
 */
#include "Bytes.h"

#include <Tezzo/Testing/ThrowsTezzo.h>
#include <Tezzo/Testing/TraceCapture.h>
#include <Vek/SequenceCommand.h>

using namespace Vek;
using namespace Vek::Testing;
using namespace Tezzo::Testing;
using testing::ElementsAre;
using testing::Field;

TEST(Command, SerialsCountModulo255AndCopiesDrawNone)
{
    const Command first(1);
    const Command copy = first;
    EXPECT_EQ(copy.GetSerial(), first.GetSerial());

    // Serials run from 0 to 254, so 600 draws pass the wrap at least twice. They are compared with
    // `first` because other tests may have drawn some; had the copy drawn one, the first
    // comparison would fail.
    for (int i = 1; i <= 600; ++i)
        ASSERT_EQ(Command().GetSerial(), (first.GetSerial() + i) % 255);
}

TEST(Command, ANestedCommandCarriesItsOwnHeader)
{
    // Four bytes of target, low byte first, then the inner header: 09, the length 2 in two bytes,
    // and the type 0x21, which is 33. The output keeps this header behind a new target.
    const auto outer = Received(128, Unhex("07 00 00 00  09 02 00 21 AA BB"));
    const auto [target, inner] = outer.ReadContent<RedirectCommandContent>();

    EXPECT_EQ(target, 7u);
    EXPECT_EQ(inner.ToString(), "{type=33,contentLength=2}");
    EXPECT_EQ(Hex(OutputRedirectCommand(136, 3, inner).GetBytes()), "03 00 00 00 09 02 00 21 AA BB");
}

TEST(Command, ContentIsBoundedForWritingAndForReading)
{
    // The text takes 2056 bytes, its 2-byte length included. Two more would make 2058 and are
    // refused with the content unchanged; one more gives 2057, the most a command holds.
    Command command(1, std::string(2054, 'x'));
    EXPECT_THROW(command.WriteContent(std::uint16_t{1}), Tezzo::Exception);
    command.WriteContent(true);
    EXPECT_EQ(command.GetContentLength(), 2057u);

    const auto clone = Command(1, std::uint16_t{0x1234}).Clone();
    // A failed read leaves the position alone, so the 16-bit read after it still gets both bytes.
    // `Rewound` starts again, and 0x34 comes first because the low byte does.
    EXPECT_THROW(clone.ReadContent<std::uint32_t>(), Tezzo::Exception);
    EXPECT_EQ(clone.ReadContent<std::uint16_t>(), 0x1234);
    EXPECT_THROW(clone.ReadContent<std::uint8_t>(), Tezzo::Exception);
    EXPECT_EQ(clone.Rewound().ReadContent<std::uint8_t>(), 0x34);
}

TEST(Command, AHeaderThatPromisesTooMuchThrows)
{
    EXPECT_THAT([] { Received(0, Unhex("01 03 00 05 AA")).ReadContent<Command>(); }, ThrowsTezzo("Read out of range"));

    Command command;
    // The length bytes 01 10 mean 0x1001, or 4097, more than a command holds. It is refused for
    // its size, not for the missing content, and the command stays empty.
    const auto huge = Received(0, Unhex("01 01 10 05"));
    auto reader = huge.GetContentReader();
    EXPECT_THAT([&] { command.ReadFromStream(reader); }, ThrowsTezzo("Invalid argument"));
    EXPECT_EQ(command.GetContentLength(), 0u);
}

TEST(Command, ReadingAgainReusesOnlyRoomThatNoOtherHolds)
{
    const auto stream = Received(0, Unhex("01 03 00 05 AA BB CC  02 01 00 06 DD  03 05 00 07 EE"));
    auto reader = stream.GetContentReader();
    Command command(0);
    const std::uint8_t* const room = command.GetContent();
    for (const char* expected : {"AA BB CC", "DD"})
    {
        command.ReadFromStream(reader);
        EXPECT_EQ(command.GetContent(), room);
        EXPECT_EQ(Hex(command.GetBytes()), expected);
    }
    // The third header promises 5 bytes and one follows. The failure must leave the previous
    // command whole, its type as well as its content.
    EXPECT_THAT([&] { command.ReadFromStream(reader); }, ThrowsTezzo("Read out of range"));
    EXPECT_EQ(command.GetType(), 6);
    EXPECT_EQ(Hex(command.GetBytes()), "DD");

    Tezzo::SharedBuffer shared(1);
    shared.Data()[0] = 0x11;
    // While `shared` holds the buffer, reading must not write into it: the 0x11 has to survive, so
    // the new content needs room of its own.
    Command sharing(9, shared);
    auto next = stream.GetContentReader();
    sharing.ReadFromStream(next);
    EXPECT_EQ(Hex(sharing.GetBytes()), "AA BB CC");
    EXPECT_EQ(shared.Data()[0], 0x11);
}

TEST(JsonCommand, ReadingStopsAtTheEndOfTheContent)
{
    Command command(1, R"({"a":[1,2]})");
    command.WriteContent("not JSON");
    std::vector<int> numbers;

    EXPECT_TRUE(command.ReadJson(numbers, "a"));
    // True says that there was a text to read, not that it was JSON: the numbers keep 1 and 2. The
    // third call finds no text left.
    EXPECT_TRUE(command.ReadJson(numbers, ""));
    EXPECT_FALSE(command.ReadJson(numbers, ""));
    EXPECT_THAT(numbers, ElementsAre(1, 2));
}

TEST(JCommand, MembersAreMergedInTheOrderOfWriting)
{
    for (const char* start : {"", "{}\n", "{ }"})
    {
        JCommand command{.content = start};
        command.WriteObject("b", "x");
        command.WriteObject("a", 2);
        EXPECT_EQ(command.content, "{\"b\":\"x\",\"a\":2}\n");
    }
    // The expected text quotes the checked expression, so renaming anything in that expression
    // breaks this test.
    EXPECT_THAT([] { JCommand{.content = "{"}.ReadObject<int>("a"); },
                ThrowsTezzo("Check failed \"Vek::ParseJson( content, field, data )\""));
}

namespace
{

Command Part(std::uint32_t id, bool isLast, const auto&... rest)
{
    Command part(17);
    part.WriteContent(id, isLast, rest...);
    return part;
}

Command PartOf(std::uint32_t id, bool isLast, std::uint8_t item)
{
    return Part(id, isLast, std::uint16_t{1}, item);
}

} // namespace

TEST(SequenceCommandReceiver, ANewerListRestartsAndAnOlderOneIsDropped)
{
    SequenceCommandReceiver<std::uint8_t> receiver;

    // Ids wrap: from 0xFFFFFFFA to 2 is a step of 8, so 2 is newer, and item 1 is lost with its
    // list.
    EXPECT_FALSE(receiver.Receive(PartOf(0xFFFFFFFA, false, 1)));
    EXPECT_FALSE(receiver.Receive(PartOf(2, false, 2)));
    EXPECT_FALSE(receiver.Receive(PartOf(0xFFFFFFFA, true, 3)));
    // This id lies exactly half the id range from 2. Its part completes list 2 instead of starting
    // another, hence the items 2 and 4; afterwards 2 counts as done and 3 as new.
    EXPECT_TRUE(receiver.Receive(PartOf(0x80000002, true, 4)));
    EXPECT_THAT(receiver.TakeItems(), ElementsAre(2, 4));

    EXPECT_FALSE(receiver.Receive(PartOf(2, true, 5)));
    EXPECT_TRUE(receiver.Receive(PartOf(3, true, 6)));
    EXPECT_THAT(receiver.TakeItems(), ElementsAre(6));

    // An empty list uses up its id as well: a late copy of it is not a second list.
    EXPECT_TRUE(receiver.Receive(Part(4, true, std::uint16_t{0})));
    EXPECT_THAT(receiver.TakeItems(), testing::IsEmpty());
    EXPECT_FALSE(receiver.Receive(Part(4, true, std::uint16_t{0})));
    EXPECT_TRUE(receiver.Receive(PartOf(5, true, 7)));
    EXPECT_THAT(receiver.TakeItems(), ElementsAre(7));
}

TEST(SequenceCommandReceiver, OnlyTheLastPartCarriesTheExtraValue)
{
    SequenceCommandReceiver<std::uint8_t, std::uint32_t> receiver;

    EXPECT_FALSE(receiver.Receive(PartOf(1, false, 1)));
    // A last part without the extra value throws, but does not use up the id: list 1 is completed
    // by the next try.
    EXPECT_THROW(receiver.Receive(PartOf(1, true, 2)), Tezzo::Exception);
    EXPECT_TRUE(receiver.Receive(Part(1, true, std::uint16_t{0}, 77u)));
    EXPECT_EQ(receiver.GetExtra(), 77u);
}

TEST(SequenceJsonCommandReceiver, EachListIsJoinedFromItsOwnPiecesAlone)
{
    SequenceJsonCommandReceiver<int, int> receiver;

    EXPECT_FALSE(receiver.Receive(Part(8, false, R"({"items":[1,)")));
    EXPECT_FALSE(receiver.Receive(Part(7, true, "late")));
    EXPECT_TRUE(receiver.Receive(Part(8, true, R"(2],"extends":5})")));
    EXPECT_THAT(receiver.TakeItems(), ElementsAre(1, 2));
    EXPECT_EQ(receiver.GetExtra(), 5);

    // Broken JSON leaves id 9 open for another try. Once a list has come through, the same id is
    // dropped.
    EXPECT_THROW(receiver.Receive(Part(9, true, "{broken")), Tezzo::Exception);
    EXPECT_TRUE(receiver.Receive(Part(9, true, R"({"items":[3]})")));
    EXPECT_THAT(receiver.TakeItems(), ElementsAre(3));
    EXPECT_FALSE(receiver.Receive(Part(9, true, R"({"items":[4]})")));
}

namespace
{

struct Piece
{
    std::uint32_t id;
    bool isLast;
    std::string text;
};

/// The lists that the pieces complete, and the warnings that they cost.
template <class Receiver>
std::pair<std::vector<std::vector<int>>, std::size_t> Join(Receiver& receiver, const std::vector<Piece>& pieces)
{
    const TraceCapture trace(Tezzo::Trace::LEVEL_WARNING);
    std::vector<std::vector<int>> lists;
    for (const auto& [id, isLast, text] : pieces)
        if (receiver.Receive(Part(id, isLast, text)))
            lists.push_back(receiver.TakeItems());
    return {lists, trace.Count("WARNING")};
}

} // namespace

TEST(SequenceJsonCommandReceiver, EachListIsJoinedFromEveryPieceOfItsOwnIdInOrder)
{
    struct Case
    {
        const char* name;
        std::vector<Piece> pieces;
        std::vector<std::vector<int>> lists;
        std::size_t warnings;
    };
    // A step of 65537, from 5 to 0x10006, is taken at once. A far longer one, as to 0x40000000, is
    // dropped with a warning, and the list in progress goes on. If the id right after the dropped
    // one follows, the sender has moved on and that list is taken; two far ids that do not follow
    // each other are both dropped. Going back from 5 to 4 is silent, from 99999 to 3 costs a
    // warning. So does a list left unfinished when a newer one starts.
    const Case CASES[] = {
        {"a lost last piece", {{5, false, R"({"items":[1,)"}, {6, true, R"({"items":[2]})"}}, {{2}}, 1},
        {"interleaved ids",
         {{5, false, R"({"items":[5,)"}, {6, false, R"({"items":[6,)"}, {5, true, "5]}"}, {6, true, "6]}"}},
         {{6, 6}},
         1},
        {"equal pieces",
         {{5, false, R"({"items":[7,)"}, {5, false, "7,"}, {5, false, "7,"}, {5, true, "7]}"}},
         {{7, 7, 7, 7}},
         0},
        {"an older id",
         {{5, true, R"({"items":[1]})"}, {4, true, R"({"items":[2]})"}, {5, true, R"({"items":[3]})"}},
         {{1}},
         0},
        {"a corrupt id ahead",
         {{5, false, R"({"items":[1,)"}, {0x40000005, false, "9,"}, {5, true, "2]}"}},
         {{1, 2}},
         1},
        {"a corrupt id behind",
         {{99999, false, R"({"items":[1,)"}, {3, true, "9]}"}, {99999, true, "2]}"}},
         {{1, 2}},
         1},
        {"two corrupt ids apart",
         {{5, false, R"({"items":[1,)"}, {0x40000000, false, "8,"}, {0x20000000, false, "9,"}, {5, true, "2]}"}},
         {{1, 2}},
         2},
        {"a sender that has moved on",
         {{5, true, R"({"items":[1]})"},
          {0x40000000, false, R"({"items":[2,)"},
          {0x40000000, true, "3]}"},
          {0x40000001, true, R"({"items":[4]})"}},
         {{1}, {4}},
         1},
        {"a sender that has moved on by one list",
         {{5, true, R"({"items":[1]})"},
          {0x40000000, true, R"({"items":[2]})"},
          {0x40000001, true, R"({"items":[3]})"}},
         {{1}, {3}},
         1},
        {"the longest step", {{5, true, R"({"items":[1]})"}, {0x10006, true, R"({"items":[2]})"}}, {{1}, {2}}, 0},
    };
    for (const auto& [name, pieces, lists, warnings] : CASES)
    {
        // A new receiver for each case, because it remembers the last id.
        SequenceJsonCommandReceiver<int> receiver;
        EXPECT_EQ(Join(receiver, pieces), std::pair(lists, warnings)) << name;
    }
}

namespace
{

/// Items that say which they are.
struct Named
{
    // Lets the receiver drop a repeated part, since two equal items here are the same one.
    static constexpr bool NAMES_ITSELF = true;

    std::uint8_t id = 0;

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, id); }
};

} // namespace

TEST(SequenceCommandReceiver, APartThatComesTwiceIsDroppedOnlyWhereItsItemsNameThemselves)
{
    const auto parts = {PartOf(3, false, 1), PartOf(3, false, 1), PartOf(3, true, 2)};
    const TraceCapture trace(Tezzo::Trace::LEVEL_WARNING);

    // Plain numbers may rightly be equal, so the repeat is kept without a warning.
    SequenceCommandReceiver<std::uint8_t> plain;
    for (const auto& part : parts)
        plain.Receive(part);
    EXPECT_THAT(plain.TakeItems(), ElementsAre(1, 1, 2));
    EXPECT_THAT(trace.Lines(), testing::IsEmpty());

    SequenceCommandReceiver<Named> named;
    for (const auto& part : parts)
        named.Receive(part);
    EXPECT_THAT(named.TakeItems(), ElementsAre(Field(&Named::id, 1), Field(&Named::id, 2)));
    EXPECT_THAT(trace.Lines(), ElementsAre("WARNING: Receive - A part of the list came twice; the repeat is dropped"));
}

TEST(SequenceReceivers, AListPastItsBoundIsDroppedWithOneWarningAndTheNextIsTaken)
{
    constexpr std::size_t MAX_ITEMS = SequenceBounds::MAX_ITEMS;
    constexpr std::size_t MAX_BYTES = SequenceBounds::MAX_BYTES;

    /// Sends list 8 in parts of `perPart` items, then its last part, then list 9 whole.
    const auto sendItems = [](std::size_t items, std::uint16_t perPart, std::size_t itemSize) {
        SequenceCommandReceiver<std::string> receiver;
        const std::string item(itemSize, 'x');
        const auto part = [&](std::uint32_t id, bool isLast, std::uint16_t count) {
            Command command(17);
            command.WriteContent(id, isLast, count);
            for (std::uint16_t i = 0; i < count; ++i)
                command.WriteContent(item);
            return receiver.Receive(command);
        };
        // The loop at least comes within one item of the bound, and the last part goes past it. No
        // part of list 8 may give true, not even the last.
        for (std::size_t sent = 0; sent < items; sent += perPart)
            EXPECT_FALSE(part(8, false, perPart));
        EXPECT_FALSE(part(8, true, 1));
        EXPECT_TRUE(part(9, true, 1));
        return receiver.TakeItems().size();
    };
    const auto sendText = [](const std::string& list) {
        SequenceJsonCommandReceiver<int> receiver;
        // With id, flag and length a piece of 2000 bytes takes 2007, which fits in one command.
        for (std::size_t at = 0; at < list.size(); at += 2000)
            EXPECT_FALSE(receiver.Receive(Part(8, false, list.substr(at, 2000))));
        EXPECT_FALSE(receiver.Receive(Part(8, true, "0]}")));
        EXPECT_TRUE(receiver.Receive(Part(9, true, R"({"items":[1]})")));
        return receiver.TakeItems().size();
    };
    // `MAX_ITEMS` ones and the 0 of the last piece make one item more than the bound.
    std::string manyItems = R"({"items":[)";
    for (std::size_t i = 0; i < MAX_ITEMS; ++i)
        manyItems += "1,";

    const std::pair<const char*, std::function<std::size_t()>> CASES[] = {
        {"items", [&] { return sendItems(MAX_ITEMS, 256, 1); }},
        {"bytes of items", [&] { return sendItems(MAX_BYTES / 2000, 1, 2000); }},
        {"bytes of text", [&] { return sendText(R"({"items":[)" + std::string(MAX_BYTES, ' ')); }},
        {"items of text", [&] { return sendText(manyItems); }},
    };
    for (const auto& [name, send] : CASES)
    {
        const TraceCapture trace(Tezzo::Trace::LEVEL_WARNING);
        // The 1 is the single item of list 9, so nothing of list 8 has leaked into it.
        EXPECT_EQ(send(), 1u) << name;
        EXPECT_THAT(trace.Lines(), ElementsAre("WARNING: Receive - The list is too long; it is dropped")) << name;
    }
}

TEST(SequenceReceivers, ATextOfTheBoundsLengthArrivesWhole)
{
    SequenceJsonCommandReceiver<int> receiver;
    // Twelve characters stand before the spaces and one after them, so the text is exactly
    // `MAX_BYTES` long; JSON ignores the spaces.
    const std::string list = R"({"items":[1])" + std::string(SequenceBounds::MAX_BYTES - 13, ' ') + "}";
    for (std::size_t at = 0; at < list.size(); at += 2000)
        receiver.Receive(Part(1, at + 2000 >= list.size(), list.substr(at, 2000)));
    EXPECT_THAT(receiver.TakeItems(), ElementsAre(1));
}
