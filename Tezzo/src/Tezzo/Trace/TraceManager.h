#pragma once

#include <Tezzo/Singleton.h>
#include <Tezzo/Trace.h>

#include <list>
#include <set>

namespace Tezzo::Trace
{

struct ListenerEntry
{
    Listener* listener; ///< Null once removed during a delivery, until the delivery ends.
    Level minLevel;
};

struct OnceTag
{
    std::uint32_t line;
    std::string file;

    auto operator<=>(const OnceTag&) const = default;
};

/// The registered listeners. Every operation needs the trace lock, which outlives the manager, so that a thread that
/// still runs at exit either finishes its line first or finds the manager gone.
class TraceManager : public Singleton<TraceManager, LONGEVITY_DIAGNOSTICS>
{
public:
    /// The manager, or null from the moment that its destruction begins.
    static TraceManager* Find();

    TraceManager();
    ~TraceManager();

    void Write(Level level, const std::string& text);
    bool TestOnce(OnceTag tag);
    void ForgetOnceTags() { m_onceTags.clear(); }

    void AddListener(Listener* listener, Level minLevel);
    void RemoveListener(Listener* listener);
    void ChangeListenerMinLevel(Listener* listener, Level minLevel);
    DebuggerListener* GetDebuggerListener() { return &m_debuggerListener; }

private:
    static inline bool s_isGone = false;

    DebuggerListener m_debuggerListener;
    /// A listener may add or remove listeners while it hears, since the trace lock is recursive. So entries are
    /// erased only when no delivery walks the list, and a delivery reaches only those that were there when it began.
    std::list<ListenerEntry> m_entries;
    std::uint32_t m_deliveries = 0;
    bool m_hasRemoved = false;
    std::set<OnceTag> m_onceTags;
};

/// Forgets the source lines that `TestOnce` was asked about, for `Report::ForgetCausesInTests`.
void ForgetOnceTags();

} // namespace Tezzo::Trace
