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
    static Vek::Command Part(bool isLast, const char* text) { return Make(7, Writer().U32(-2).U8(isLast).Text(text)); }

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
    for (const auto& part : {Part(false, "[1,"), Part(true, "2]"), Part(true, "3")})
        processor.Deliver(part);
    EXPECT_EQ(TakeRecords(),
              (Lines{"HandleHeader -2", "HandleHeader -2", "HandleItem [1,2]", "HandleHeader -2", "HandleItem 3"}));

    processor.RemoveCallbackForLuaSequenceJsonCommand(7);
    for (const auto& command : {Make(7), Make(7, "\5\0ab"s), Make(7, Writer().Text("x").Raw("rest"))})
        processor.Deliver(command);
    processor.ClearCallback();
    processor.Deliver(Make(7));
    EXPECT_EQ(TakeRecords(), (Lines{"OnCommand 7 {}", "OnCommand 7 x"}));
}

TEST_F(CommandProcessorTest, APartThatComesTwiceIsJoinedOnce)
{
    const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_WARNING);
    processor.AddCallbackForLuaSequenceJsonCommand(7, Table());
    for (const auto& part : {Part(false, "[1,"), Part(false, "[1,"), Part(true, "2]")})
        processor.Deliver(part);
    EXPECT_EQ(TakeRecords(), (Lines{"HandleHeader -2", "HandleHeader -2", "HandleHeader -2", "HandleItem [1,2]"}));
    EXPECT_EQ(trace.Count("A part of the list came twice; the repeat is dropped"), 1u);
}

TEST_F(CommandProcessorTest, AMultiPartTextPastTheLimitIsDroppedWithOneWarningAndTheNextIsTaken)
{
    const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_WARNING);
    processor.AddCallbackForLuaSequenceJsonCommand(7, Table());
    std::string blanks(2000, ' ');

    processor.Deliver(Part(false, "[1"));
    for (std::size_t sent = 0; sent <= Vek::SequenceText::MAX_SIZE; sent += blanks.size())
    {
        blanks[sent / blanks.size()] = '\n'; // No piece repeats another.
        processor.Deliver(Part(false, blanks.c_str()));
    }
    processor.Deliver(Part(true, "]"));
    processor.Deliver(Part(true, "[2]"));

    EXPECT_THAT(TakeRecords(), AllOf(Contains(StartsWith("HandleItem")).Times(1), Contains("HandleItem [2]")));
    EXPECT_THAT(trace.Lines(), ElementsAre("WARNING: Append - The list's text is too long"));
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
