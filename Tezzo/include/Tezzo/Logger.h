#pragma once

#include <Tezzo/Mutex.h>
#include <Tezzo/Sprintf.h>

#include <atomic>
#include <memory>
#include <string>

namespace Tezzo
{

class LoggerImpl;

/// A handle on a named log file. All handles of a name share one file, which stays open until exit; a handle does
/// nothing until someone opens the log of its name. Any thread.
class Logger
{
public:
    Logger();
    explicit Logger(const std::string& name);
    ~Logger();

    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    /// Opens the log unless it is open. "net" is written to "net_240305-070809.log", "net.txt" to "net_<stamp>.txt".
    void OpenFile(const std::string& name);

    /// Follows the log of this name from now on, or from when it is opened.
    void Link(const std::string& name);

    /// Test this before building a line: `Write` formats its arguments either way.
    bool IsEnabled() const { return m_isEnabled; }

    void Write(const std::string& text) const;

    template <class... Args>
    requires(sizeof...(Args) > 0) void Write(const char* format, const Args&... args) const
    {
        Write(Sprintf(format, args...));
    }

private:
    friend class LoggerManager;

    void Relink(std::shared_ptr<LoggerImpl> log);
    std::shared_ptr<LoggerImpl> GetLog() const;

    std::atomic<bool> m_isEnabled = false;
    mutable SimpleMutex m_mutex;
    std::shared_ptr<LoggerImpl> m_log;
};

} // namespace Tezzo
