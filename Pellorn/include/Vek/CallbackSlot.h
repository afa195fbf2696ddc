#pragma once

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Vek
{

/// A pointer to the app's callbacks that the app can take back safely. Several threads may call through it at once,
/// and no lock is held while they do.
template <class Callbacks>
class CallbackSlot
{
public:
    explicit CallbackSlot(Callbacks* callbacks = nullptr) : m_callbacks(callbacks) {}

    /// Does nothing while the slot is empty.
    template <class Method, class... Args>
    void Call(Method method, Args&&... args)
    {
        if (const Visit visit(*this); visit.callbacks)
            std::invoke(method, *visit.callbacks, std::forward<Args>(args)...);
    }

    /// Affects the calls that have not begun.
    void Set(Callbacks* callbacks)
    {
        const std::lock_guard lock(m_mutex);
        m_callbacks = callbacks;
    }

    /// Empties the slot and waits for the calls on other threads. Then the callbacks may be destroyed.
    void Detach()
    {
        std::unique_lock lock(m_mutex);
        m_callbacks = nullptr;
        m_visitEnded.wait(lock, [this] {
            return std::ranges::count(m_visitors, std::this_thread::get_id()) == std::ssize(m_visitors);
        });
    }

private:
    struct Visit
    {
        explicit Visit(CallbackSlot& slot) : slot(slot)
        {
            const std::lock_guard lock(slot.m_mutex);
            slot.m_visitors.push_back(std::this_thread::get_id());
            callbacks = slot.m_callbacks;
        }

        ~Visit()
        {
            const std::lock_guard lock(slot.m_mutex);
            slot.m_visitors.erase(std::ranges::find(slot.m_visitors, std::this_thread::get_id()));
            slot.m_visitEnded.notify_all();
        }

        CallbackSlot& slot;
        Callbacks* callbacks;
    };

    std::mutex m_mutex;
    std::condition_variable m_visitEnded;
    Callbacks* m_callbacks;
    std::vector<std::thread::id> m_visitors;
};

} // namespace Vek
