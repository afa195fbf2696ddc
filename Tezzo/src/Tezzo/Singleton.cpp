#include <Tezzo/Singleton.h>

#include <algorithm>
#include <cstdlib>

namespace Tezzo::Detail
{

LifetimeTrackerArray* LifetimeTrackerArray::Instance()
{
    // Never destroyed: a static object's destructor may still be the first to use some singleton.
    static auto* const instance = new LifetimeTrackerArray;
    return instance;
}

void LifetimeTrackerArray::Add(std::unique_ptr<LifetimeTracker> tracker)
{
    {
        const std::lock_guard lock(m_mutex);
        const auto diesSooner = [&](const auto& other) { return other->GetLongevity() < tracker->GetLongevity(); };
        const auto position = std::ranges::find_if(m_trackers, diesSooner);
        m_trackers.insert(position, std::move(tracker));
    }
    std::atexit(AtExit);
}

std::unique_ptr<LifetimeTracker> LifetimeTrackerArray::TakeLast()
{
    const std::lock_guard lock(m_mutex);
    auto last = std::move(m_trackers.back());
    m_trackers.pop_back();
    return last;
}

void AtExit()
{
    LifetimeTrackerArray::Instance()->TakeLast().reset();
}

} // namespace Tezzo::Detail
