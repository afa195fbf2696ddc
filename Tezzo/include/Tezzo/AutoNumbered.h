#pragma once

#include <atomic>
#include <cstdint>

namespace Tezzo
{

/// Base that numbers the objects of type `T` consecutively, whatever threads create them. A copy gets its own number.
template <class T, std::uint32_t First = 1>
class AutoNumbered
{
public:
    std::uint32_t GetNumber() const { return m_number; }

protected:
    AutoNumbered() = default;
    AutoNumbered(const AutoNumbered&) {}
    ~AutoNumbered() = default;

private:
    static inline std::atomic<std::uint32_t> s_next = First;

    const std::uint32_t m_number = s_next.fetch_add(1, std::memory_order_relaxed);
};

} // namespace Tezzo
