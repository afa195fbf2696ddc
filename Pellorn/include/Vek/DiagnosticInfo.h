#pragma once

#include <cstdint>
#include <vector>

namespace Vek
{

/// Measurements that concern one joined game.
struct DiagnosticInfo
{
    std::uint32_t kind = 0;
    std::uint32_t gameIndex = 0;
    std::vector<std::uint64_t> values;
};

} // namespace Vek
