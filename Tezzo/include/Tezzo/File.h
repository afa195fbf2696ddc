#pragma once

#include <Tezzo/FileStream.h>

#include <cstdint>
#include <source_location>
#include <string>

namespace Tezzo
{

/// What input and output files share: every failure throws, and once one operation has failed all do, until the next
/// `Open`. A file belongs to one thread at a time.
class File
{
public:
    enum Mode
    {
        MODE_READ_TEXT = 5,
        MODE_WRITE_TEXT = 6,
        MODE_READ_BINARY = 9,
        MODE_WRITE_BINARY = 10,
        MODE_APPEND_TEXT = 22,
    };

    virtual ~File() = default;

    /// Closes the file even when it throws.
    void Close();

protected:
    using Where = std::source_location;

    File() = default;

    void OpenStream(const std::string& name, std::ios::openmode mode);
    void CloseQuietly(const char* destructor) noexcept;

    void CheckStream(const char* function, Where where = Where::current()) const;
    void ReportIfFailed(const char* function, Where where = Where::current()) const;

    mutable FileStream m_file;

private:
    std::wstring m_fileName;
};

class OutputFile : public File
{
public:
    OutputFile() = default;
    OutputFile(const std::string& name, Mode mode) { Open(name, mode); }
    OutputFile(const std::wstring& name, Mode mode) { Open(name, mode); }
    ~OutputFile() override { CloseQuietly("~OutputFile"); }

    void Open(const std::string& name, Mode mode);
    void Open(const std::wstring& name, Mode mode);

    void Write(const void* data, std::uint32_t size);
    void WriteText(const std::string& text);

    /// Adds a line feed and flushes.
    void WriteLine(const std::string& text);

    void Flush();
    void SeekForward(std::uint32_t count);
    std::uint32_t Tell() const;
};

class InputFile : public File
{
public:
    InputFile(const std::string& name, Mode mode) { Open(name, mode); }
    InputFile(const std::wstring& name, Mode mode) { Open(name, mode); }
    ~InputFile() override { CloseQuietly("~InputFile"); }

    void Open(const std::string& name, Mode mode);
    void Open(const std::wstring& name, Mode mode);

    /// Fewer than `size` bytes left is a failure.
    void Read(void* data, std::uint32_t size);

    /// Gives an empty text at the end of the file; `IsEndOfFile` tells that from an empty line.
    std::string ReadLine(char delimiter = '\n');

    void SeekForward(std::uint32_t count);
    std::uint32_t Tell() const;
    bool IsEndOfFile() const { return m_file.eof(); }
};

} // namespace Tezzo
