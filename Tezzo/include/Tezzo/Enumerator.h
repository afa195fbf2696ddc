#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace Tezzo
{

/// Hands a sequence to a caller who walks it at its own pace: `while (items.MoveNext()) Use(items.Current());`.
/// An enumerator belongs to one thread at a time.
template <class T, class Reference>
class IEnumeratorBase
{
public:
    virtual ~IEnumeratorBase() = default;

    virtual std::unique_ptr<IEnumeratorBase> Clone() const = 0;
    virtual bool IsEmpty() const = 0;

    /// Whether it stands on the first element.
    virtual bool IsAtBegin() const = 0;

    /// Goes back to before the first element, where a new enumerator stands.
    virtual void Reset() = 0;

    /// Steps onto the next element; false when there is none.
    virtual bool MoveNext() = 0;

    /// Defined only after a `MoveNext` that returned true.
    virtual Reference Current() const = 0;
};

template <class T>
using IEnumerator = IEnumeratorBase<T, T&>;

template <class T>
using IConstEnumerator = IEnumeratorBase<T, const T&>;

/// Walks a range that it does not own.
template <class Iterator, class T = std::iter_value_t<Iterator>>
class IteratorEnumerator final : public IEnumerator<T>
{
public:
    IteratorEnumerator(Iterator first, Iterator last) : m_first(first), m_last(last), m_current(first) {}

    /// Stands where `model` stands, in another range of the same length.
    IteratorEnumerator(Iterator first, Iterator last, const IteratorEnumerator& model)
        : m_first(first), m_last(last), m_current(std::next(first, std::distance(model.m_first, model.m_current))),
          m_positioned(model.m_positioned)
    {}

    std::unique_ptr<IEnumerator<T>> Clone() const override { return std::make_unique<IteratorEnumerator>(*this); }
    bool IsEmpty() const override { return m_first == m_last; }
    bool IsAtBegin() const override { return m_positioned && m_current == m_first; }
    T& Current() const override { return *m_current; }

    void Reset() override
    {
        m_current = m_first;
        m_positioned = false;
    }

    bool MoveNext() override
    {
        if (m_positioned)
            ++m_current;
        m_positioned = m_current != m_last;
        return m_positioned;
    }

private:
    Iterator m_first;
    Iterator m_last;
    Iterator m_current;
    bool m_positioned = false;
};

/// Walks a container that it owns. A clone walks a copy of its own.
template <class Container, class Iterator = typename Container::iterator>
class ContainerEnumerator final : public IEnumerator<typename Container::value_type>
{
public:
    using Element = typename Container::value_type;

    explicit ContainerEnumerator(Container container = {}) : m_container(std::move(container)) {}
    explicit ContainerEnumerator(std::size_t size) : m_container(size) {}

    ContainerEnumerator(const ContainerEnumerator& other)
        : m_container(other.m_container), m_walker(m_container.begin(), m_container.end(), other.m_walker)
    {}

    ContainerEnumerator& operator=(const ContainerEnumerator&) = delete;

    /// Call `Reset` after adding or removing elements.
    Container& GetContainer() { return m_container; }

    std::unique_ptr<IEnumerator<Element>> Clone() const override
    {
        return std::make_unique<ContainerEnumerator>(*this);
    }

    bool IsEmpty() const override { return m_walker.IsEmpty(); }
    bool IsAtBegin() const override { return m_walker.IsAtBegin(); }
    void Reset() override { m_walker = {m_container.begin(), m_container.end()}; }
    bool MoveNext() override { return m_walker.MoveNext(); }
    Element& Current() const override { return m_walker.Current(); }

private:
    Container m_container;
    IteratorEnumerator<Iterator> m_walker{m_container.begin(), m_container.end()};
};

/// Builds an enumerator over a vector: fill the elements by index, then `Release` it.
template <class T>
class VectorEnumerator
{
public:
    explicit VectorEnumerator(std::size_t size)
        : m_enumerator(std::make_unique<ContainerEnumerator<std::vector<T>>>(size))
    {}

    T& operator[](std::size_t index) { return m_enumerator->GetContainer()[index]; }
    std::unique_ptr<IEnumerator<T>> Release() { return std::move(m_enumerator); }

private:
    std::unique_ptr<ContainerEnumerator<std::vector<T>>> m_enumerator;
};

/// Shared ownership of an enumerator, with its operations. Copies share one position.
template <class Interface>
class EnumeratorBase
{
public:
    explicit EnumeratorBase(std::shared_ptr<Interface> enumerator) : m_enumerator(std::move(enumerator)) {}

    auto Clone() const { return m_enumerator->Clone(); }
    bool IsEmpty() const { return m_enumerator->IsEmpty(); }
    bool IsAtBegin() const { return m_enumerator->IsAtBegin(); }
    void Reset() { m_enumerator->Reset(); }
    bool MoveNext() { return m_enumerator->MoveNext(); }
    decltype(auto) Current() const { return m_enumerator->Current(); }

private:
    std::shared_ptr<Interface> m_enumerator;
};

/// The read-only handle in which enumerators are handed out. Its copies and its clones share one position.
template <class T>
class ConstEnumerator : public EnumeratorBase<IConstEnumerator<T>>
{
public:
    explicit ConstEnumerator(std::unique_ptr<IEnumerator<T>> enumerator)
        : EnumeratorBase<IConstEnumerator<T>>(std::make_shared<EnumeratorWrapper>(std::move(enumerator)))
    {}

private:
    class EnumeratorWrapper final : public IConstEnumerator<T>
    {
    public:
        explicit EnumeratorWrapper(std::unique_ptr<IEnumerator<T>> wrapped) : m_wrapped(std::move(wrapped)) {}

        std::unique_ptr<IConstEnumerator<T>> Clone() const override
        {
            return std::make_unique<EnumeratorWrapper>(*this);
        }

        bool IsEmpty() const override { return m_wrapped.IsEmpty(); }
        bool IsAtBegin() const override { return m_wrapped.IsAtBegin(); }
        void Reset() override { m_wrapped.Reset(); }
        bool MoveNext() override { return m_wrapped.MoveNext(); }
        const T& Current() const override { return m_wrapped.Current(); }

    private:
        EnumeratorBase<IEnumerator<T>> m_wrapped;
    };
};

/// Hands out a container's elements through an enumerator that owns them.
template <class Container>
ConstEnumerator<typename Container::value_type> Enumerate(Container container)
{
    return ConstEnumerator<typename Container::value_type>(
        std::make_unique<ContainerEnumerator<Container>>(std::move(container)));
}

} // namespace Tezzo
