/*
 * Replaces the plain global allocation operators so that each `operator new` call adds one to a
 * counter of the calling thread.
 */
#include "Allocations.h"

#include <cstdlib>
#include <new>

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

namespace
{

thread_local std::uint64_t t_allocations = 0;

} // namespace

void* operator new(std::size_t size)
{
    ++t_allocations;
    // malloc(0) may return null, which would pass for exhausted memory here, so an empty request
    // takes one byte.
    if (void* storage = std::malloc(size == 0 ? 1 : size))
        return storage;
    throw std::bad_alloc();
}

void operator delete(void* storage) noexcept
{
    std::free(storage);
}

void operator delete(void* storage, std::size_t) noexcept
{
    std::free(storage);
}

std::optional<std::uint64_t> AllocationsOnThisThread()
{
    return t_allocations;
}

#else

std::optional<std::uint64_t> AllocationsOnThisThread()
{
    return std::nullopt;
}

#endif
