#pragma once

#include <Tezzo/ExceptionCatcher.h>
#include <Tezzo/Mutex.h>

#include <algorithm>
#include <deque>
#include <optional>

namespace Kestrin
{

/// Items that any thread hands to the GL thread, which takes a few in each frame so that a burst stalls none.
template <class Item>
class FrameQueue
{
public:
    static constexpr std::size_t ITEMS_PER_FRAME = 5;

    void Push(Item item)
    {
        const std::lock_guard lock(m_mutex);
        m_items.push_back(std::move(item));
    }

    /// Hands this frame's items to `handle`, oldest first and with no lock held. Those pushed meanwhile wait for
    /// another frame. What `handle` throws is traced, and the next item follows.
    template <class Handler>
    void RunBatch(const Handler& handle, std::size_t limit = ITEMS_PER_FRAME)
    {
        for (std::size_t count = std::min(Size(), limit); count > 0; --count)
            if (auto item = Pop())
                Tezzo::RunGuarded(handle, *item);
    }

    std::size_t Size() const
    {
        const std::lock_guard lock(m_mutex);
        return m_items.size();
    }

    void Clear()
    {
        std::deque<Item> dropped; // Destroyed after the lock is released.
        const std::lock_guard lock(m_mutex);
        m_items.swap(dropped);
    }

private:
    std::optional<Item> Pop()
    {
        const std::lock_guard lock(m_mutex);
        if (m_items.empty())
            return std::nullopt;

        std::optional<Item> item(std::move(m_items.front()));
        m_items.pop_front();
        return item;
    }

    mutable Tezzo::SimpleMutex m_mutex;
    std::deque<Item> m_items;
};

} // namespace Kestrin
