/*
 * Sends trace text to standard output, to a file or to a buffer in memory, each listener under its
 * own mutex, which is taken after the trace lock during a delivery. ListenerHolder ties a
 * listener's registration to its own lifetime and settles with the manager who deletes the
 * listener.
 */
#include <Tezzo/TraceListeners.h>

#include "TraceManager.h"

#include <iostream>

namespace Tezzo::Trace
{

void StdoutListener::Write(Level, const std::string& text)
{
    const std::lock_guard lock(m_mutex);
    std::cout << text << std::endl;
}

TextFileListener::TextFileListener(const std::string& fileName, unsigned flags, Level openLevel)
    : m_file(fileName, flags, openLevel)
{
    if (flags & TextFile::FLAG_OPEN_AT_ONCE)
        m_file.Open();
}

void TextFileListener::Write(Level level, const std::string& text)
{
    const std::lock_guard lock(m_mutex);
    if (!m_file.IsOpen())
    {
        // Text below the open level waits in the queue. The first text to reach that level opens
        // the file, which writes the queue before this text, so the order is kept.
        if (level < m_file.GetOpenLevel())
            return m_file.AddToQueue(text);
        m_file.Open();
    }
    m_file.Write(text);
}

void TextFileListener::ChangeFileName(const std::string& fileName)
{
    Mutex::UniqueLock lock(m_mutex);
    if (!m_file.IsOpen())
        return m_file.SetFileName(fileName);

    // A delivery takes the trace lock first and this mutex second. Warning with the mutex still
    // held would take them the other way round and could deadlock.
    lock.unlock();
    WriteWarning("Cannot change trace file name, current: %s, to-change: %s", m_file.GetFileName(), fileName);
}

void BufferQueueListener::Write(Level, const std::string& text)
{
    const std::lock_guard lock(m_mutex);
    m_messages.push_back(text);
}

ConstEnumerator<std::string> BufferQueueListener::ReadMessages()
{
    const std::lock_guard lock(m_mutex);
    // The exchange leaves an empty buffer behind, so a message is handed out once.
    return Enumerate(std::exchange(m_messages, {}));
}

ListenerHolder::ListenerHolder(Listener* listener, Level minLevel) : m_listener(listener), m_minLevel(minLevel)
{
    Init();
}

ListenerHolder::~ListenerHolder()
{
    Fin();
}

void ListenerHolder::Init()
{
    // Held from the lookup to the registration, so that the manager cannot go away in between.
    const std::lock_guard lock(*GetMutex());
    auto* manager = TraceManager::Find();
    if (!m_listener || !manager)
        return;

    manager->AddListener(m_listener.get(), m_minLevel);
    m_isRegistered = true;
}

void ListenerHolder::Fin()
{
    if (!m_listener)
        return;

    const std::lock_guard lock(*GetMutex());
    // A listener that never got registered is unknown to the manager, so it stays owned here and
    // is deleted with the holder.
    if (auto* manager = TraceManager::Find())
        manager->RemoveListener(m_listener.get());
    else if (m_isRegistered)
        std::ignore = m_listener.release(); // The manager deleted it at exit.
    m_isRegistered = false;
}

void ListenerHolder::Reset(Listener* listener, Level minLevel)
{
    // Compared before Fin, which may release the pointer. Resetting to the pointer already held
    // would delete the listener that is about to be registered again.
    const bool isSame = listener == m_listener.get();
    Fin();
    if (!isSame)
        m_listener.reset(listener);
    m_minLevel = minLevel;
    Init();
}

} // namespace Tezzo::Trace
