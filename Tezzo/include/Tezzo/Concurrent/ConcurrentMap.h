#pragma once

#include <Tezzo/Concurrent/ConcurrentContainer.h>

#include <cstddef>
#include <functional>
#include <iterator>
#include <map>

namespace Tezzo
{

/// Adapts a map's iterator so that it yields the value half of each entry.
template <class Iterator>
class SecondIterator
{
public:
    using iterator_category = std::input_iterator_tag;
    using difference_type = std::ptrdiff_t;
    using value_type = typename std::iter_value_t<Iterator>::second_type;
    using reference = const value_type&;
    using pointer = const value_type*;

    explicit SecondIterator(Iterator position) : m_position(position) {}

    reference operator*() const { return m_position->second; }
    bool operator==(const SecondIterator&) const = default;

    SecondIterator& operator++()
    {
        ++m_position;
        return *this;
    }

private:
    Iterator m_position;
};

/// Reads a map's entries in place. The map stays locked for the view's life.
template <class Map, class MutexT = Mutex>
class SharedLockedAssociative
{
public:
    SharedLockedAssociative(MutexT& mutex, const Map& map) : m_lock(mutex), m_map(map) {}

    /// The entry of `key`, or `end()`.
    template <class Key>
    typename Map::const_iterator Find(const Key& key) const
    {
        return m_map.find(typename Map::key_type(key));
    }

    auto begin() const { return m_map.begin(); }
    auto end() const { return m_map.end(); }
    const Map& operator*() const { return m_map; }
    const Map* operator->() const { return &m_map; }

private:
    std::lock_guard<MutexT> m_lock;
    const Map& m_map;
};

/// Changes a map's entries in place. The map stays locked for the view's life.
template <class Map, class MutexT = Mutex>
class UniqueLockedAssociative
{
public:
    UniqueLockedAssociative(MutexT& mutex, Map& map) : m_lock(mutex), m_map(map) {}

    /// Calls a member function on the object that each value points to.
    template <class Method>
    void ForeachValue(Method method) const
    {
        for (auto& entry : m_map)
            std::invoke(method, *entry.second);
    }

    Map& operator*() const { return m_map; }
    Map* operator->() const { return &m_map; }

private:
    std::lock_guard<MutexT> m_lock;
    Map& m_map;
};

namespace Detail
{

/// An ordered or unordered map that any thread may use. Values are copied in and out.
template <class Map, class MutexT = Mutex>
class ConcurrentBasicMap : public ConcurrentContainer<Map, MutexT, typename Map::mapped_type>
{
public:
    using Key = typename Map::key_type;
    using Value = typename Map::mapped_type;

    class UniqueLockedMap : public UniqueLockedAssociative<Map, MutexT>
    {
    public:
        explicit UniqueLockedMap(ConcurrentBasicMap& owner)
            : UniqueLockedAssociative<Map, MutexT>(owner.m_mutex, owner.m_container), m_owner(owner)
        {}

        ~UniqueLockedMap() { m_owner.OnChanged(); }

    private:
        ConcurrentBasicMap& m_owner;
    };

    /// True when it inserted. A key that is present keeps its value.
    bool Insert(const Key& key, const Value& value)
    {
        const std::lock_guard lock(this->m_mutex);
        const bool inserted = this->m_container.try_emplace(key, value).second;
        if (inserted)
            this->OnChanged();
        return inserted;
    }

    /// True when it inserted, false when it updated.
    bool InsertOrUpdate(const Key& key, const Value& value)
    {
        return LockUnique()->insert_or_assign(key, value).second;
    }

    /// Copies the value out. False, with `out` untouched, when the key is absent.
    bool Find(const Key& key, Value& out) const
    {
        const auto entries = LockShared();
        const auto found = entries->find(key);
        if (found == entries.end())
            return false;

        out = found->second;
        return true;
    }

    /// Tells whether the key was present.
    bool Erase(const Key& key)
    {
        typename Map::node_type removed; // Destroyed last: the value's destructor finds the map whole and unlocked.
        const std::lock_guard lock(this->m_mutex);
        removed = this->m_container.extract(key);
        if (removed)
            this->OnChanged();
        return !removed.empty();
    }

    /// All values, in the map's order, as of one moment. Walk this to call out with no lock held.
    ConstSharedArray<Value> GetValuesSnapshot() const
    {
        return this->template TakeSnapshot<SecondIterator<typename Map::const_iterator>>();
    }

    SharedLockedAssociative<Map, MutexT> LockShared() const { return {this->m_mutex, this->m_container}; }
    UniqueLockedMap LockUnique() { return UniqueLockedMap(*this); }
};

} // namespace Detail

template <class Key, class Value, class MutexT = Mutex>
using ConcurrentMap = Detail::ConcurrentBasicMap<std::map<Key, Value>, MutexT>;

} // namespace Tezzo
