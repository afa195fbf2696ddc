#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace Tezzo::Testing
{

/// An empty folder of its own, removed with all that it holds.
class TempFolder
{
public:
    TempFolder() : m_path(std::filesystem::temp_directory_path() / "kestrin-XXXXXX")
    {
        if (!mkdtemp(m_path.data()))
            throw std::system_error(errno, std::generic_category(), m_path);
        m_path += '/';
    }

    TempFolder(const TempFolder&) = delete;

    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    /// The path of an entry; without a name, the folder's own, ending in "/".
    std::string Path(const std::string& name = {}) const { return m_path + name; }

    bool Has(const std::string& name) const { return std::filesystem::exists(Path(name)); }

    /// Writes a file, with the folders on its way, and returns its path.
    std::string Write(const std::string& name, std::string_view bytes) const
    {
        std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }

    /// Empty when there is no such file.
    std::string Read(const std::string& name) const
    {
        std::ostringstream bytes;
        bytes << std::ifstream(Path(name), std::ios::binary).rdbuf();
        return bytes.str();
    }

private:
    std::string m_path;
};

} // namespace Tezzo::Testing
