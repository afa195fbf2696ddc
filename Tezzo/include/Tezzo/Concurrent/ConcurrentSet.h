#pragma once

#include <Tezzo/Concurrent/ConcurrentContainer.h>

#include <set>

namespace Tezzo::Detail
{

/// A set that any thread may use.
template <class Set, class MutexT = Mutex>
class ConcurrentBasicSet : public ConcurrentContainer<Set, MutexT, typename Set::value_type>
{
public:
    /// True exactly once for each distinct value.
    bool Insert(const typename Set::value_type& value)
    {
        const std::lock_guard lock(this->m_mutex);
        const bool inserted = this->m_container.insert(value).second;
        if (inserted)
            this->OnChanged();
        return inserted;
    }
};

} // namespace Tezzo::Detail
