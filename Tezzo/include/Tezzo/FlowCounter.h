#pragma once

#include <Tezzo/Mutex.h>

#include <cstdint>
#include <limits>
#include <mutex>
#include <utility>

namespace Tezzo
{

/// A traffic counter that is read as "how much since the last reading". Any thread may use it.
template <class Count = std::uint64_t, class Moment = std::int32_t>
class BasicFlowCounter
{
public:
    void Add(Count amount)
    {
        const std::lock_guard lock(m_mutex);
        m_total += amount;
    }

    /// The amount added since the last call, saturated at the largest `Moment`.
    Moment TakeMoment()
    {
        const std::lock_guard lock(m_mutex);
        const Count delta = m_total - std::exchange(m_lastTotal, m_total);
        return std::in_range<Moment>(delta) ? static_cast<Moment>(delta) : std::numeric_limits<Moment>::max();
    }

private:
    SimpleMutex m_mutex;
    Count m_total = 0;
    Count m_lastTotal = 0;
};

} // namespace Tezzo
