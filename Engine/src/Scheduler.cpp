#include <Engine/Scheduler.h>

#include <utility>

namespace Engine
{

void Scheduler::Schedule(const RefCounted& target, std::function<void(float)> tick)
{
    Remove(&target);
    m_listeners.emplace(&target, m_ticks.Listen(std::move(tick)));
}

void Scheduler::Unschedule(const RefCounted& target)
{
    Remove(&target);
}

bool Scheduler::IsScheduled(const RefCounted& target) const
{
    return m_listeners.contains(&target);
}

void Scheduler::ScheduleWhile(std::function<bool(float)> tick)
{
    const auto shared = std::make_shared<std::function<bool(float)>>(std::move(tick));
    m_listeners.emplace(shared.get(), m_ticks.Listen([this, shared](float seconds) {
        if (!(*shared)(seconds))
            Remove(shared.get());
    }));
}

// A function's captures may unschedule others as they die, so functions are destroyed outside the map.

void Scheduler::Remove(const void* key)
{
    const auto removed = m_listeners.extract(key);
}

void Scheduler::Reset()
{
    const auto removed = std::exchange(m_listeners, {});
}

} // namespace Engine
