#pragma once

#include <ext/stdio_filebuf.h>

#include <iostream>
#include <memory>
#include <string>

namespace Tezzo
{

/// A file stream like `std::fstream`, but whose descriptor is closed on exec, so that no program the process starts
/// holds its files open. One thread at a time.
class FileStream : public std::iostream
{
public:
    FileStream() : std::iostream(nullptr) {}
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    /// Takes the modes of `std::fstream`. A failure, or a stream that is open already, sets the fail bit; a success
    /// clears the state.
    void Open(const std::string& name, std::ios::openmode mode);

    /// Flushes and closes; a failure sets the fail bit.
    void Close();

    bool IsOpen() const { return m_buffer && m_buffer->is_open(); }

private:
    std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> m_buffer;
};

} // namespace Tezzo
