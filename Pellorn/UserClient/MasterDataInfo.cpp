/*
 * Keeps the state of a chat's master: ready, busy, muted or loud. `WhisperCounter` detects bursts,
 * and `MasterDataInfo::IsLoud` adds a deadline of its own to the counter's.
 */
#include <Vek/MasterDataInfo.h>

namespace Vek
{

void WhisperCounter::Count()
{
    const std::lock_guard lock(m_mutex);
    m_times.push_back(ChatClock::Now());
    if (m_times.size() > COUNT_LIMIT)
        m_times.pop_front();
    if (IsInBurst())
        m_loudDeadline = ChatClock::Now() + LOUD_DURATION;
}

bool WhisperCounter::IsLoud() const
{
    const std::lock_guard lock(m_mutex);
    return !HasPassed(m_loudDeadline) || IsInBurst();
}

bool WhisperCounter::IsInBurst() const
{
    // The list holds the latest COUNT_LIMIT times at most, so a full list with a recent front
    // means they all fall within WINDOW. Callers hold `m_mutex`.
    return m_times.size() >= COUNT_LIMIT && ChatClock::Now() < m_times.front() + WINDOW;
}

void MasterDataInfo::GotMaster(const std::wstring& name)
{
    Set(m_masterName, name);
    m_state = STATE_READY;
}

void MasterDataInfo::SetBusy(const std::wstring& message)
{
    Set(m_busyMessage, message);
    m_state = STATE_BUSY;
}

void MasterDataInfo::SetMute(ExpiredTime deadline)
{
    const std::lock_guard lock(m_mutex);
    m_isMuted = true;
    m_muteDeadline = deadline;
}

void MasterDataInfo::ResetMute()
{
    const std::lock_guard lock(m_mutex);
    // The old deadline may stay, as `IsMute` tests the flag first.
    m_isMuted = false;
    m_mutedBy.clear();
}

bool MasterDataInfo::IsMute() const
{
    const std::lock_guard lock(m_mutex);
    return m_isMuted && !HasPassed(m_muteDeadline);
}

bool MasterDataInfo::IsLoud()
{
    const std::lock_guard lock(m_mutex);
    if (!HasPassed(m_loudDeadline))
        return true;
    if (!m_counter.IsLoud())
        return false;
    // A query that finds the counter loud starts a new LOUD_DURATION, so this state can outlast
    // the counter's.
    m_loudDeadline = ChatClock::Now() + LOUD_DURATION;
    return true;
}

} // namespace Vek
