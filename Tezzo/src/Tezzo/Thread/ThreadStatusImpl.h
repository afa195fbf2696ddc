#pragma once

#include <Tezzo/Singleton.h>
#include <Tezzo/ThreadStatus.h>

namespace Tezzo
{

class ThreadStatusImpl : public Lockable<Mutex>
{
public:
    struct Facts
    {
        std::uint32_t threadId = 0;
        std::string name;
        std::string text;
        int busyDepth = 0;
        std::uint32_t totalBusyCount = 0;
        std::uint64_t busyStart = 0;
        std::uint32_t maxBusyDuration = 0;
        std::string maxWork;
    };

    /// The calling thread's; null unless Tezzo started it.
    static inline thread_local ThreadStatusImpl* s_thisStatus = nullptr;

    void Start(std::uint32_t threadId, const std::string& name);
    void SetText(const std::string& text);
    void BeginBusyRegion(const std::string& name);
    void EndBusyRegion(const std::string& name);

    Facts GetFacts() const;

private:
    Facts m_facts;
};

/// The registry of running threads.
class ThreadManager : public Singleton<ThreadManager, LONGEVITY_DIAGNOSTICS>
{
public:
    // These do nothing once the manager is being destroyed at exit, which a thread may outlast.
    static void Register(const ThreadStatus& status);
    static void Unregister(const ThreadStatus& status);
    static std::vector<ThreadStatus> GetThreadsStatus();

    ~ThreadManager();

private:
    static auto WithRegistry(auto use);

    static inline SpinMutex s_mutex;
    static inline bool s_isGone = false;

    std::vector<ThreadStatus> m_registry;
};

} // namespace Tezzo
