#pragma once

#include <atomic>
#include <cstdint>

namespace Tezzo
{

/// The base of objects owned through boost::intrusive_ptr. Any thread may add and release references.
class ReferenceCounted
{
public:
    ReferenceCounted(const ReferenceCounted&) = delete;
    ReferenceCounted& operator=(const ReferenceCounted&) = delete;
    virtual ~ReferenceCounted() = default;

    /// Called when the last reference is released.
    virtual void Dispose() { delete this; }

    friend void intrusive_ptr_add_ref(ReferenceCounted* object)
    {
        object->m_referenceCount.fetch_add(1, std::memory_order_relaxed);
    }

    friend void intrusive_ptr_release(ReferenceCounted* object)
    {
        if (object->m_referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            object->Dispose();
    }

    /// Whether another reference than the caller's holds it. Only a holder asks, so the answer false stays true until
    /// that holder copies its reference.
    bool IsShared() const { return m_referenceCount.load(std::memory_order_acquire) > 1; }

protected:
    ReferenceCounted() = default;

private:
    std::atomic<std::uint32_t> m_referenceCount = 0;
};

} // namespace Tezzo
