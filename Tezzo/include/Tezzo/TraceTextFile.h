#pragma once

#include <Tezzo/DateTime.h>
#include <Tezzo/FileStream.h>
#include <Tezzo/Trace.h>

#include <deque>

namespace Tezzo::Trace
{

/// The file behind a `TextFileListener`, whose lock guards it. Until it is opened it queues the newest messages.
class TextFile
{
public:
    enum Flags : unsigned
    {
        FLAG_TIMESTAMP = 1,    ///< Each line begins with the time of day.
        FLAG_OPEN_AT_ONCE = 2, ///< The listener opens the file when it is made.
    };

    static std::string MakeStandardHeader();

    /// The text in a frame as wide as the header.
    static std::string MakeHeaderLine(const std::string& text);

    /// The name is taken relative to the directory that is current when the file opens.
    TextFile(std::string fileName, unsigned flags, Level openLevel);

    /// Creates the file and writes the header and the queue. A failure leaves the queue for another try.
    void Open();

    void AddToQueue(const std::string& text);
    void Write(const std::string& text);
    void WriteWithTimestamp(const std::string& text, const DateTime& time);

    bool IsOpen() const { return m_file.IsOpen(); }
    Level GetOpenLevel() const { return m_openLevel; }
    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& fileName) { m_fileName = fileName; }

private:
    struct MessageEntry
    {
        std::string text;
        DateTime time;
    };

    void WriteQueue();

    FileStream m_file;
    std::string m_fileName;
    Level m_openLevel;
    bool m_hasTimestamps;
    std::deque<MessageEntry> m_queue;
};

} // namespace Tezzo::Trace
