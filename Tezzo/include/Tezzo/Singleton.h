#pragma once

#include <Tezzo/Mutex.h>

#include <cstdint>
#include <list>
#include <memory>

namespace Tezzo
{
namespace Detail
{

/// Stands for one singleton until exit. Destroying the tracker destroys the singleton.
class LifetimeTracker
{
public:
    explicit LifetimeTracker(std::uint32_t longevity) : m_longevity(longevity) {}
    virtual ~LifetimeTracker() = default;

    std::uint32_t GetLongevity() const { return m_longevity; }

private:
    std::uint32_t m_longevity;
};

template <class T, class Destroyer>
class ConcreteLifetimeTracker final : public LifetimeTracker
{
public:
    ConcreteLifetimeTracker(std::uint32_t longevity, T* object, Destroyer destroyer)
        : LifetimeTracker(longevity), m_object(object), m_destroyer(destroyer)
    {}

    ~ConcreteLifetimeTracker() override { m_destroyer(m_object); }

private:
    T* m_object;
    Destroyer m_destroyer;
};

/// The living singletons, with the next to die at the back.
class LifetimeTrackerArray
{
public:
    static LifetimeTrackerArray* Instance();

    void Add(std::unique_ptr<LifetimeTracker> tracker);
    std::unique_ptr<LifetimeTracker> TakeLast();

private:
    Mutex m_mutex;
    std::list<std::unique_ptr<LifetimeTracker>> m_trackers;
};

/// Destroys one singleton. The runtime calls it once for each that was created.
void AtExit();

} // namespace Detail

/// A process-wide T, created on first use by any thread and destroyed at exit: in ascending longevity, and among
/// equals the newest first. A destructor may therefore use every singleton of a greater longevity, and no other.
template <class T, std::uint32_t LONGEVITY>
class Singleton
{
public:
    /// Null once the object has been destroyed at exit. If T's constructor throws, the next call tries again.
    static T* Instance()
    {
        [[maybe_unused]] static const bool created = (Create(), true);
        return s_instance.load(std::memory_order_acquire);
    }

    static T* GetInstance() { return Instance(); }

private:
    static void Create()
    {
        using Tracker = Detail::ConcreteLifetimeTracker<T, void (*)(T*)>;

        T* object = new T;
        s_instance.store(object, std::memory_order_release);
        Detail::LifetimeTrackerArray::Instance()->Add(std::make_unique<Tracker>(LONGEVITY, object, &Destroy));
    }

    static void Destroy(T* object)
    {
        delete object;
        s_instance.store(nullptr, std::memory_order_release);
    }

    static inline std::atomic<T*> s_instance = nullptr;
};

/// The longevities of the foundation's own services. Those of the libraries above it are small numbers.
enum Longevity : std::uint32_t
{
    LONGEVITY_CLIENT = 0x80000000,      ///< Log files, the random generator.
    LONGEVITY_THREAD_POOL = 0x80000001, ///< The thread pool.
    LONGEVITY_SERVICE = 0x80000002,     ///< Text conversion, the buffer pool, the I/O service.
    LONGEVITY_DIAGNOSTICS = 0x80000003, ///< The trace, the status of threads.
    LONGEVITY_LAST = 0x80000005,        ///< The tick source, the exception hook.
};

} // namespace Tezzo
