#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

namespace Tezzo
{

/// A handle on a reference-counted array of fixed size. Copies share the elements.
template <class T>
class SharedArray
{
public:
    using value_type = std::remove_const_t<T>;
    using const_iterator = const T*;

    SharedArray() : SharedArray(0) {}

    /// `size` value-initialized elements. Even an empty array has storage.
    explicit SharedArray(std::size_t size) : m_storage(std::make_shared<value_type[]>(size ? size : 1)), m_size(size) {}

    /// A read-only handle on the elements of `other`.
    template <class U>
    requires std::is_same_v<const U, T> SharedArray(const SharedArray<U>& other)
        : m_storage(other.m_storage), m_size(other.m_size)
    {}

    // Declared so that moving copies: a handle is never left without storage.
    SharedArray(const SharedArray&) = default;
    SharedArray& operator=(const SharedArray&) = default;

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T& operator[](std::size_t index) const { return begin()[index]; }
    T* begin() const { return m_storage.get(); }
    T* end() const { return begin() + m_size; }

private:
    template <class>
    friend class SharedArray;

    std::shared_ptr<T[]> m_storage;
    std::size_t m_size;
};

/// An immutable array, which any number of threads may walk without a lock.
template <class T>
using ConstSharedArray = SharedArray<const T>;

} // namespace Tezzo
