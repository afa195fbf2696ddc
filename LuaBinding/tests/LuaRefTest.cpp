#include "ScriptTest.h"

#include <thread>

namespace
{

using testing::ElementsAre;
using testing::HasSubstr;
using LuaRefTest = ScriptTest;

TEST_F(LuaRefTest, TablesAreBuiltReadAndWalked)
{
    const LuaRef table = LuaRef::NewTable(state).Set("name", "x").Set(1, 10).Append(20).Set("gone", nullptr);
    LuaRef::Globals(state).Set("t", table);

    EXPECT_EQ(Run("return t.name .. t[1] + t[2]").As<std::string>(), "x30");
    EXPECT_EQ(table.Length(), 2);
    EXPECT_TRUE(table.IsTable() && table["name"].IsString() && table[1].IsNumber() && table["gone"].IsNil());
    EXPECT_EQ(table["gone"].As<std::optional<int>>(), std::nullopt);
    EXPECT_THAT(table.As<std::vector<int>>(), ElementsAre(10, 20));

    std::map<std::string, std::string> seen;
    for (const auto& [key, value] : table.Pairs())
        seen[key.As<std::string>()] = value.As<std::string>();
    EXPECT_EQ(seen, (decltype(seen){{"1", "10"}, {"2", "20"}, {"name", "x"}}));
}

TEST_F(LuaRefTest, FieldsAndMethodsHonourMetatables)
{
    const LuaRef object = Run(R"(
        local class = {Add = function(self, a, b) return self.base + a + b end, inherited = 7}
        written = {}
        return setmetatable({base = 100}, {__index = class, __newindex = written}))");

    EXPECT_EQ(object["inherited"].As<int>(), 7);
    EXPECT_EQ(object.CallMethod("Add", 20, LuaRef(state, 3)).As<int>(), 123);
    object.Set("fresh", true);
    EXPECT_TRUE(Run("return written.fresh").As<bool>());
}

TEST_F(LuaRefTest, EveryFailureIsAnException)
{
    const LuaRef nil;
    const LuaRef number(state, 5);
    const LuaRef table = LuaRef::NewTable(state);
    const LuaRef hostile = Run(R"(local function fail() error('no', 0) end
                                  return setmetatable({}, {__index = fail, __newindex = fail}))");

    const std::pair<std::function<void()>, std::string> cases[] = {
        {[&] { nil(); }, "attempt to call a nil value"},
        {[&] { nil["x"]; }, "attempt to index a nil value"},
        {[&] { nil.As<int>(); }, "attempt to convert a nil value"},
        {[&] { number(); }, "attempt to call a number value"},
        {[&] { number["x"]; }, "attempt to index a number value"},
        {[&] { number.Pairs(); }, "table expected, got number"},
        {[&] { table.As<std::string>(); }, "string expected, got table"},
        {[&] { table.Set(nil, 1); }, "table index is nil"},
        {[&] { table.CallMethod("Run"); }, "attempt to call method 'Run' (a nil value)"},
        {[&] { hostile["x"]; }, "no"},
        {[&] { hostile.Set("x", 1); }, "no"},
        {[&] { Run("error({})"); }, "(error object is a table value)"},
        {[&] { Run("error(setmetatable({}, {__tostring = function() return 'told' end}))"); }, "told"},
    };
    for (const auto& [action, message] : cases)
        EXPECT_EQ(ErrorOf(action), message);
}

TEST_F(LuaRefTest, TheLogGetsTheTracebackAndTheExceptionTheMessage)
{
    std::string logged;
    luabridge::SetErrorLog(state, [&](const std::string& report) { logged += report; });

    EXPECT_EQ(ErrorOf("function Inner() error('boom') end\nInner()"), "test:1: boom");
    EXPECT_THAT(logged, testing::StartsWith("test:1: boom\nstack traceback:"));
    EXPECT_THAT(logged, HasSubstr("in function 'Inner'"));
}

TEST_F(LuaRefTest, EndlessRecursionIsAScriptError)
{
    globals.Function("Call", [](const LuaRef& function) { function(); });

    EXPECT_THAT(ErrorOf("local function f() Call(f) end f()"), HasSubstr("stack overflow"));
    EXPECT_THAT(ErrorOf("local function f() return 1 + f() end f()"), HasSubstr("stack overflow"));
}

TEST_F(LuaRefTest, AReferenceFromACoroutineWorksInsideItAndAfterIt)
{
    LuaRef kept;
    globals.Function("Keep", [&kept](const LuaRef& function) { return (kept = function)(1); });

    Run(R"(coroutine.wrap(function()
               assert(not pcall(Keep, function() error('x') end))
               assert(Keep(function(n) return n + 1 end) == 2)
               coroutine.yield()
           end)()
           collectgarbage())");
    EXPECT_EQ(kept(41).As<int>(), 42);
}

TEST_F(LuaRefTest, ACallbackMayDestroyItsOwnReference)
{
    std::unique_ptr<LuaRef> callback;
    globals.Function("Forget", [&callback] { callback.reset(); });
    callback = std::make_unique<LuaRef>(Run("return {On = function() Forget() collectgarbage() return 1 end}"));

    EXPECT_EQ(callback->CallMethod("On").As<int>(), 1);
}

TEST_F(LuaRefTest, TheLastCopyReleasesTheValueOnWhicheverThread)
{
    const LuaRef make = Run(R"(watched = setmetatable({}, {__mode = 'k'})
                               return function() local t = {} watched[t] = true return t end)");
    const LuaRef isEmpty = Run("return function() collectgarbage() return next(watched) == nil end");
    std::vector<LuaRef> values(1000);
    std::generate(values.begin(), values.end(), make);
    EXPECT_FALSE(isEmpty().As<bool>());

    std::thread other([&values] { values.clear(); });
    for (int i = 0; i < 1000; ++i)
        make();
    other.join();
    EXPECT_TRUE(isEmpty().As<bool>());
}

TEST_F(LuaRefTest, AReferenceMayOutliveItsState)
{
    const LuaRef function = Run("return print");
    Close();

    EXPECT_EQ(ErrorOf([&] { function(); }), "the Lua state is closed");
}

} // namespace
