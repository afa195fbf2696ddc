#pragma once

#include <Engine/Immortal.h>
#include <Engine/RefCounted.h>
#include <Tezzo/Clock.h>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace Engine
{

/// Runs the frames. The thread that calls `RunFrame` is the GL thread; pacing is up to it.
/// Only `RunOnGlThread` may be called from other threads.
class FrameLoop : public Immortal<FrameLoop>
{
public:
    /// One frame: the scheduler's pass, the handed-over tasks, a waiting scene switch, then the deferred releases.
    /// Nothing happens while the animation is stopped.
    void RunFrame();
    /// The same with a given frame time, in place of the time since the last frame.
    void RunFrame(float seconds);

    /// Queues a task for a coming frame. Tasks run first in, first out, and are destroyed on the GL thread.
    void RunOnGlThread(std::function<void()> task);

    void KeepToFrameEnd(Retained<RefCounted> object) { m_kept.push_back(std::move(object)); }

    void StopAnimation();
    /// The time spent stopped is not counted into the next frame.
    void StartAnimation() { m_animating = true; }
    bool IsAnimating() const { return m_animating; }

    /// The seconds from one frame to the next that the GL thread should aim for.
    void SetFrameInterval(float seconds) { m_frameInterval = seconds; }
    float GetFrameInterval() const { return m_frameInterval; }

    /// Asks whoever runs the frames to stop after this one. The first code stands.
    void Quit(int exitCode) { m_exitCode = m_exitCode.value_or(exitCode); }
    std::optional<int> GetExitCode() const { return m_exitCode; }

    /// Drops the waiting tasks, makes the deferred releases and restores the defaults.
    void Reset();

private:
    using Tasks = std::vector<std::function<void()>>;

    static constexpr float DEFAULT_FRAME_INTERVAL = 1.0f / 30;

    Tasks TakeTasks();
    void ReleaseKept();

    std::mutex m_tasksMutex;
    Tasks m_tasks;
    std::vector<Retained<RefCounted>> m_kept;
    std::optional<Tezzo::Clock::Duration> m_lastFrame;
    std::optional<int> m_exitCode;
    float m_frameInterval = DEFAULT_FRAME_INTERVAL;
    bool m_animating = true;
};

} // namespace Engine
