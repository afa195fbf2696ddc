#pragma once

#include <Tezzo/Sprintf.h>

#include <atomic>
#include <cstdint>

namespace Tezzo
{

/// Counters that any thread may read and change. They start at 0; `++counter` gives the new value.
using InterlockedUint32 = std::atomic<std::uint32_t>;
using InterlockedUint64 = std::atomic<std::uint64_t>;

template <class CharT>
struct SprintfParameter<InterlockedUint32, CharT>
{
    std::uint32_t operator()(const InterlockedUint32& counter) { return counter; }
};

template <class CharT>
struct SprintfParameter<InterlockedUint64, CharT>
{
    std::uint64_t operator()(const InterlockedUint64& counter) { return counter; }
};

} // namespace Tezzo
