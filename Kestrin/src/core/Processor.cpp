#include <Kestrin/core/Processor.h>

#include <Engine/Scheduler.h>
#include <Kestrin/core/Script.h>
#include <Tezzo/ExceptionCatcher.h>

#include <algorithm>

namespace Kestrin
{

template <class Pointer>
void Processor::Lane<Pointer>::Add(int id, Pointer processor)
{
    if (!processor)
        return;
    m_toAdd.try_emplace(id, std::move(processor));
    m_toRemove.erase(id);
}

template <class Pointer>
void Processor::Lane<Pointer>::Remove(int id, const IProcess* processor)
{
    m_toRemove.try_emplace(id, processor);
    m_toAdd.erase(id);
}

template <class Pointer>
void Processor::Lane<Pointer>::Tick(float seconds)
{
    std::erase_if(m_live, [this](const auto& live) {
        const auto removal = m_toRemove.find(live.first);
        return removal != m_toRemove.end() && removal->second == std::to_address(live.second);
    });
    m_live.insert(m_toAdd.begin(), m_toAdd.end());

    for (const auto& [id, processor] : m_live)
        if (!m_toRemove.contains(id))
            Tezzo::RunGuarded(&IProcess::Process, processor, seconds);
}

Processor::~Processor()
{
    Stop();
    Clear();
}

void Processor::AddProcessor(int id, std::shared_ptr<IProcess> processor)
{
    const std::lock_guard lock(m_mutex);
    m_shared.Add(id, std::move(processor));
}

void Processor::RemoveProcessor(int id, const std::shared_ptr<IProcess>& processor)
{
    const std::lock_guard lock(m_mutex);
    m_shared.Remove(id, processor.get());
}

void Processor::AddSingletonProcessor(int id, IProcess* processor)
{
    const std::lock_guard lock(m_mutex);
    m_unowned.Add(id, processor);
}

void Processor::RemoveSingletonProcessor(int id, IProcess* processor)
{
    const std::lock_guard lock(m_mutex);
    m_unowned.Remove(id, processor);
}

void Processor::AddProcessorModule(int id, const luabridge::LuaRef& table)
{
    const std::lock_guard lock(m_mutex);
    m_modulesToAdd.try_emplace(id, table);
    if (const auto removal = std::ranges::find(m_moduleRemovals, id); removal != m_moduleRemovals.end())
        m_moduleRemovals.erase(removal);
}

void Processor::RemoveProcessorModule(int id)
{
    const std::lock_guard lock(m_mutex);
    m_moduleRemovals.push_back(id);
    m_modulesToAdd.erase(id);
}

void Processor::Start()
{
    if (!std::exchange(m_isRunning, true))
        Engine::Scheduler::Instance().Schedule(*this, [this](float seconds) { OnTick(seconds); });
}

void Processor::Stop()
{
    if (std::exchange(m_isRunning, false))
        Engine::Scheduler::Instance().Unschedule(*this);
}

void Processor::Clear()
{
    // A dying processor may call back, so it dies outside the lanes.
    const auto released = std::exchange(m_shared, {});
    m_unowned = {};
    m_modules.clear();
    m_modulesToAdd.clear();
    m_moduleRemovals.clear();
    m_isRunning = false;
}

void Processor::OnTick(float seconds)
{
    const std::lock_guard lock(m_mutex);
    m_shared.Tick(seconds);
    m_unowned.Tick(seconds);
    TickModules(seconds);
}

void Processor::TickModules(float seconds)
{
    for (const int id : m_moduleRemovals)
        m_modules.erase(id);
    m_modules.insert(m_modulesToAdd.begin(), m_modulesToAdd.end());

    for (const auto& module : m_modules)
        RunScriptCall([&] { module.second.CallMethod("Process", seconds); });
}

} // namespace Kestrin
