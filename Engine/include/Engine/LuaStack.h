#pragma once

#include <Engine/Bytes.h>
#include <LuaBinding/LuaRef.h>
#include <Tezzo/Repeats.h>
#include <Tezzo/Singleton.h>

namespace Engine
{

/// Above that of every singleton that may hold script values.
inline constexpr std::uint32_t LONGEVITY_LUA_STACK = 1000;

/// The app's one Lua state, and the loading and running of its scripts. Every script error goes to the error log with
/// its traceback, also one that a `LuaRef` call goes on to throw; an error that recurs with the same place and text
/// goes once, and its repeats as a count (`Tezzo::Repeats`), every `REPEATS_TOLD_EVERY_MS` while it recurs and at
/// `Close`. GL thread only, but for `TellRepeatsTo`.
///
/// The integer result of a script is its first result: a number without its fraction, 1 for true, and otherwise 0,
/// as it is for a script that fails.
class LuaStack : public Tezzo::Singleton<LuaStack, LONGEVITY_LUA_STACK>
{
public:
    using ErrorLog = std::function<void(const std::string& report)>;

    static constexpr std::uint64_t REPEATS_TOLD_EVERY_MS = Tezzo::Repeats::TOLD_EVERY_MS;
    /// The errors whose repeats are counted at once; a new one past them has the counts told and starts anew.
    static constexpr std::size_t MAX_COUNTED_ERRORS = Tezzo::Repeats::MAX_CAUSES;

    /// How a run ended: the integer result, and the error that stopped it, without its traceback.
    struct Outcome
    {
        int result = 0;
        std::string error; ///< Empty for a script that ran to its end.
    };

    LuaStack() = default;
    LuaStack(const LuaStack&) = delete;
    LuaStack& operator=(const LuaStack&) = delete;
    ~LuaStack() { Close(); }

    /// Opens the state on first use: the standard libraries, `require` through the search paths, the table `Engine`.
    lua_State* GetState();

    /// Closes the state and forgets the key and sign. Not from inside a script.
    void Close();

    /// From now on a chunk that begins with the sign is deciphered with the key.
    void SetKeyAndSign(ByteView key, ByteView sign);

    /// Tells the repeats not yet told through `log` rather than the error log. Any thread: for a program that ends
    /// while its GL thread is stuck.
    void TellRepeatsTo(const ErrorLog& log);

    /// Null restores the default, `WriteToStandardError`.
    void SetErrorLog(ErrorLog log) { m_errorLog = std::move(log); }
    static void WriteToStandardError(const std::string& report);

    /// Puts the searcher at position 2 of `package.loaders`, and nowhere else.
    void AddSearcher(lua_CFunction searcher);
    /// "a/b.lua" for the names "a.b", "a/b" and "a.b.lua".
    static std::string PathOfModule(const std::string& name);
    /// Whether the compiler would take the bytes for a dumped chunk: its mark comes first, past a byte-order mark and
    /// a "#" line.
    static bool IsBinaryChunk(ByteView chunk);

    /// Compiles Lua text, deciphered if it is signed, and pushes the chunk on `state`, which may be a coroutine. A
    /// dumped (binary) chunk is refused, as it is by the base library's loaders. On failure it logs the message,
    /// pushes that instead and returns false.
    bool LoadBuffer(lua_State* state, ByteView chunk, const std::string& chunkName);

    /// For a searcher of `require` that has found the module's chunk: pushes it compiled and returns 1, or raises
    /// the error of loading it, naming the module, where it was found and why, on one line.
    int PushModule(lua_State* state, const std::string& name, ByteView chunk, const std::string& chunkName,
                   const std::string& foundIn) const;

    /// Loads the chunk and runs it.
    Outcome Run(ByteView chunk, const std::string& chunkName);
    int RunBuffer(ByteView chunk, const std::string& chunkName) { return Run(chunk, chunkName).result; }

    /// Runs a script file. For a ".lua" path the ".dat" sibling comes first, then the ".luac" one, then the file
    /// itself. A relative path is taken from the first search path that has any of them.
    Outcome RunFile(const std::string& path);
    int RunScriptFile(const std::string& path) { return RunFile(path).result; }

    template <class... Args>
    static int Call(const luabridge::LuaRef& function, Args&&... args)
    try
    {
        return ToInteger(function(std::forward<Args>(args)...));
    }
    catch (const luabridge::LuaException&)
    {
        return 0;
    }

private:
    static int ToInteger(const luabridge::LuaRef& result);
    static int SearchFiles(lua_State* state);
    /// The library's `require`, but that a module not found is told in one line, without the paths that lie outside
    /// the app.
    static int Require(lua_State* state);
    static void WrapRequire(lua_State* state);

    void Open();
    bool Compile(lua_State* state, ByteView chunk, const std::string& chunkName) const;
    void Log(const std::string& report) const;
    void Tell(const std::string& report) const;
    void TellRepeat(const std::string& message, std::uint64_t count) const;

    lua_State* m_state = nullptr;
    Bytes m_key;
    Bytes m_sign;
    ErrorLog m_errorLog;
    /// By message without its traceback.
    mutable Tezzo::Repeats m_repeats{
        [this](const std::string& message, std::uint64_t count) { TellRepeat(message, count); }};
};

/// The main state of the `LuaStack`.
inline lua_State* LuaState()
{
    return LuaStack::Instance()->GetState();
}

} // namespace Engine
