#pragma once

#include <Tezzo/Enumerator.h>
#include <Tezzo/Trace.h>
#include <Tezzo/TraceTextFile.h>

#include <list>
#include <memory>

namespace Tezzo::Trace
{

class StdoutListener : public Listener
{
public:
    void Write(Level level, const std::string& text) override;
};

/// Writes to a `TextFile`, which it opens with the first message that reaches the opening level. The few messages
/// before that one are written too, to show what led to it.
class TextFileListener : public Listener
{
public:
    /// `flags` are those of `TextFile`.
    TextFileListener(const std::string& fileName, unsigned flags, Level openLevel);

    void Write(Level level, const std::string& text) override;

    /// Refused, with a warning, once the file is open.
    void ChangeFileName(const std::string& fileName);

private:
    TextFile m_file;
};

/// Keeps the messages in memory until they are read.
class BufferQueueListener : public Listener
{
public:
    void Write(Level level, const std::string& text) override;

    /// Takes all messages out, oldest first.
    ConstEnumerator<std::string> ReadMessages();

private:
    std::list<std::string> m_messages;
};

/// Owns a listener, which may be null, and keeps it registered. One thread at a time.
class ListenerHolder
{
public:
    ListenerHolder(Listener* listener, Level minLevel);
    ~ListenerHolder();

    /// Registers the listener again after `Fin`.
    void Init();

    /// Unregisters the listener but keeps it.
    void Fin();

    void Reset(Listener* listener, Level minLevel);

private:
    std::unique_ptr<Listener> m_listener;
    Level m_minLevel;
    bool m_isRegistered = false;
};

} // namespace Tezzo::Trace
