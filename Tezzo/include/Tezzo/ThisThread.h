#pragma once

#include <cstdint>

/// Operations on the calling thread.
namespace Tezzo::ThisThread
{

/// Comparable with `Thread::GetThreadId`. The id of a thread that has ended may be given to a new one.
std::uint32_t GetCurrentThreadId();

std::uint32_t GetCurrentProcessId();

} // namespace Tezzo::ThisThread
