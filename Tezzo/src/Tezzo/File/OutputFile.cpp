#include <Tezzo/File.h>

#include <Tezzo/Exception.h>
#include <Tezzo/Unicode.h>

namespace Tezzo
{

void OutputFile::Open(const std::string& name, Mode mode)
{
    switch (mode)
    {
    case MODE_WRITE_TEXT:
        return OpenStream(name, std::ios::out);
    case MODE_WRITE_BINARY:
        return OpenStream(name, std::ios::out | std::ios::binary);
    case MODE_APPEND_TEXT:
        return OpenStream(name, std::ios::out | std::ios::app);
    default:
        throw Exception("Open", Exception::NOT_REACHED);
    }
}

void OutputFile::Open(const std::wstring& name, Mode mode)
{
    Open(NarrowString(name), mode);
}

void OutputFile::Write(const void* data, std::uint32_t size)
{
    m_file.write(static_cast<const char*>(data), size);
    ReportIfFailed("Write");
}

void OutputFile::WriteText(const std::string& text)
{
    m_file << text;
    CheckStream("WriteText");
}

void OutputFile::WriteLine(const std::string& text)
{
    m_file << text << std::endl;
    CheckStream("WriteLine");
}

void OutputFile::Flush()
{
    m_file.flush();
    CheckStream("Flush");
}

void OutputFile::SeekForward(std::uint32_t count)
{
    m_file.seekp(count, std::ios::cur);
    CheckStream("SeekForward");
}

std::uint32_t OutputFile::Tell() const
{
    const auto position = m_file.tellp();
    CheckStream("Tell");
    return static_cast<std::uint32_t>(position);
}

} // namespace Tezzo
