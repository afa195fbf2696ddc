/*
 * Adds the bytes allocated in glibc's arenas to those in separately mapped blocks.
 */
#pragma once

#include <cstddef>

#include <malloc.h>

inline std::size_t HeapInUse()
{
    const auto heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}
