#pragma once

#include <Engine/Immortal.h>
#include <Engine/Signal.h>

#include <map>

namespace Engine
{

class RefCounted;

/// Calls functions once per frame with the frame's time in seconds, in the order they were scheduled. One that is
/// scheduled during a pass first runs in the next. GL thread only.
class Scheduler : public Immortal<Scheduler>
{
public:
    /// Calls `tick` until the target is unscheduled or destroyed, in place of the target's earlier function.
    /// The target is not retained.
    void Schedule(const RefCounted& target, std::function<void(float)> tick);
    void Unschedule(const RefCounted& target);
    bool IsScheduled(const RefCounted& target) const;

    /// Calls `tick` until it returns false.
    void ScheduleWhile(std::function<bool(float)> tick);

    void RunPass(float seconds) const { m_ticks.Emit(seconds); }
    void Reset();

private:
    void Remove(const void* key);

    Signal<float> m_ticks;
    std::map<const void*, Listener> m_listeners;
};

} // namespace Engine
