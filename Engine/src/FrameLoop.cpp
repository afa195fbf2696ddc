/*
 * Runs a frame in a fixed order: scheduled calls, tasks queued by `RunOnGlThread`, the change of
 * scene, and last the release of kept objects. Only the task queue has a lock.
 */
#include <Engine/FrameLoop.h>

#include <Engine/Scheduler.h>
#include <Engine/Stage.h>
#include <Tezzo/ExceptionCatcher.h>

namespace Engine
{

void FrameLoop::RunFrame()
{
    if (!m_animating)
        return;

    const auto now = Tezzo::Clock::Steady();
    // After a stop or a reset there is no last frame, so the elapsed time is 0 and not the length
    // of the pause.
    const std::chrono::duration<float> elapsed = now - std::exchange(m_lastFrame, now).value_or(now);
    RunFrame(elapsed.count());
}

void FrameLoop::RunFrame(float seconds)
{
    if (!m_animating)
        return;

    Scheduler::Instance().RunPass(seconds);
    // The queue is emptied under the lock but run outside it, so a task may queue another, which
    // then waits for the next frame.
    for (const auto& task : TakeTasks())
        Tezzo::RunGuarded(task);
    Stage::Instance().SwitchToWaitingScene();
    ReleaseKept();
}

void FrameLoop::RunOnGlThread(std::function<void()> task)
{
    const std::lock_guard lock(m_tasksMutex);
    m_tasks.push_back(std::move(task));
}

void FrameLoop::StopAnimation()
{
    m_animating = false;
    m_lastFrame.reset();
}

void FrameLoop::Reset()
{
    TakeTasks();
    ReleaseKept();
    m_lastFrame.reset();
    m_exitCode.reset();
    m_frameInterval = DEFAULT_FRAME_INTERVAL;
    m_animating = true;
}

FrameLoop::Tasks FrameLoop::TakeTasks()
{
    const std::lock_guard lock(m_tasksMutex);
    return std::exchange(m_tasks, {});
}

void FrameLoop::ReleaseKept()
{
    // A dying object may hand over further ones.
    while (!m_kept.empty())
        std::exchange(m_kept, {}).clear();
}

} // namespace Engine
