#include <Kestrin/Testing/TestFramework.h>
#include <Kestrin/core/utils/CommandProcessor.h>
#include <Sandbox/Wire.h>
#include <Tezzo/Testing/TraceCapture.h>

#include <gmock/gmock.h>

namespace Kestrin
{
namespace
{

using namespace testing;
using namespace std::string_literals;
using Sandbox::Writer;
using Testing::Lines;

struct CommandProcessorTest : Test, Testing::TestFramework
{
    void SendCommand(const Vek::Command& command, bool pass)
    {
        sent.push_back((pass ? "pass " : "") + std::to_string(command.GetType()) + ':' +
                       std::string(command.GetBytes()));
    }

    static LuaRef Table(const std::string& expression = "Recorder()") { return RunScript("return " + expression); }

    static Vek::Command Make(std::uint8_t type, const Sandbox::Bytes& content = {})
    {
        return {type, content.data(), static_cast<std::uint32_t>(content.size())};
    }

    static Vek::Command Observed(const Sandbox::Bytes& content) { return Make(7, Writer().Command({9, content})); }
    static Vek::Command Piece(std::uint32_t id, bool isLast, const std::string& text)
    {
        return Make(7, Writer().U32(id).U8(isLast).Text(text));
    }
    static Vek::Command Part(bool isLast, const std::string& text) { return Piece(-2, isLast, text); }

    CommandProcessor<CommandProcessorTest> processor{this};
    Lines sent;
};

TEST_F(CommandProcessorTest, TablesBecomeCommands)
{
    processor.SendCommand(Table("{m_type = 300, m_content = 'a\\0c'}"));
    processor.PassCommand(Table("{m_type = 5}"));
    EXPECT_EQ(sent, (Lines{"44:\3\0a\0c"s, "pass 5:"}));

    const auto outer = GetCommandFromLuaTable(Table("{m_type = 160, m_content = {m_type = 7, m_content = 'abc'}}"));
    EXPECT_EQ(outer.GetBytes().substr(1), "\5\0\7\3\0abc"s);
}

TEST_F(CommandProcessorTest, TablesThatAreNoCommandSendNothing)
{
    RunScript(R"(
        loop = {m_type = 1}; loop.m_content = loop
        function Nest(levels) return {m_type = 1, m_content = levels > 0 and Nest(levels - 1) or nil} end)");
    for (const char* table : {"{m_type = 5, m_content = 12}", "{m_type = 'x'}", "{}", "nil", "loop", "Nest(515)",
                              "{m_type = 5, m_content = ('x'):rep(2056)}"})
        EXPECT_THROW(processor.SendCommand(Table(table)), std::exception) << table;
    EXPECT_THAT(sent, IsEmpty());

    EXPECT_EQ(GetCommandFromLuaTable(Table("Nest(514)")).GetContentLength(), 2056u);
}

TEST_F(CommandProcessorTest, ObserversGoBeforeMultiPartTablesAndThoseBeforeTheHandler)
{
    processor.RegisterCallback(Table());
    processor.AddCallbackForLuaSequenceJsonCommand(7, Table());
    processor.AddCallbackForLuaObserver(7, Table());
    processor.Deliver(Observed(Writer().Text("{}").Text("a").Text("b")));
    processor.Deliver(Observed(""));
    processor.Deliver(Observed(Writer().Text("no JSON").Text("c")));
    EXPECT_EQ(TakeRecords(), (Lines{"OnCommand 9 a", "OnCommand 9 b", "OnCommand 9 "}));

    processor.RemoveCallbackForLuaObserver(7);
    for (const auto& part : {Part(false, "[1,"), Part(true, "2]"), Piece(-1, true, "3")})
        processor.Deliver(part);
    EXPECT_EQ(TakeRecords(),
              (Lines{"HandleHeader -2", "HandleHeader -2", "HandleItem [1,2]", "HandleHeader -1", "HandleItem 3"}));

    processor.RemoveCallbackForLuaSequenceJsonCommand(7);
    for (const auto& command : {Make(7), Make(7, "\5\0ab"s), Make(7, Writer().Text("x").Raw("rest"))})
        processor.Deliver(command);
    processor.ClearCallback();
    processor.Deliver(Make(7));
    EXPECT_EQ(TakeRecords(), (Lines{"OnCommand 7 {}", "OnCommand 7 x"}));
}

TEST_F(CommandProcessorTest, ATextIsJoinedFromEveryPieceOfItsOwnIdInOrder)
{
    struct Case
    {
        const char* name;
        std::vector<Vek::Command> pieces;
        Lines items;
        std::size_t warnings;
    };
    const Case CASES[] = {
        {"a lost last piece", {Piece(5, false, "[\"lost"), Piece(6, true, "[2]")}, {"HandleItem [2]"}, 1},
        {"interleaved ids",
         {Piece(5, false, "[5,"), Piece(6, false, "[6,"), Piece(5, true, "5]"), Piece(6, true, "6]")},
         {"HandleItem [6,6]"},
         1},
        {"equal pieces", {Piece(5, false, "ab"), Piece(5, false, "ab"), Piece(5, true, "c")}, {"HandleItem ababc"}, 0},
        {"ids from 0",
         {Piece(0, false, "[0,"), Piece(1, false, "[1,"), Piece(0, true, "0]"), Piece(1, true, "1]")},
         {"HandleItem [1,1]"},
         1},
        {"ids through 0",
         {Piece(-1, true, "[1]"), Piece(0, false, "[2,"), Piece(-1, true, "[1]"), Piece(0, true, "2]")},
         {"HandleItem [1]", "HandleItem [2,2]"},
         0},
        {"an older id",
         {Piece(5, true, "[1]"), Piece(4, false, "[2,"), Piece(4, true, "2]"), Piece(5, true, "[1]"),
          Piece(7, true, "[3]")},
         {"HandleItem [1]", "HandleItem [3]"},
         0},
    };
    for (const auto& [name, pieces, items, warnings] : CASES)
    {
        const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_WARNING);
        processor.AddCallbackForLuaSequenceJsonCommand(7, Table());
        for (const auto& piece : pieces)
            processor.Deliver(piece);

        Lines heard;
        std::ranges::copy_if(TakeRecords(), std::back_inserter(heard),
                             [](const std::string& record) { return record.starts_with("HandleItem"); });
        EXPECT_EQ(heard, items) << name;
        EXPECT_EQ(trace.Lines().size(), warnings) << name;
    }
}

TEST_F(CommandProcessorTest, ALateCopyOfAWholeTextIsHeardOfButNotJoinedAgain)
{
    processor.AddCallbackForLuaSequenceJsonCommand(7, Table());
    for (const auto& part : {Piece(5, true, "[1]"), Piece(5, true, "[1]"), Piece(4, true, "[0]")})
        processor.Deliver(part);
    EXPECT_EQ(TakeRecords(), (Lines{"HandleHeader 5", "HandleItem [1]", "HandleHeader 5", "HandleHeader 4"}));
}

TEST_F(CommandProcessorTest, AMultiPartTextPastTheLimitIsDroppedWithOneWarningAndTheNextIsTaken)
{
    const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_WARNING);
    processor.AddCallbackForLuaSequenceJsonCommand(7, Table());
    const std::string blanks(2000, ' ');

    processor.Deliver(Part(false, "[1"));
    for (std::size_t sent = 0; sent <= Vek::SequenceBounds::MAX_BYTES; sent += blanks.size())
        processor.Deliver(Part(false, blanks));
    processor.Deliver(Part(true, "]"));
    processor.Deliver(Piece(-1, true, "[2]"));

    EXPECT_THAT(TakeRecords(), AllOf(Contains(StartsWith("HandleItem")).Times(1), Contains("HandleItem [2]")));
    EXPECT_THAT(trace.Lines(), ElementsAre("WARNING: Receive - The list is too long; it is dropped"));
}

TEST_F(CommandProcessorTest, AnObserverHeaderCanBeSkippedUnread)
{
    CommandProcessor<CommandProcessorTest> lenient(this, CommandReceivers::ObserverHeader::SKIPPED);
    lenient.AddCallbackForLuaObserver(7, Table());
    lenient.Deliver(Observed(Writer().Text("no JSON").Text("c")));
    EXPECT_EQ(TakeRecords(), Lines{"OnCommand 9 c"});
}

TEST_F(CommandProcessorTest, PassCommandsReachEveryHandlerUntilOneFails)
{
    const Tezzo::Testing::TraceCapture trace;
    processor.HandlePassCommand(Make(3));
    EXPECT_THAT(trace.Text(), HasSubstr("callback must contain OnPassCommand Function"));

    RunScript("function Named(name) return {OnPassCommand = function(_, ...) Record(name, ...) end} end");
    processor.RegisterOnPassCommandCallback(2, Table("Named('first')"));
    processor.RegisterOnPassCommandCallback(2, Table("Named('ignored')"));
    processor.RegisterOnPassCommandCallback(9, Table("{}"));
    processor.RegisterOnPassCommandCallback(1, Table("Named('last')"));
    processor.HandlePassCommand(Make(3));
    processor.UnregisterOnPassCommandCallback(9);
    processor.HandlePassCommand(Make(3, Writer().U8(4).Text("[]")));
    EXPECT_EQ(TakeRecords(), (Lines{"first 3 {}", "first 4 []", "last 4 []"}));
    TakeScriptErrors();
}

TEST_F(CommandProcessorTest, AScriptMayDropEveryRegistrationInsideItsCall)
{
    luabridge::Namespace(Engine::LuaState()).Function("Meddle", [this] { processor.ClearCallback(); });
    const std::string meddler = R"(setmetatable({}, {__index = function(_, name)
        return function() Meddle(); collectgarbage(); Record(name) end end}))";

    processor.RegisterCallback(Table(meddler));
    processor.Deliver(Make(7));
    processor.AddCallbackForLuaObserver(7, Table(meddler));
    processor.Deliver(Observed(Writer().Text("{}").Text("a").Text("b")));
    processor.AddCallbackForLuaSequenceJsonCommand(7, Table(meddler));
    processor.Deliver(Part(true, "1"));
    processor.RegisterOnPassCommandCallback(1, Table(meddler));
    processor.RegisterOnPassCommandCallback(2, Table(meddler));
    processor.HandlePassCommand(Make(3));
    EXPECT_EQ(TakeRecords(), (Lines{"OnCommand", "OnCommand", "HandleHeader", "OnPassCommand"}));
}

} // namespace
} // namespace Kestrin
