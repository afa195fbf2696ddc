#pragma once

#include <Tezzo/Mutex.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace VekLegacy
{

/// One pooled buffer of a connection. The bytes from `read` to `write` are waiting.
struct BufferElem
{
    /// What frames share, and so the largest frame that can be received.
    static constexpr std::size_t AREA_SIZE = 2560;

    /// The longest frame to be sent overhangs the area by its header.
    static constexpr std::size_t DATA_SIZE = 3072;

    std::size_t Size() const { return static_cast<std::size_t>(write - read); }
    std::size_t Room() const
    {
        return write < data + AREA_SIZE ? static_cast<std::size_t>(data + AREA_SIZE - write) : 0;
    }

    BufferElem* next;
    std::uint8_t* read;
    std::uint8_t* write;
    std::uint8_t data[DATA_SIZE];
};

/// A pool that never grows. Any thread.
class BufferAllocator
{
public:
    explicit BufferAllocator(std::size_t count);

    /// An empty element, or null when all are taken.
    BufferElem* Allocate();

    /// False for null.
    bool Release(BufferElem* element);

private:
    Tezzo::Mutex m_mutex;
    std::unique_ptr<BufferElem[]> m_elements;
    std::vector<BufferElem*> m_free;
};

/// A queue of elements that are on loan from a pool.
struct BufferChain
{
    /// Adds an empty element at the end. Null when the pool has none.
    BufferElem* Extend(BufferAllocator& pool);
    void ReleaseFirst(BufferAllocator& pool);
    void ReleaseAll(BufferAllocator& pool);

    BufferElem* first = nullptr;
    BufferElem* last = nullptr;
};

} // namespace VekLegacy
