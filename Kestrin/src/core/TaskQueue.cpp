#include <Kestrin/core/TaskQueue.h>

#include <Kestrin/core/FindComp.h>

namespace Kestrin
{

void TaskQueue::Process(float)
{
    m_tasks.RunBatch([](const Task& task) {
        if (task)
            task();
    });
}

void PostTask(TaskQueue::Task task)
{
    if (const auto queue = FindComp<TaskQueue>())
        queue->PushTask(std::move(task));
}

} // namespace Kestrin
