#include <Kestrin/core/ModuleMgr.h>

#include <Engine/LuaStack.h>
#include <Kestrin/core/CoreStrategy.h>
#include <Kestrin/core/Dari.h>
#include <Tezzo/Report.h>
#include <Tezzo/TickCountManager.h>

namespace Kestrin
{

using luabridge::LuaRef;
using Tezzo::Report;

void ModuleMgr::RegisterCallbackFromLua(LuaRef table)
{
    m_table = std::move(table);
    m_missingSteps.clear();
    m_state = STATE_WORKING;
}

void ModuleMgr::AddModule(int id)
{
    if (!IsWorking())
        return WarnOfMissingTable(id);
    if (!m_enterQueue.contains(id) && !m_running.contains(id))
        m_startQueue.insert(id);
}

/// A scene's modules wait for a table that may never come.
void ModuleMgr::WarnOfMissingTable(int id)
{
    if (!std::exchange(m_isMissingTableNamed, true))
        Report::Warning("AddModule", "No module table is registered, so no module starts")
            .Detail("  module: %d", id)
            .Detail("  A script registers one with Kestrin.GetModuleMgr():RegisterCallback(modules).");
}

void ModuleMgr::RemoveModule(int id)
{
    if (m_running.contains(id))
        m_stopQueue.insert(id);
}

LuaRef ModuleMgr::GetLuaVariable(const std::string& name)
{
    // Raw, since scripts may guard their globals against reads of those that are missing.
    lua_State* const state = Engine::LuaState();
    luabridge::Push(state, name);
    lua_rawget(state, LUA_GLOBALSINDEX);
    LuaRef value = LuaRef::FromStack(state, -1);
    lua_pop(state, 1);
    return value;
}

/// The method's result, or nothing when the step has failed too often and is passed over.
template <class... Args>
std::optional<LuaRef> ModuleMgr::TakeStep(const char* step, int id, const Args&... args)
{
    std::optional<LuaRef> result;
    try
    {
        if (!HasStep(step))
        {
            if (m_missingSteps.insert(step).second)
                Report::Warning("Process", "Module table lacks the method; the step is passed over")
                    .Detail("  module: %d, method: %s", id, step);
            return result;
        }
        result = m_table.CallMethod(step, id, args...);
    }
    catch (const luabridge::LuaException&)
    {
        if (++m_failures[{id, step}] < MAX_ATTEMPTS)
            throw StepFailure();
        Report::Warning("Process", "Step keeps failing and is passed over").Detail("  module: %d, step: %s", id, step);
    }
    m_failures.erase({id, step});
    return result;
}

/// Whether calling the method would not call nil. Scripts may give the table a metatable that supplies its methods;
/// one whose lookup raises fails the step, as the method would.
bool ModuleMgr::HasStep(const char* step) const
{
    return !m_table.IsTable() || !m_table[step].IsNil();
}

void ModuleMgr::Process(float)
{
    if (m_state.Tick() != STATE_WORKING)
        return;

    try
    {
        if (!m_stopQueue.empty())
            StopReadyModules();
        else if (!m_startQueue.empty())
            AdvanceFirst(m_startQueue, "StartModule", m_enterQueue);
        else if (!m_enterQueue.empty() && m_isOnEnter)
            AdvanceFirst(m_enterQueue, "EnterModule", m_running);
    }
    catch (const StepFailure&)
    {}
}

void ModuleMgr::StopReadyModules()
{
    for (const int id : Ids(m_stopQueue))
    {
        const StopAnswer answer = AskToStop(id);
        if (answer.isReady)
        {
            TakeStep("StopModule", id);
            m_running.erase(id);
            m_stopQueue.erase(id);
            m_unansweredStops.erase(id);
            m_stopRefusals.erase(id);
            continue;
        }
        WatchStopRefusal(id);
        if (!answer.mayGoOn)
            return;
    }
}

/// Names a module that has held up its scene's change for long, once per stop.
void ModuleMgr::WatchStopRefusal(int id)
{
    const std::uint64_t now = Tezzo::TickCountManager::GetTickCount();
    std::uint64_t& since = m_stopRefusals.try_emplace(id, now).first->second;
    if (since == 0 || now - since < STOP_WARNING_MS)
        return;

    since = 0;
    const auto scenes = Dari::Instance() ? Dari::Instance()->GetCoreStrategy() : nullptr;
    Report::Warning("IsReadyToStop", "Module has not been ready to stop for 10 s; the scene change waits for it")
        .Detail("  module: %d, scene: %d, next scene: %d", id, scenes ? scenes->GetCurrentSceneId() : 0,
                scenes ? scenes->GetNextSceneId() : 0);
}

namespace
{

std::string DescribeAnswer(const LuaRef& answer)
{
    if (answer.IsNil())
        return "nil";
    if (answer.IsTable())
        return "a table that holds neither isReady nor a first element";
    return "a " + std::string(lua_typename(Engine::LuaState(), answer.GetType()));
}

} // namespace

ModuleMgr::StopAnswer ModuleMgr::AskToStop(int id)
{
    const auto answer = TakeStep("IsReadyToStop", id);
    if (!answer)
        return {.isReady = true, .mayGoOn = true};
    if (const auto read = ReadStopAnswer(*answer))
        return *read;

    if (m_unansweredStops.insert(id).second)
        Report::Warning("Process", "IsReadyToStop must answer {isReady, othersMayGoOn}, such as {true} or "
                                   "{isReady = true}; the module waits until it does")
            .Detail("  module: %d, answer: %s", id, DescribeAnswer(*answer));
    return {.isReady = false, .mayGoOn = true};
}

/// `{isReady, othersMayGoOn}`, each by its place or by its name; nothing for another shape. A metatable's lookup that
/// raises, which the Lua stack has told, reads as not ready.
std::optional<ModuleMgr::StopAnswer> ModuleMgr::ReadStopAnswer(const LuaRef& answer)
try
{
    const auto field = [&](int place, const char* name) {
        LuaRef value = answer[place];
        return value.IsNil() ? LuaRef(answer[name]) : value;
    };
    if (const LuaRef isReady = answer.IsTable() ? field(1, "isReady") : LuaRef(); !isReady.IsNil())
        return StopAnswer{.isReady = isReady.As<bool>(), .mayGoOn = field(2, "othersMayGoOn").As<bool>()};
    return std::nullopt;
}
catch (const luabridge::LuaException&)
{
    return StopAnswer{.isReady = false, .mayGoOn = true};
}

void ModuleMgr::AdvanceFirst(Ids& from, const char* step, Ids& to)
{
    const int id = *from.begin();
    TakeStep(step, id, m_sceneBundle);
    to.insert(from.extract(id));
}

} // namespace Kestrin
