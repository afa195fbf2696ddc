#include <Tezzo/Logger.h>

#include <Tezzo/DateTime.h>
#include <Tezzo/File.h>
#include <Tezzo/Singleton.h>

#include <optional>
#include <unordered_map>

namespace Tezzo
{

/// One open log file.
class LoggerImpl
{
public:
    explicit LoggerImpl(const std::string& name) : m_file(MakeFileName(name), File::MODE_WRITE_TEXT) {}

    void Write(const std::string& text)
    {
        const std::lock_guard lock(m_mutex);
        m_file.WriteLine(Sprintf("[%s] %s", DateTime::Now().Format("%H:%M:%S"), text));
    }

private:
    static std::string MakeFileName(const std::string& name)
    {
        const auto stamp = DateTime::Now().Format("_%y%m%d-%H%M%S");
        const auto last = name.find_last_of("./");
        if (last == std::string::npos || name[last] == '/')
            return name + stamp + ".log";
        return name.substr(0, last) + stamp + name.substr(last);
    }

    OutputFile m_file;
    Mutex m_mutex;
};

/// Knows the open logs and which handle follows which name. A handle's log is set only under its lock.
class LoggerManager : public Singleton<LoggerManager, LONGEVITY_CLIENT>
{
public:
    void Register(Logger* logger)
    {
        const std::lock_guard lock(m_mutex);
        m_entries.try_emplace(logger);
    }

    void Unregister(Logger* logger)
    {
        const std::lock_guard lock(m_mutex);
        m_entries.erase(logger);
    }

    void OpenLogger(Logger* logger, const std::string& name)
    {
        const std::lock_guard lock(m_mutex);
        if (!m_logs.contains(name))
        {
            const auto log = std::make_shared<LoggerImpl>(name);
            m_logs.emplace(name, log);
            EnableAllLinkedLoggers(name, log);
        }
        LinkLogger(logger, name);
    }

    void LinkLogger(Logger* logger, const std::string& name)
    {
        const std::lock_guard lock(m_mutex);
        m_entries[logger].name = name;
        const auto log = m_logs.find(name);
        logger->Relink(log != m_logs.end() ? log->second : nullptr);
    }

private:
    struct LoggerEntry
    {
        std::optional<std::string> name;
    };

    void EnableAllLinkedLoggers(const std::string& name, const std::shared_ptr<LoggerImpl>& log)
    {
        for (const auto& [logger, entry] : m_entries)
            if (entry.name == name)
                logger->Relink(log);
    }

    Mutex m_mutex;
    std::unordered_map<Logger*, LoggerEntry> m_entries;
    std::unordered_map<std::string, std::shared_ptr<LoggerImpl>> m_logs;
};

Logger::Logger()
{
    if (auto* manager = LoggerManager::Instance())
        manager->Register(this);
}

Logger::Logger(const std::string& name) : Logger()
{
    OpenFile(name);
}

Logger::~Logger()
{
    if (auto* manager = LoggerManager::Instance())
        manager->Unregister(this);
}

void Logger::OpenFile(const std::string& name)
{
    if (auto* manager = LoggerManager::Instance())
        manager->OpenLogger(this, name);
}

void Logger::Link(const std::string& name)
{
    if (auto* manager = LoggerManager::Instance())
        manager->LinkLogger(this, name);
}

void Logger::Write(const std::string& text) const
{
    if (!IsEnabled())
        return;
    if (const auto log = GetLog())
        log->Write(text);
}

void Logger::Relink(std::shared_ptr<LoggerImpl> log)
{
    const std::lock_guard lock(m_mutex);
    m_isEnabled = log != nullptr;
    m_log = std::move(log);
}

std::shared_ptr<LoggerImpl> Logger::GetLog() const
{
    const std::lock_guard lock(m_mutex);
    return m_log;
}

} // namespace Tezzo
