#include <Tezzo/FileStream.h>

#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace Tezzo
{
namespace
{

constexpr int FILE_MODE = 0666; // Less the process's mask, as for any new file.

using std::ios;

/// The flags of `open` for the modes of a standard file stream, as `fopen` has them.
constexpr std::pair<ios::openmode, int> OPEN_FLAGS[] = {
    {ios::in, O_RDONLY},
    {ios::out, O_WRONLY | O_CREAT | O_TRUNC},
    {ios::out | ios::trunc, O_WRONLY | O_CREAT | O_TRUNC},
    {ios::app, O_WRONLY | O_CREAT | O_APPEND},
    {ios::out | ios::app, O_WRONLY | O_CREAT | O_APPEND},
    {ios::in | ios::out, O_RDWR},
    {ios::in | ios::out | ios::trunc, O_RDWR | O_CREAT | O_TRUNC},
    {ios::in | ios::app, O_RDWR | O_CREAT | O_APPEND},
    {ios::in | ios::out | ios::app, O_RDWR | O_CREAT | O_APPEND},
};

/// -1 for a mode that has none. The binary bit makes no difference here, and the end is sought apart.
int ToOpenFlags(ios::openmode mode)
{
    mode &= ~(ios::binary | ios::ate);
    for (const auto& [streamMode, flags] : OPEN_FLAGS)
        if (streamMode == mode)
            return flags;
    return -1;
}

} // namespace

void FileStream::Open(const std::string& name, std::ios::openmode mode)
{
    const int flags = ToOpenFlags(mode);
    const int descriptor = IsOpen() || flags < 0 ? -1 : open(name.c_str(), flags | O_CLOEXEC, FILE_MODE);
    if (descriptor < 0)
        return setstate(failbit);

    // The buffer owns the descriptor once it is open.
    auto buffer = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(descriptor, mode);
    if (!buffer->is_open())
    {
        close(descriptor);
        return setstate(failbit);
    }
    if ((mode & ate) && buffer->pubseekoff(0, end) == pos_type(off_type(-1)))
        return setstate(failbit);

    rdbuf(buffer.get());
    m_buffer = std::move(buffer);
}

void FileStream::Close()
{
    if (!m_buffer || !m_buffer->close())
        setstate(failbit);
}

} // namespace Tezzo
