/*
 * Writes trace text to a file that may open late. Until Open is called, AddToQueue keeps the
 * latest messages with their arrival times; Open then writes the header and empties the queue, and
 * Write appends from there on. No lock is taken here: TextFileListener calls in under its own
 * mutex.
 */
#include <Tezzo/TraceTextFile.h>

#include <Tezzo/Exception.h>
#include <Tezzo/FileSystem.h>

#include <boost/tokenizer.hpp>

namespace Tezzo::Trace
{
namespace
{

constexpr std::size_t QUEUE_CAPACITY = 16;
constexpr std::size_t HEADER_WIDTH = 79;

} // namespace

std::string TextFile::MakeStandardHeader()
{
    return std::string(HEADER_WIDTH, '=') + '\n';
}

std::string TextFile::MakeHeaderLine(const std::string& text)
{
    // Padded or cut to 77 characters, so that the closing " *" brings the line to the 79 of the
    // standard header. A text of 3 characters gets 72 spaces; one above 75 loses its end.
    std::string line = "* " + text;
    line.resize(HEADER_WIDTH - 2, ' ');
    return line + " *";
}

TextFile::TextFile(std::string fileName, unsigned flags, Level openLevel)
    : m_fileName(std::move(fileName)), m_openLevel(openLevel), m_hasTimestamps(flags & FLAG_TIMESTAMP)
{}

void TextFile::Open()
{
    // A relative name is resolved against the directory that is current at opening, not at
    // construction.
    const FileSystem::FileInfo file(FileSystem::Path::CurrentDirectory().Combine(m_fileName));
    m_file.Open(file.GetPath(), std::ios::out);
    TEZZO_CHECK(!m_file.fail());

    m_file << MakeStandardHeader() << std::endl;
    WriteQueue();
}

void TextFile::WriteQueue()
{
    if (m_queue.size() == QUEUE_CAPACITY)
        m_file << "\n(messages more than " << QUEUE_CAPACITY << " are ignored)\n" << std::endl;

    // Each message leaves the queue as it is written, so that a failure leaves only the rest.
    while (!m_queue.empty())
    {
        // Moved into locals first, because pop_front destroys the element.
        const auto [text, time] = std::move(m_queue.front());
        m_queue.pop_front();
        // Queued text is stamped with the time it arrived, not the time the file opened.
        m_hasTimestamps ? WriteWithTimestamp(text, time) : Write(text);
    }
}

void TextFile::AddToQueue(const std::string& text)
{
    // The oldest message gives way: a 17th pushes out the first.
    if (m_queue.size() == QUEUE_CAPACITY)
        m_queue.pop_front();
    m_queue.push_back({text, DateTime::Now()});
}

void TextFile::Write(const std::string& text)
{
    if (m_hasTimestamps)
        WriteWithTimestamp(text, DateTime::Now());
    else
        m_file << text << std::endl;
    TEZZO_CHECK(!m_file.fail());
}

void TextFile::WriteWithTimestamp(const std::string& text, const DateTime& time)
{
    // The date formatter is not used here: it has a lock of its own, and is gone at exit before the trace.
    const std::chrono::hh_mm_ss clock(std::chrono::microseconds(time.TimeOfDay().Count()));
    // Fractions of a second are dropped: 7 h 5 min 9.5 s gives "[07:05:09] ".
    const auto stamp =
        Sprintf("[%02d:%02d:%02d] ", clock.hours().count(), clock.minutes().count(), clock.seconds().count());

    using Splitter = boost::char_separator<char>;
    // Newlines come back as tokens of their own, so a stamp goes before each piece of text between
    // them. "a\nb" gives three tokens, of which the middle one writes just a line end.
    for (const auto& token : boost::tokenizer<Splitter>(text, Splitter("", "\n")))
        m_file << (token == "\n" ? "" : stamp + token) << std::endl;
}

} // namespace Tezzo::Trace
