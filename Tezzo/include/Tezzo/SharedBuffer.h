#pragma once

#include <Tezzo/ReferenceCounted.h>

#include <boost/smart_ptr/intrusive_ptr.hpp>

#include <cstddef>
#include <cstdint>

namespace Tezzo
{

/// The storage of a SharedBuffer. It is recycled through a process-wide pool, and not cleared on the way.
class SharedBufferChunk final : public ReferenceCounted
{
public:
    static constexpr std::size_t SIZE = 4096;

    static void* operator new(std::size_t size);
    static void operator delete(void* storage);

    /// How many chunks were ever taken from the system.
    static std::uint32_t GetNumAllocatedChunks();
    /// How many chunks wait in the pool at this moment.
    static std::size_t GetNumPooledChunks();

    std::uint8_t data[SIZE];
};

/// A handle on up to MAX_SIZE bytes, cheap to make and to drop. Copies share the bytes.
class SharedBuffer
{
public:
    static constexpr std::size_t MAX_SIZE = SharedBufferChunk::SIZE;

    /// The bytes are not initialised. Throws for a size over MAX_SIZE.
    explicit SharedBuffer(std::size_t size);
    SharedBuffer() : SharedBuffer(0) {}

    // There is no move: a buffer always holds a chunk.
    SharedBuffer(const SharedBuffer&) = default;
    SharedBuffer& operator=(const SharedBuffer&) = default;

    std::uint8_t* Data() { return m_chunk->data + m_begin; }
    const std::uint8_t* Data() const { return m_chunk->data + m_begin; }
    std::size_t Size() const { return m_end - m_begin; }

    /// Whether another buffer holds the same bytes.
    bool IsShared() const { return m_chunk->IsShared(); }

    /// The offsets in the chunk of the first byte, and of the one behind the last.
    std::size_t Begin() const { return m_begin; }
    std::size_t End() const { return m_end; }

private:
    boost::intrusive_ptr<SharedBufferChunk> m_chunk;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
};

} // namespace Tezzo
