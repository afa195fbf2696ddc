#pragma once

#include <Tezzo/Enumerator.h>
#include <Tezzo/InterlockedSmartPtr.h>

#include <memory>
#include <string>

namespace Tezzo
{

class ThreadStatusImpl;

/// A live view of what one thread is doing, for diagnostics. Times are in milliseconds. Any thread.
class ThreadStatus
{
public:
    /// Refers to no thread, and must not be read.
    ThreadStatus() = default;
    explicit ThreadStatus(std::shared_ptr<ThreadStatusImpl> impl) : m_impl(std::move(impl)) {}

    std::uint32_t ThreadId() const;
    std::string Name() const;
    std::string Text() const;

    bool IsBusy() const;
    std::uint32_t TotalBusyCount() const;

    /// 0 while it is not busy.
    std::uint32_t CurrentBusyElapsed() const;

    /// False, with `elapsed` untouched, while it is not busy.
    bool TakeBusyElapsed(std::uint32_t& elapsed) const;

    /// How long the longest busy region took, and what it was.
    std::uint32_t MaxBusyDuration() const;
    std::string MaxWork() const;

    bool operator==(const ThreadStatus& other) const { return m_impl.Load() == other.m_impl.Load(); }

private:
    InterlockedSmartPtr<std::shared_ptr<ThreadStatusImpl>> m_impl;
};

/// The running threads that Tezzo started, in the order of their starts.
struct ThreadManaging
{
    static std::size_t GetNumThreads();
    static ConstEnumerator<ThreadStatus> GetThreadsStatus();
};

} // namespace Tezzo
