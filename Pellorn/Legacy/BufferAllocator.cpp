/*
 * Lends out a fixed number of buffers from a mutex-guarded free list and links them into chains.
 * Elements are allocated once and never grow in number, so a drained pool yields null. Chains take
 * no lock of their own.
 */
#include <Vek/Legacy/BufferAllocator.h>

#include <utility>

namespace VekLegacy
{

BufferAllocator::BufferAllocator(std::size_t count)
    : m_elements(std::make_unique_for_overwrite<BufferElem[]>(count)), m_free(count)
{
    for (std::size_t i = 0; i < count; ++i)
        m_free[i] = &m_elements[i];
}

BufferElem* BufferAllocator::Allocate()
{
    const std::lock_guard lock(m_mutex);
    if (m_free.empty())
        return nullptr;

    BufferElem* const element = m_free.back();
    m_free.pop_back();
    // Release leaves old links and positions in place, so they are reset here.
    element->next = nullptr;
    element->read = element->write = element->data;
    return element;
}

bool BufferAllocator::Release(BufferElem* element)
{
    if (!element)
        return false;

    const std::lock_guard lock(m_mutex);
    m_free.push_back(element);
    return true;
}

BufferElem* BufferChain::Extend(BufferAllocator& pool)
{
    BufferElem* const element = pool.Allocate();
    if (!element)
        return nullptr;

    (last ? last->next : first) = element;
    return last = element;
}

void BufferChain::ReleaseFirst(BufferAllocator& pool)
{
    // The chain must not be empty. The successor is read before the release, after which another
    // thread may reuse the element.
    pool.Release(std::exchange(first, first->next));
    if (!first)
        last = nullptr;
}

void BufferChain::ReleaseAll(BufferAllocator& pool)
{
    while (first)
        ReleaseFirst(pool);
}

} // namespace VekLegacy
