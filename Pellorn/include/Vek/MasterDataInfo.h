#pragma once

#include <Tezzo/Mutex.h>
#include <Vek/ChatRecords.h>
#include <Vek/ExpiredTime.h>

#include <deque>
#include <optional>

namespace Vek
{

/// How long a user who whispered too often counts as loud.
inline constexpr std::chrono::milliseconds LOUD_DURATION{60000};

/// Notices a burst of whispers. Any thread.
class WhisperCounter
{
public:
    /// Counts a whisper that is sent now.
    void Count();
    bool IsLoud() const;

private:
    static constexpr std::size_t COUNT_LIMIT = 15;
    static constexpr std::chrono::milliseconds WINDOW{5000};

    bool IsInBurst() const;

    mutable Tezzo::Mutex m_mutex;
    std::deque<ExpiredTime> m_times;
    ExpiredTime m_loudDeadline;
};

/// The local chatter's state: the game master who attends to them, and whether they may speak. Any thread.
class MasterDataInfo
{
public:
    enum State
    {
        STATE_NONE = 0,
        STATE_REQUESTED = 1,
        STATE_READY = 2,
        STATE_BUSY = 3,
    };

    void RequestMaster() { m_state = STATE_REQUESTED; }
    void GotMaster(const std::wstring& name);
    void ReleaseMaster() { m_state = STATE_NONE; }
    std::wstring GetMasterName() const { return Get(m_masterName); }
    bool IsReady() const { return m_state >= STATE_READY; }

    void SetBusy(const std::wstring& message);
    void ResetBusy() { m_state = STATE_READY; }
    std::wstring GetBusyMessage() const { return Get(m_busyMessage); }
    bool IsBusy() const { return m_state == STATE_BUSY; }
    State GetState() const { return m_state; }

    void SetMute(ExpiredTime deadline);
    void ResetMute();
    bool IsMute() const;
    ExpiredTime GetMuteExpiredTime() const { return Get(m_muteDeadline); }
    void SetMuteBy(const std::wstring& name) { Set(m_mutedBy, name); }
    std::wstring GetMuteBy() const { return Get(m_mutedBy); }
    void SetMuteMessage(const ThemeChat& message) { Set(m_muteMessage, message); }
    ThemeChat GetMuteMessage() const { return Get(m_muteMessage); }

    void SetLoud(ExpiredTime deadline) { Set(m_loudDeadline, deadline); }
    void ResetLoud() { SetLoud({}); }

    /// A burst that the counter reports makes the user loud from now on.
    bool IsLoud();
    WhisperCounter& GetCounter() { return m_counter; }

    void Attach(const std::string& themeName) { Set(m_themeName, themeName); }
    void Detach() { Set(m_themeName, std::nullopt); }
    std::string GetThemeName() const { return Get(m_themeName).value_or(""); }
    bool IsAttached() const { return Get(m_themeName).has_value(); }

private:
    template <class T>
    T Get(const T& member) const
    {
        const std::lock_guard lock(m_mutex);
        return member;
    }

    template <class T, class Value>
    void Set(T& member, const Value& value)
    {
        const std::lock_guard lock(m_mutex);
        member = value;
    }

    std::atomic<State> m_state = STATE_NONE;
    WhisperCounter m_counter;

    mutable Tezzo::Mutex m_mutex;
    std::wstring m_masterName;
    std::wstring m_busyMessage;
    std::optional<std::string> m_themeName;
    bool m_isMuted = false;
    ExpiredTime m_muteDeadline = ChatClock::Now();
    std::wstring m_mutedBy;
    ThemeChat m_muteMessage;
    ExpiredTime m_loudDeadline;
};

} // namespace Vek
