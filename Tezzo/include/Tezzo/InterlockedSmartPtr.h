#pragma once

#include <Tezzo/Mutex.h>

#include <functional>
#include <mutex>
#include <utility>

namespace Tezzo
{

/// A slot for a shared or intrusive pointer that any thread may read and replace.
///
/// The lock guards the slot, never the object. A replaced object is released after unlocking, so its destructor may
/// use the slot.
template <class Pointer, class MutexT = SpinMutex>
class InterlockedSmartPtr
{
public:
    InterlockedSmartPtr() = default;
    explicit InterlockedSmartPtr(Pointer pointer) : m_pointer(std::move(pointer)) {}
    InterlockedSmartPtr(const InterlockedSmartPtr& other) : m_pointer(other.Load()) {}

    InterlockedSmartPtr& operator=(const InterlockedSmartPtr& other)
    {
        if (this != &other)
            Exchange(other.Load());
        return *this;
    }

    InterlockedSmartPtr& operator=(Pointer pointer)
    {
        Exchange(std::move(pointer));
        return *this;
    }

    /// A counted copy, which keeps the object alive whatever happens to the slot.
    Pointer Load() const
    {
        const std::lock_guard lock(m_mutex);
        return m_pointer;
    }

    /// Stores `pointer` and returns what the slot held.
    Pointer Exchange(Pointer pointer)
    {
        const std::lock_guard lock(m_mutex);
        m_pointer.swap(pointer);
        return pointer;
    }

    void Reset() { Exchange(Pointer()); }

    /// Takes ownership of `object`.
    template <class T>
    void Reset(T* object)
    {
        Exchange(Pointer(object));
    }

    /// Calls a member function of the object, if there is one, with no lock held.
    template <class Method>
    void CallIfExists(Method method) const
    {
        if (const Pointer pointer = Load())
            std::invoke(method, *pointer);
    }

private:
    mutable MutexT m_mutex;
    Pointer m_pointer;
};

} // namespace Tezzo
