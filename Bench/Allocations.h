#pragma once

#include <cstdint>
#include <optional>

/// How many times this thread has called `operator new`, where the benchmarks count it: not under the sanitizers,
/// which bring their own.
std::optional<std::uint64_t> AllocationsOnThisThread();
