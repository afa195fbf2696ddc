/*
 * Keeps the list of listeners and passes trace text to those whose minimum level it reaches.
 * Callers hold the trace lock; since a listener may call back in on the same thread, removal
 * during a delivery just blanks the entry, and the outermost Write erases it. Registered listeners
 * are deleted here at exit.
 */
#include "TraceManager.h"

#include <algorithm>
#include <iostream>
#include <utility>

namespace Tezzo::Trace
{

TraceManager* TraceManager::Find()
{
    // The flag is tested first, so that Instance is not touched once destruction has begun.
    return s_isGone ? nullptr : Instance();
}

TraceManager::TraceManager()
{
    AddListener(&m_debuggerListener, DebuggerListener::GetDefaultMinLevel());
}

TraceManager::~TraceManager()
{
    const std::lock_guard lock(*GetMutex());
    s_isGone = true;
    // The debugger listener is a member, so it must not be deleted.
    for (const auto& entry : m_entries)
        if (entry.listener != &m_debuggerListener)
            delete entry.listener;
}

void TraceManager::Write(Level level, const std::string& text)
{
    ++m_deliveries;
    auto entry = m_entries.begin();
    // The count is fixed at the start, and push_back on a std::list leaves the iterator valid.
    for (auto count = m_entries.size(); count > 0; --count, ++entry)
    {
        try
        {
            if (entry->listener && level >= entry->minLevel)
                entry->listener->Write(level, text);
        }
        catch (...)
        {
            // The failed listener stays registered but muted; ChangeListenerMinLevel can lower its
            // level again.
            entry->minLevel = LEVEL_SILENT;
            std::cout << "[FATAL ERROR] A trace listener failed when writing and disabled";
        }
    }

    // A nested Write brings the counter back to 1, not 0, so the flag survives until the outer
    // walk is over.
    if (--m_deliveries == 0 && std::exchange(m_hasRemoved, false))
        std::erase_if(m_entries, [](const ListenerEntry& removed) { return removed.listener == nullptr; });
}

bool TraceManager::TestOnce(OnceTag tag)
{
    return m_onceTags.insert(std::move(tag)).second;
}

void TraceManager::AddListener(Listener* listener, Level minLevel)
{
    m_entries.push_back({listener, minLevel});
}

void TraceManager::RemoveListener(Listener* listener)
{
    const auto entry = std::ranges::find(m_entries, listener, &ListenerEntry::listener);
    // A null argument would match an entry already blanked by an earlier removal, so it is
    // refused.
    if (entry == m_entries.end() || listener == nullptr)
        std::cout << "[FATAL ERROR] Want to remove a trace listener but not found";
    else if (m_deliveries == 0)
        m_entries.erase(entry);
    else
    {
        entry->listener = nullptr;
        m_hasRemoved = true;
    }
}

void TraceManager::ChangeListenerMinLevel(Listener* listener, Level minLevel)
{
    const auto entry = std::ranges::find(m_entries, listener, &ListenerEntry::listener);
    if (entry != m_entries.end() && listener != nullptr)
        entry->minLevel = minLevel;
}

} // namespace Tezzo::Trace
