#pragma once

#include <atomic>
#include <cstdint>

namespace Engine
{

/// Bytes that several writers share, so that together they never pass a bound: each takes what it is about to write,
/// and gives back what it has removed. Any thread.
class ByteAllowance
{
public:
    explicit ByteAllowance(std::uint64_t bytes) : m_left(bytes) {}

    /// Takes all the bytes, or none when fewer are left.
    bool Take(std::uint64_t bytes)
    {
        std::uint64_t left = m_left.load();
        do
        {
            if (bytes > left)
                return false;
        } while (!m_left.compare_exchange_weak(left, left - bytes));
        return true;
    }

    void Give(std::uint64_t bytes) { m_left += bytes; }
    std::uint64_t GetLeft() const { return m_left; }

private:
    std::atomic<std::uint64_t> m_left;
};

} // namespace Engine
