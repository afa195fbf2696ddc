#include "ScriptTest.h"

namespace
{

using luabridge::LuaRef;
using testing::HasSubstr;

struct Named
{
    virtual ~Named() = default;
    const std::string& GetName() const noexcept { return name; }
    std::string name = "till";
};

struct Counter
{
    virtual ~Counter() = default;
    int Add(int amount) { return total += amount; }
    int total = 0;
};

struct Till : Named, Counter, std::enable_shared_from_this<Till>
{
    explicit Till(int start = 0)
    {
        total = start;
        ++alive;
    }
    ~Till() override { --alive; }
    static int CountAlive() { return alive; }
    static inline int alive = 0;
};

struct Dice : luabridge::Tracked
{
    int Roll() const { return 4; }
};

enum class Colour : std::uint8_t
{
    RED = 1
};

template <class T>
T Echo(T value)
{
    return value;
}

class Namespace : public ScriptTest
{
protected:
    Namespace()
    {
        globals.Function("GetTill", [this] { return till; })
            .Class<Till>("Till")
            .Constructor<int>()
            .Static("CountAlive", &Till::CountAlive)
            .Method("GetName", &Till::GetName)
            .Method("Add", &Till::Add);
        globals.Function("GetDice", [this] { return dice.get(); }).Class<Dice>("Dice").Method("Roll", &Dice::Roll);
    }

    std::shared_ptr<Till> till = std::make_shared<Till>();
    std::unique_ptr<Dice> dice = std::make_unique<Dice>();
};

TEST_F(Namespace, TablesAndClassesKeepTheirEntriesWhenReopened)
{
    Run("A = {own = 1}");
    globals.Open("A").Open("B").Function("Two", [] { return 2; });
    globals.Open("A").Open("B").Function("Join", [](int a, std::string_view b, bool c, double d, lua_State* caller) {
        return LuaRef::NewTable(caller).Append(a).Append(b).Append(c ? "yes" : "no").Append(d);
    });
    globals.Class<Till>("Till").Method("GetTotal", [](const Counter& counter) { return counter.total; });

    EXPECT_EQ(Run("return table.concat(A.B.Join(A.own, A.B.Two(), 0, 0.5), ' ')").As<std::string>(), "1 2 yes 0.5");
    EXPECT_EQ(Run("GetTill():Add(3) GetTill():Add(4) return GetTill():GetTotal()").As<int>(), 7);
    EXPECT_EQ(Run("return GetTill():GetName()").As<std::string>(), "till");
}

TEST_F(Namespace, ValuesCrossBothWays)
{
    globals.Function("int", Echo<int>)
        .Function("byte", Echo<std::uint8_t>)
        .Function("uint", Echo<std::uint32_t>)
        .Function("long", Echo<std::int64_t>)
        .Function("ulong", Echo<std::uint64_t>)
        .Function("float", Echo<float>)
        .Function("bool", Echo<bool>)
        .Function("colour", Echo<Colour>)
        .Function("text", Echo<std::string>)
        .Function("any", Echo<LuaRef>)
        .Function("maybe", Echo<std::optional<int>>)
        .Function("list", Echo<std::vector<int>>);

    for (const std::string fact :
         {"int(-2) == -2", "int('12') == 12", "int(-0) == 0", "byte(255) == 255", "uint(4294967295) == 4294967295",
          "long(-2^53) == -2^53", "long(-2^63) == -2^63", "ulong(2^63) == 2^63", "float(0.25) == 0.25",
          "bool(0) == true", "bool() == false", "colour(1) == 1", "text('a\\0b') == 'a\\0b'", "text(5) == '5'",
          "any() == nil", "any(print) == print", "maybe() == nil", "maybe(3) == 3",
          "table.concat(list{1, '2', 3}) == '123'"})
        EXPECT_TRUE(Run("return " + fact).As<bool>()) << fact;

    const std::pair<std::string, std::string> refusals[] = {
        {"int('x')", "test:1: bad argument #1 to 'int' (number expected, got string)"},
        {"int()", "number expected, got no value"},
        {"int(0/0)", "(whole number from -2147483648 to 2147483647 expected, got "},
        {"int(-2.9)", "test:1: bad argument #1 to 'int' (whole number from -2147483648 to 2147483647 expected, got "
                      "-2.9)"},
        {"int(2^31)", "(whole number from -2147483648 to 2147483647 expected, got 2147483648)"},
        {"byte(256)", "(whole number from 0 to 255 expected, got 256)"},
        {"byte(-1)", "(whole number from 0 to 255 expected, got -1)"},
        {"uint(-1)", "(whole number from 0 to 4294967295 expected, got -1)"},
        {"uint(5e9)", "(whole number from 0 to 4294967295 expected, got 5000000000)"},
        {"uint('0.5')", "(whole number from 0 to 4294967295 expected, got 0.5)"},
        {"uint(1/0)", "(whole number from 0 to 4294967295 expected, got inf)"},
        {"long(2^63)", "(whole number from -9223372036854775808 to 9223372036854775807 expected, got "
                       "9.2233720368548e+18)"},
        {"ulong(2^64)", "(whole number from 0 to 18446744073709551615 expected, got 1.844674407371e+19)"},
        {"colour(256)", "(whole number from 0 to 255 expected, got 256)"},
        {"text(nil)", "string expected, got nil"},
        {"list(1)", "table expected, got number"},
        {"list{1, 'x'}", "number expected, got string"},
        {"list{1, 3.5}", "whole number from -2147483648 to 2147483647 expected, got 3.5"},
    };
    for (const auto& [script, message] : refusals)
        EXPECT_THAT(ErrorOf(script), HasSubstr(message));
}

TEST_F(Namespace, ARefusedFieldIsNamedWithTheArgumentThatHoldsIt)
{
    globals.Function("Join", [](const std::string&, const LuaRef& release) { return release.Get<int>("m_contry"); })
        .Function("First", [](const LuaRef& list) { return list.Get<std::string>(1); })
        .Function("Inner", [](const LuaRef& outer) { return outer["inner"].Get<int>("m_count"); })
        .Function("Kept", [](const LuaRef& table) { return table.Get<std::optional<int>>("m_count").value_or(-1); });

    EXPECT_EQ(Run("return Join('a', {m_contry = '7'})").As<int>(), 7);
    EXPECT_EQ(Run("return Kept{}").As<int>(), -1);
    const std::pair<std::string, std::string> refusals[] = {
        {"Join('a', {})", "test:1: bad argument #2 to 'Join' (field 'm_contry' expected number, got nil)"},
        {"Join('a', {m_contry = 2^70})", "test:1: bad argument #2 to 'Join' (field 'm_contry' expected whole number "
                                         "from -2147483648 to 2147483647, got 1.1805916207174e+21)"},
        {"First{{}}", "test:1: bad argument #1 to 'First' (element 1 expected string, got table)"},
        {"Kept{m_count = 'x'}", "test:1: bad argument #1 to 'Kept' (field 'm_count' expected number, got string)"},
        {"Inner{inner = {}}", "test:1: field 'm_count' expected number, got nil"},
    };
    for (const auto& [script, message] : refusals)
        EXPECT_EQ(ErrorOf(script), message) << script;
}

TEST_F(Namespace, ANumberOutsideTheCallsOwnRangeIsABadArgument)
{
    globals.Function("Status", [](int status) { luabridge::CheckRange(1, status, 0, 255); })
        .Class<Till>("Till")
        .Method("Between", [](Till&, std::uint32_t min, std::uint32_t max) {
            luabridge::CheckRange(3, max, min, UINT32_MAX);
            return max - min;
        });

    EXPECT_EQ(Run("Status(255) return GetTill():Between(4, 4)").As<int>(), 0);
    const std::pair<std::string, std::string> refusals[] = {
        {"Status(256)", "test:1: bad argument #1 to 'Status' (whole number from 0 to 255 expected, got 256)"},
        {"Status(-1)", "test:1: bad argument #1 to 'Status' (whole number from 0 to 255 expected, got -1)"},
        {"GetTill():Between(10, 1)",
         "test:1: bad argument #2 to 'Between' (whole number from 10 to 4294967295 expected, got 1)"},
        {"local till = GetTill() till.Between(till, 10, 1)",
         "test:1: bad argument #3 to 'Between' (whole number from 10 to 4294967295 expected, got 1)"},
    };
    for (const auto& [script, message] : refusals)
        EXPECT_EQ(ErrorOf(script), message) << script;
}

TEST_F(Namespace, AWrongOrMissingSelfIsAScriptError)
{
    for (const std::string self : {"", "nil", "5", "{}", "GetDice()", "io.stdout", "newproxy()", "Till"})
        EXPECT_THAT(ErrorOf("Till.GetName(" + self + ")"), HasSubstr("Till expected")) << self;
}

TEST_F(Namespace, AHandleThatOutlivesItsObjectIsAScriptError)
{
    globals.Function("Use", [](Till*) {});
    Run("till, dice = GetTill(), GetDice() assert(dice:Roll() == 4)");
    till.reset();
    dice.reset();

    EXPECT_EQ(Till::alive, 0);
    EXPECT_THAT(ErrorOf("till:Add(1)"), HasSubstr("this Till no longer exists"));
    EXPECT_THAT(ErrorOf("Use(till)"), HasSubstr("this Till no longer exists"));
    EXPECT_THAT(ErrorOf("dice:Roll()"), HasSubstr("this Dice no longer exists"));
    EXPECT_TRUE(Run("return GetTill() == nil and GetDice() == nil").As<bool>());
}

TEST_F(Namespace, AnObjectOutlivesTheCallThatDropsIt)
{
    globals.Function("Drop", [this] { till.reset(); });
    globals.Class<Till>("Till").Method("NameAfter", [](Till& self, const LuaRef& action) -> const std::string& {
        action();
        return self.name;
    });

    EXPECT_EQ(Run("return GetTill():NameAfter(Drop)").As<std::string>(), "till");
    EXPECT_EQ(Till::alive, 0);
}

TEST_F(Namespace, HandlesAreEqualWhenTheirObjectIsTheSame)
{
    std::optional<Dice> slot;
    globals.Function("GetRaw", [this] { return till.get(); })
        .Function("GetCounter", [this] { return std::shared_ptr<Counter>(till); })
        .Function("NewDiceInPlace", [&slot]() -> Dice& { return slot.emplace(); });

    for (const std::string fact : {"GetTill() == GetTill()", "GetTill() == GetRaw()", "GetTill() == GetCounter()",
                                   "GetTill() ~= Till(0)", "NewDiceInPlace() ~= NewDiceInPlace()"})
        EXPECT_TRUE(Run("return " + fact).As<bool>()) << fact;
}

TEST_F(Namespace, TheCollectorFreesOnlyWhatScriptsMade)
{
    EXPECT_EQ(Run("own = Till(10) GetTill() collectgarbage() return own:Add(1)").As<int>(), 11);
    EXPECT_EQ(Till::alive, 2);
    EXPECT_EQ(Run("own = nil collectgarbage() return Till.CountAlive()").As<int>(), 1);
    EXPECT_THAT(ErrorOf("Dice()"), HasSubstr("attempt to call"));
}

TEST_F(Namespace, AFinalizerMayReachACollectedHandle)
{
    Run(R"(local proxy, own = newproxy(true), Till(0)
           getmetatable(proxy).__gc = function() ok, message = pcall(own.Add, own, 1) end)");
    EXPECT_THAT(Run("collectgarbage() return message").As<std::string>(), HasSubstr("no longer exists"));
}

TEST_F(Namespace, ASharedPointerOfAnUnregisteredClassIsOpaque)
{
    globals.Function("NewCounter", [] { return std::make_shared<Counter>(); })
        .Function("Bump", [](const std::shared_ptr<Counter>& counter) { return counter ? counter->Add(1) : -1; });

    EXPECT_EQ(Run("local c = NewCounter() Bump(c) collectgarbage() return Bump(c)").As<int>(), 2);
    EXPECT_EQ(Run("return Bump(nil)").As<int>(), -1);
    EXPECT_THAT(ErrorOf("NewCounter():Add(1)"), HasSubstr("attempt to index"));
    EXPECT_THAT(ErrorOf("Bump(GetDice())"), HasSubstr("bad argument #1"));
}

TEST_F(Namespace, ErrorsCrossTheBoundaryAndUnwindNativeFrames)
{
    std::mutex mutex;
    globals.Function("Throw", [] { throw std::runtime_error("100% broken"); })
        .Function("ThrowNumber", [] { throw 5; })
        .RawFunction("RawThrow", [](lua_State*) -> int { throw std::runtime_error("raw"); })
        .Function("Locked", [&mutex](const LuaRef& action, lua_State* caller) {
            const std::lock_guard lock(mutex);
            action.Push(caller);
            lua_call(caller, 0, 0);
        });

    EXPECT_EQ(ErrorOf("Throw()"), "test:1: 100% broken");
    EXPECT_EQ(ErrorOf("RawThrow()"), "test:1: raw");
    EXPECT_FALSE(Run("return pcall(ThrowNumber)").As<bool>());
    EXPECT_EQ(ErrorOf("Locked(function() error('inside', 0) end)"), "inside");
    EXPECT_TRUE(std::unique_lock(mutex, std::try_to_lock).owns_lock());
}

} // namespace
