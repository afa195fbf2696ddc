#pragma once

#include <Tezzo/Mutex.h>
#include <Tezzo/SharedArray.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>

namespace Tezzo
{

/// The cache behind a container's snapshots: built at most once after each change, on the first request.
/// Lock order: the container's lock, the build lock, the publish lock.
template <class T>
class SnapshotBuilder
{
public:
    /// Publishes a copy of the range, which has `count` elements, unless the snapshot is valid already.
    template <class Iterator>
    void BuildSnapshot(Iterator first, Iterator last, std::size_t count)
    {
        const std::lock_guard buildLock(m_buildMutex);
        if (m_valid)
            return;

        const SharedArray<T> array(count);
        std::copy(first, last, array.begin());
        Publish(array);
    }

    /// Invalidates the snapshot. Arrays that were handed out keep their elements.
    void Clear()
    {
        if (m_valid)
            Publish(std::nullopt);
    }

    /// The published array, or none while the snapshot is invalid.
    std::optional<ConstSharedArray<T>> TryGet() const
    {
        if (!m_valid)
            return std::nullopt;

        const std::lock_guard lock(m_publishMutex);
        return m_array;
    }

private:
    /// The replaced array leaves with the parameter, so no element is destroyed under the publish lock.
    void Publish(std::optional<ConstSharedArray<T>> array)
    {
        const std::lock_guard lock(m_publishMutex);
        m_array.swap(array);
        m_valid = m_array.has_value();
    }

    std::atomic<bool> m_valid = false;
    std::optional<ConstSharedArray<T>> m_array;
    SimpleMutex m_buildMutex;
    mutable SimpleMutex m_publishMutex;
};

} // namespace Tezzo
