#include <Tezzo/SharedBuffer.h>

#include <Tezzo/Mutex.h>
#include <Tezzo/Report.h>
#include <Tezzo/Singleton.h>

#include <new>
#include <utility>

namespace Tezzo
{
namespace
{

/// Keeps the storage of the chunks that are not in use, until the process exits. Any thread may call it.
class SharedBufferChunkPool
{
public:
    /// Null once the process is exiting. Chunks then come from the system and go back to it.
    static SharedBufferChunkPool* Instance() { return Singleton<SharedBufferChunkPool, LONGEVITY_SERVICE>::Instance(); }

    ~SharedBufferChunkPool()
    {
        while (void* storage = TryPop())
            ::operator delete(storage);
    }

    void* Take()
    {
        if (void* storage = TryPop())
            return storage;

        void* storage = ::operator new(sizeof(SharedBufferChunk));
        ++m_allocatedCount;
        return storage;
    }

    void Return(void* storage)
    {
        const std::lock_guard lock(m_mutex);
        m_freeChunks = new (storage) FreeChunk{m_freeChunks};
        ++m_pooledCount;
    }

    std::uint32_t AllocatedCount() const { return m_allocatedCount; }
    std::size_t PooledCount() const { return m_pooledCount; }

private:
    /// Free storage holds its own link, in front of the data bytes: returning a chunk allocates nothing and cannot
    /// fail.
    struct FreeChunk
    {
        FreeChunk* next;
    };

    void* TryPop()
    {
        const std::lock_guard lock(m_mutex);
        if (!m_freeChunks)
            return nullptr;
        --m_pooledCount;
        return std::exchange(m_freeChunks, m_freeChunks->next);
    }

    SimpleMutex m_mutex;
    FreeChunk* m_freeChunks = nullptr;
    std::atomic<std::size_t> m_pooledCount = 0;
    std::atomic<std::uint32_t> m_allocatedCount = 0;
};

} // namespace

void* SharedBufferChunk::operator new(std::size_t size)
{
    auto* pool = SharedBufferChunkPool::Instance();
    return pool ? pool->Take() : ::operator new(size);
}

void SharedBufferChunk::operator delete(void* storage)
{
    if (auto* pool = SharedBufferChunkPool::Instance())
        pool->Return(storage);
    else
        ::operator delete(storage);
}

std::uint32_t SharedBufferChunk::GetNumAllocatedChunks()
{
    const auto* pool = SharedBufferChunkPool::Instance();
    return pool ? pool->AllocatedCount() : 0;
}

std::size_t SharedBufferChunk::GetNumPooledChunks()
{
    const auto* pool = SharedBufferChunkPool::Instance();
    return pool ? pool->PooledCount() : 0;
}

SharedBuffer::SharedBuffer(std::size_t size) : m_end(size)
{
    if (size > MAX_SIZE)
        Report::Fail("SharedBuffer", "Too large size")
            .Detail("  size: %u, maxSize: %u", size, MAX_SIZE)
            .Throw(Exception::INVALID_ARGUMENT);
    m_chunk = new SharedBufferChunk;
}

} // namespace Tezzo
