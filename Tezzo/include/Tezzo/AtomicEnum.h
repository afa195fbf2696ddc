#pragma once

#include <Tezzo/Mutex.h>
#include <Tezzo/Sprintf.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace Tezzo
{

/// An enumeration value for any thread. Writers take its lock; readers do not.
template <class Enum, class MutexT = Mutex>
class AtomicEnum
{
public:
    explicit AtomicEnum(Enum value) : m_value(value) {}

    operator Enum() const { return m_value; }

    AtomicEnum& operator=(Enum value)
    {
        const std::lock_guard lock(m_mutex);
        m_value = value;
        return *this;
    }

    /// Stores `value` if the current value is `expected`, and tells whether it did.
    bool CompareExchange(Enum expected, Enum value)
    {
        const std::lock_guard lock(m_mutex);
        return m_value.compare_exchange_strong(expected, value);
    }

    /// Held around a test and an assignment that must be one step.
    MutexT& GetMutex() const { return m_mutex; }

private:
    mutable MutexT m_mutex;
    std::atomic<Enum> m_value;
};

/// Prints unsigned, unlike a bare enumeration.
template <class Enum, class MutexT, class CharT>
struct SprintfParameter<AtomicEnum<Enum, MutexT>, CharT>
{
    std::uint32_t operator()(const AtomicEnum<Enum, MutexT>& value) { return static_cast<std::uint32_t>(Enum{value}); }
};

} // namespace Tezzo
