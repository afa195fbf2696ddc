#pragma once

#include <Tezzo/Trace.h>

#include <cstdint>
#include <optional>
#include <string>

namespace Host
{

struct HostOptions
{
    std::string root;
    std::string writable;
    std::optional<std::uint64_t> frames;
    bool fast = false;
    bool java = false;
    Tezzo::Trace::Level trace = Tezzo::Trace::LEVEL_WARNING; ///< LEVEL_SILENT shows nothing.
};

struct PackOptions
{
    std::string source;
    std::string output;
    bool plain = false;
};

// Both end the process where there is nothing to run: with status 0 after the help, and 2 after a line on a mistake.
HostOptions ReadHostOptions(int argc, char** argv);
PackOptions ReadPackOptions(int argc, char** argv);

} // namespace Host
