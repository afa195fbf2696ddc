#include <Tezzo/FileSystem.h>

#include <boost/filesystem/operations.hpp>

namespace Tezzo::FileSystem
{

namespace fs = boost::filesystem;

Path Path::CurrentDirectory()
{
    return fs::current_path().string();
}

Path Path::Combine(const Path& other) const
{
    return (fs::path(c_str()) / other.c_str()).string();
}

Path Path::AppendExtension(const std::string& extension) const
{
    return *this + (extension.starts_with('.') ? extension : '.' + extension);
}

std::string Path::GetExtension() const
{
    return fs::path(c_str()).extension().string();
}

bool Path::IsAbsolute() const
{
    return fs::path(c_str()).has_root_directory();
}

FileInfo::FileInfo(std::string path) : m_path(std::move(path)), m_exists(fs::exists(fs::status(m_path))) {}

} // namespace Tezzo::FileSystem
