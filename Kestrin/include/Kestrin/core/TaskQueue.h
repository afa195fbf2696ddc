#pragma once

#include <Kestrin/core/Component.h>
#include <Kestrin/core/utils/FrameQueue.h>

#include <functional>

namespace Kestrin
{

/// Runs other threads' work on the GL thread: in order, five tasks per frame. Those left at shutdown never run.
class TaskQueue : public IProcess, public Component<CompId::TASK_QUEUE>
{
public:
    using Task = std::function<void()>;

    /// Any thread.
    void PushTask(Task task) { m_tasks.Push(std::move(task)); }

    void Process(float seconds) override;

private:
    FrameQueue<Task> m_tasks;
};

/// Pushes the task to the live queue, and drops it when there is none. Any thread.
void PostTask(TaskQueue::Task task);

} // namespace Kestrin
