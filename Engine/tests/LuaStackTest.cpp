/*
 * Checks the Lua state that the engine shares: running buffers and files, finding modules,
 * refusing precompiled chunks, reporting errors and scheduling functions. Scripts and modules are
 * written into a resource folder with two search paths, and results come back as the integer that
 * a run returns. Reports go through the error log into a list, which the tests compare as a whole,
 * so an extra report fails them just as a missing one does. The fixture configures the shared
 * stack before each test and detaches its log afterwards.
 */
#include <Engine/LuaStack.h>
#include <Engine/Testing/TestEngine.h>
#include <Engine/XxTea.h>
#include <LuaBinding/Namespace.h>
#include <Tezzo/Exception.h>
#include <Tezzo/Testing/FakeClock.h>
#include <Tezzo/Testing/TraceCapture.h>

#include <gmock/gmock.h>

namespace Engine
{
namespace
{

using luabridge::LuaRef;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

class LuaStackTest : public testing::Test, protected Testing::TestEngine
{
protected:
    LuaStackTest()
    {
        // Order matters: a file under "update" hides its namesake under "installed".
        FileSystem::Instance().SetSearchPaths({"update", "installed"});
        stack.SetKeyAndSign(AsBytes("key"), AsBytes("SIGN"));
        stack.SetErrorLog([this](const std::string& report) { errors.push_back(report); });
    }

    ~LuaStackTest() override
    {
        // Whatever a test did, each value pushed on the Lua stack must have been popped again.
        EXPECT_EQ(lua_gettop(LuaState()), 0);
        // The log callback holds this fixture, while the stack is a shared instance that may
        // report after the fixture is gone.
        stack.SetErrorLog(nullptr);
    }

    // The leading "=" makes Lua use the rest as the chunk's name unchanged, so messages begin with
    // "test:1:".
    int Run(const std::string& script) { return stack.RunBuffer(AsBytes(script), "=test"); }

    // The signature stays in clear text in front of the cipher text; it marks the content as
    // encrypted.
    static std::string Signed(const std::string& script)
    {
        return "SIGN" + std::string(AsText(XxTea::Encrypt(AsBytes(script), AsBytes("key"))));
    }

    // Uses Lua's own string.dump, so the bytes are what the running Lua version would take for a
    // precompiled chunk.
    static std::string Compiled(const std::string& script)
    {
        const LuaRef globals = LuaRef::Globals(LuaState());
        return globals["string"]["dump"](globals["loadstring"](script)).As<std::string>();
    }

    LuaStack& stack = *LuaStack::Instance();
    std::vector<std::string> errors;
};

TEST_F(LuaStackTest, TheFirstResultBecomesAnInteger)
{
    // Numbers are cut towards zero, so 7.9 gives 7 and -2.5 gives -2. 2^32 is held at the largest
    // int and NaN gives 0. A text gives 0 even if it looks like a number.
    const std::pair<std::string, int> cases[] = {
        {"7.9, 1", 7}, {"-2.5", -2}, {"0.5", 0}, {"true", 1}, {"false", 0},
        {"'5'", 0},    {"{}", 0},    {"", 0},    {"0/0", 0},  {"2^32", 2147483647},
    };
    for (const auto& [results, integer] : cases)
        EXPECT_EQ(Run("return " + results), integer) << results;
    EXPECT_THAT(errors, ElementsAre());
}

TEST_F(LuaStackTest, FailuresGiveZeroAndAreLoggedOnce)
{
    EXPECT_EQ(Run("function Inner() error('boom') end Inner() return 1"), 0);
    EXPECT_EQ(Run("return return"), 0);
    // Begins with the signature, so it is taken for encrypted content and fails there, before Lua
    // parses it.
    EXPECT_EQ(Run("SIGN and no cipher text"), 0);
    EXPECT_EQ(stack.RunScriptFile("missing.lua"), 0);
    // A call from C++ throws to its caller and is logged as well.
    EXPECT_THROW(LuaRef::Globals(LuaState()).CallMethod("Absent"), luabridge::LuaException);

    EXPECT_THAT(errors, ElementsAre(AllOf(HasSubstr("test:1: boom\nstack traceback:"), HasSubstr("'Inner'")),
                                    HasSubstr("unexpected symbol"), HasSubstr("cannot decipher"),
                                    "cannot read missing.lua", HasSubstr("'Absent'")));
}

TEST_F(LuaStackTest, AnErrorThatRecursIsLoggedOnceAndItsRepeatsAsCounts)
{
    // Time moves only when the test advances it, so the interval between counts is exact.
    Tezzo::Testing::FakeClock clock;
    Run("function Fail(text) error(text) end");
    const auto fail = [](const char* text) {
        EXPECT_THROW(LuaRef::Globals(LuaState())["Fail"](text), luabridge::LuaException);
    };
    for (int i = 0; i < 5; ++i)
        fail("same");
    fail("other");
    // Up to here "same" was logged once in full and four repeats were held back. The first failure
    // after the interval makes it five and releases the count.
    clock.Advance(std::chrono::milliseconds(LuaStack::REPEATS_TOLD_EVERY_MS));
    fail("same");
    fail("same");
    // The last repeat is still held back, and closing has to report it.
    stack.Close();

    EXPECT_THAT(errors,
                ElementsAre(HasSubstr("test:1: same\nstack traceback:"), HasSubstr("test:1: other\nstack"),
                            "test:1: same (the same error 5 times more)", "test:1: same (the same error 1 time more)"));
}

TEST_F(LuaStackTest, AScriptFileIsFoundByFolderThenByForm)
{
    // Each file outranks those before it, so the expected result rises by one per step. Within a
    // folder .dat beats .luac and .luac beats .lua, but the folder decides first: a plain .lua
    // name under "update" beats the .dat under "installed". That last file is also signed, so
    // encryption is recognised by content and not by extension.
    const std::pair<std::string, std::string> byRisingRank[] = {
        {"installed/main.lua", "return 1"},
        {"installed/main.luac", "return 2"},
        {"installed/main.dat", Signed("return 3")},
        {"update/main.lua", Signed("return 4")},
    };
    int expected = 0;
    for (const auto& [name, content] : byRisingRank)
    {
        resources.Write(name, content);
        EXPECT_EQ(stack.RunScriptFile("main.lua"), ++expected);
    }
    std::filesystem::remove(resources.Path("installed/main.lua"));
    // With a full path the search paths play no part, but the better form beside the named file is
    // still taken: the .dat that returns 3.
    EXPECT_EQ(stack.RunScriptFile(resources.Path("installed/main.lua")), 3);
}

TEST_F(LuaStackTest, DumpedChunksAreRefusedEveryWayInAndNeverRun)
{
    const std::string dumped = Compiled("ran = true return 1");
    resources.Write("installed/main.luac", dumped);
    resources.Write("installed/module.dat", Signed(dumped));
    // A byte order mark and a "#!" line are skipped before the content is judged, so they must not
    // hide a binary chunk.
    resources.Write("installed/marked.lua", "\xEF\xBB\xBF#!/bin/lua\r\n" + dumped);
    resources.Write("loose/dumped.lua", dumped);
    resources.Write("loose/text.lua", "return 5");
    // Makes Lua's own file searcher find the modules, which does not go through the engine's
    // search paths.
    const std::string onPackagePath = "package.path = '" + resources.Path("loose/?.lua") + "' ";

    EXPECT_EQ(Run(dumped), 0);
    EXPECT_EQ(stack.RunScriptFile("main.lua"), 0);
    EXPECT_EQ(Run("return require 'module'"), 0);
    EXPECT_EQ(Run("return require 'marked'"), 0);
    EXPECT_EQ(Run(onPackagePath + "return require 'dumped'"), 0);
    // The same route works for text, so the refusal before it was due to the content.
    EXPECT_EQ(Run(onPackagePath + "return require 'text'"), 5);
    const std::string path = resources.Path("installed/main.luac");
    // The "not" around the chain of "or" gives 1 only if each of the loaders refused.
    EXPECT_EQ(Run("local dumped = string.dump(function() ran = true end)\n"
                  "return not (load(dumped) or load(dumped, 'x', 'b') or loadstring(dumped) or loadfile('" +
                  path + "', 'b') or pcall(dofile, '" + path + "'))"),
              1);
    // No refused chunk may have set ran. Text still loads when the script asks for mode 'b', so
    // the two results add up to 2.
    EXPECT_EQ(Run("return ran == nil and load('return 1', 'x', 'b')() + loadstring('return 1')()"), 2);

    // The loaders that scripts called directly are absent here: they hand their refusal back to
    // the script and log nothing.
    EXPECT_THAT(
        errors,
        ElementsAre("test: binary chunk refused, scripts load as text only",
                    path + ": binary chunk refused, scripts load as text only",
                    AllOf(HasSubstr("error loading module 'module'"), HasSubstr("module.dat: binary chunk refused")),
                    AllOf(HasSubstr("error loading module 'marked'"), HasSubstr("marked.lua: binary chunk refused")),
                    AllOf(HasSubstr("error loading module 'dumped' from file '" + resources.Path("loose/dumped.lua")),
                          HasSubstr("wrong mode"))));
}

TEST_F(LuaStackTest, ARefusedChunkIsNamedByEveryLoader)
{
    resources.Write("loose/main.luac", "\xEF\xBB\xBF#!/bin/lua\n" + Compiled("ran = true"));
    resources.Write("loose/text.lua", "return 5");
    const std::string path = resources.Path("loose/main.luac");
    // The name loses its leading "=" or "@", and is "(load)" if none was given. One case delivers
    // the chunk in two pieces, the first of three bytes, so the check cannot rely on getting the
    // whole chunk at once.
    const std::pair<std::string, std::string> cases[] = {
        {"load(dumped, '=named')", "named"},
        {"load(dumped)", "(load)"},
        {"loadstring(dumped, '@file.lua')", "file.lua"},
        {"load(coroutine.wrap(function() coroutine.yield(dumped:sub(1, 3)) coroutine.yield(dumped:sub(4)) end))",
         "(load)"},
        {"load(coroutine.wrap(function() coroutine.yield(dumped) end), 'read')", "read"},
        {"loadfile(path)", path},
        {"pcall(dofile, path)", path},
    };
    const LuaRef globals = LuaRef::Globals(LuaState());
    globals.Set("dumped", Compiled("ran = true"));
    globals.Set("path", path);
    for (const auto& [call, name] : cases)
    {
        // The braces collect both results in a table: first nil, or false from pcall, then the
        // message.
        const LuaRef results = globals["loadstring"]("return {" + call + "}")();
        EXPECT_EQ(results[2].As<std::string>(), name + ": binary chunk refused, scripts load as text only") << call;
        EXPECT_FALSE(results[1].As<bool>()) << call;
    }
    // A text in pieces must be joined again: 'return ' and '2' give 2, and the file adds 5.
    EXPECT_EQ(Run("return ran == nil and load(coroutine.wrap(function() coroutine.yield('return ') "
                  "coroutine.yield('2') end))() + dofile('" +
                  resources.Path("loose/text.lua") + "')"),
              7);
    EXPECT_THAT(errors, ElementsAre());
}

TEST_F(LuaStackTest, RequireGoesThroughTheSearchPaths)
{
    // The failure must not be remembered, because the same module is required again once its file
    // exists.
    EXPECT_EQ(Run("return require 'ui.button'"), 0);
    resources.Write("installed/ui/button.dat", Signed("return 5"));
    resources.Write("installed/broken.lua", "return return");

    // Dots and slashes lead to the same file, and the second require runs inside a coroutine, on
    // another Lua state. Each gives 5.
    EXPECT_EQ(Run("return require 'ui.button' + coroutine.wrap(require)('ui/button.lua')"), 10);
    EXPECT_EQ(Run("return require 'broken'"), 0);
    EXPECT_THAT(errors, ElementsAre(HasSubstr("no file 'ui/button.lua' in the search paths"),
                                    AllOf(HasSubstr("error loading module 'broken'"), HasSubstr("broken.lua:1:"))));
}

TEST_F(LuaStackTest, AScriptIsToldWhatAThrowingFunctionFoundWrongButNotWhereInTheCode)
{
    luabridge::Namespace(LuaState()).Function("Check", [](int kind) {
        // Only the second text may reach the script; the first names a place in the code.
        if (kind == 1)
            throw Tezzo::Exception("Check", "Setting x is not configured");
        throw std::runtime_error("plain");
    });

    EXPECT_EQ(Run("local _, own = pcall(Check, 1); local _, plain = pcall(Check, 2)\n"
                  "Record = own .. '|' .. plain; return 1"),
              1);
    EXPECT_EQ(LuaRef::Globals(LuaState())["Record"].As<std::string>(), "Setting x is not configured|plain");
}

TEST_F(LuaStackTest, RequireTellsOfAMissingModuleOnOneLineAndOfTheModulesOwnErrorsWhole)
{
    const Tezzo::Testing::TraceCapture trace;
    resources.Write("installed/loops.lua", "local module = require 'loops' return module");
    resources.Write("installed/raises.lua", "local function Inner() error('inner') end\nInner()");

    // "return require ..." would be a tail call, which drops the caller's frame from the
    // traceback. The local variable keeps it.
    for (const char* name : {"gone", "loops", "raises"})
        EXPECT_EQ(Run(std::string("local module = require '") + name + "' return module"), 0) << name;
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_THAT(errors[0], testing::StartsWith("test:1: module 'gone' not found: no file 'gone.lua' in the search "
                                               "paths\nstack traceback:\n\t[C]: in function 'require'\n"));
    EXPECT_THAT(errors[1], HasSubstr("loops.lua:1: loop or previous error loading module 'loops'"));
    EXPECT_THAT(errors[2], AllOf(HasSubstr("raises.lua:1: inner"), HasSubstr("raises.lua:2: in main chunk")));
    // The library's own searchers name the paths outside the app only there.
    EXPECT_THAT(trace.Text(), AllOf(HasSubstr("VERBOSE: require - Module not found\n"),
                                    HasSubstr("\tno field package.preload['gone']\n\tno file './gone.lua'")));
}

TEST_F(LuaStackTest, AnAddedSearcherComesAfterPreloadAndBeforeFiles)
{
    resources.Write("installed/module.lua", "return 1");
    const int count = Run("return #package.loaders");
    // Answers for whatever module is asked, so the order of the searchers alone decides who wins.
    // It leaves the loaded chunk on the Lua stack and returns the number of results.
    const lua_CFunction searcher = [](lua_State* state) {
        LuaStack::Instance()->LoadBuffer(state, AsBytes(Signed("return 2")), "packed");
        return 1;
    };
    stack.AddSearcher(searcher);
    // Adding the same function again must change nothing, hence count + 1 below.
    stack.AddSearcher(searcher);

    EXPECT_EQ(Run("return #package.loaders"), count + 1);
    EXPECT_EQ(Run("return require 'module'"), 2);
    EXPECT_EQ(Run("package.preload.early = function() return 3 end return require 'early'"), 3);
}

TEST_F(LuaStackTest, AScheduledFunctionRunsUntilItReturnsFalse)
{
    // With steps of 2 the time reads 2, 4 and 6. The error at 2 does not end the schedule, but the
    // false at 6 does, so the last two of the five frames leave the time alone.
    Run(R"(time = 0
           Engine.Schedule(function(dt)
               time = time + dt
               if time == 2 then error('once') end
               if time == 6 then Engine.Quit(time) return false end
           end))");
    for (int frame = 0; frame < 5; ++frame)
        FrameLoop::Instance().RunFrame(2);

    EXPECT_EQ(Run("return time"), 6);
    EXPECT_EQ(FrameLoop::Instance().GetExitCode(), 6);
    EXPECT_EQ(Run("return Engine.GetCurrentLanguage() == 0 and not pcall(Engine.Schedule, 5)"), 1);
    EXPECT_THAT(errors, ElementsAre(HasSubstr("once")));
}

TEST_F(LuaStackTest, ShutdownLeavesANewState)
{
    // If the schedule survived the shutdown, the next frames would call error and fill the log.
    Run("old = true Engine.Schedule(error)");
    Shutdown();
    RunFrames();

    // The same LuaStack object is used after the shutdown, now with fresh globals.
    EXPECT_EQ(Run("return old == nil"), 1);
    EXPECT_THAT(errors, ElementsAre());
}

} // namespace
} // namespace Engine
