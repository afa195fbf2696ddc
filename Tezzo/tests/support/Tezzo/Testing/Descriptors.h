#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>

namespace Tezzo::Testing
{

/// The descriptor flags (`F_GETFD`) of each descriptor of this process that is open on the file.
inline std::vector<int> DescriptorFlagsOf(const std::string& path)
{
    const auto file = std::filesystem::canonical(path);
    std::vector<int> flags;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        if (std::error_code error; std::filesystem::read_symlink(entry.path(), error) == file)
            flags.push_back(fcntl(std::stoi(entry.path().filename()), F_GETFD));
    return flags;
}

} // namespace Tezzo::Testing
