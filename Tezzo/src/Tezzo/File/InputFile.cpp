#include <Tezzo/File.h>

#include <Tezzo/Exception.h>
#include <Tezzo/Unicode.h>

namespace Tezzo
{

void InputFile::Open(const std::string& name, Mode mode)
{
    switch (mode)
    {
    case MODE_READ_TEXT:
        return OpenStream(name, std::ios::in);
    case MODE_READ_BINARY:
        return OpenStream(name, std::ios::in | std::ios::binary);
    default:
        throw Exception("Open", Exception::NOT_REACHED);
    }
}

void InputFile::Open(const std::wstring& name, Mode mode)
{
    Open(NarrowString(name), mode);
}

void InputFile::Read(void* data, std::uint32_t size)
{
    m_file.read(static_cast<char*>(data), size);
    ReportIfFailed("Read");
}

std::string InputFile::ReadLine(char delimiter)
{
    std::string line;
    std::getline(m_file, line, delimiter);

    // Finding nothing left is no failure.
    if (m_file.eof())
        m_file.clear(std::ios::eofbit);
    ReportIfFailed("ReadLine");
    return line;
}

void InputFile::SeekForward(std::uint32_t count)
{
    m_file.seekg(count, std::ios::cur);
    CheckStream("SeekForward");
}

std::uint32_t InputFile::Tell() const
{
    const auto position = m_file.tellg();
    CheckStream("Tell");
    return static_cast<std::uint32_t>(position);
}

} // namespace Tezzo
