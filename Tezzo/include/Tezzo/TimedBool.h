#pragma once

#include <Tezzo/TickCountManager.h>

#include <cstdint>
#include <optional>

namespace Tezzo
{

/// A start mark that tells how long ago it was set. For one thread at a time.
class TimedBool
{
public:
    void Start() { m_startTick = TickCountManager::GetTickCount(); }

    /// Milliseconds since the latest `Start`; 0 before the first.
    std::uint64_t TicksSinceStart() const { return m_startTick ? TickCountManager::GetTickCount() - *m_startTick : 0; }

private:
    std::optional<std::uint64_t> m_startTick;
};

} // namespace Tezzo
