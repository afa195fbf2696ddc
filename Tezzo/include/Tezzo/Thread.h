#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Tezzo
{

/// What a cycle of a thread's body returns.
enum ExecuteResult : int
{
    EXECUTE_CONTINUE = 0,
    EXECUTE_STOP = 1,
};

/// A thread's body as an object.
class Executable
{
public:
    virtual ~Executable() = default;

    virtual std::string GetName() const = 0;

    /// One cycle. Returns an `ExecuteResult`.
    virtual int Execute() = 0;
};

class ThreadImpl;

/// A named thread that runs a body in cycles, with a pause after each. A cycle that throws is traced, and the thread
/// goes on. It is started at most once; any thread may call the rest. Times are in milliseconds.
///
/// To end it: `Abort`, then `TimedJoin`, and `Interrupt` only when that times out. The destructor does so for a
/// thread that still runs, and finally lets it go; what the body captured lives until the thread ends.
class Thread
{
public:
    using Body = std::function<int()>;

    Thread();
    ~Thread();

    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Each returns once the thread runs.
    void Start(const std::string& name, Body body, std::uint32_t interval);
    void Start(Executable* executable, std::uint32_t interval);
    void StartOnce(const std::string& name, std::function<void()> function);
    void StartLoop(const std::string& name, std::function<void()> function, std::uint32_t interval);

    /// Cuts the current or the next pause short.
    void Wake();

    /// Ends the thread after its current cycle.
    void Abort();

    /// Ends the thread at its next interruption point.
    void Interrupt();

    void Join();

    /// True only when this call joined the thread.
    bool TimedJoin(std::uint32_t limit);

    static void Sleep(std::uint32_t milliseconds);

    void SetInterval(std::uint32_t interval);
    std::uint32_t GetInterval() const;

    bool IsJoinable() const;
    bool IsStarted() const;
    bool IsAlive() const;
    bool IsAborted() const;

    std::uint32_t GetThreadId() const;
    std::string GetName() const;
    void SetStatusText(const std::string& text);

private:
    std::shared_ptr<ThreadImpl> m_impl;
};

/// An executable with the thread that will run it.
class ThreadExecution : public Executable
{
protected:
    /// Throws when the calling thread has been interrupted.
    static void PutInterruptionPoint();

    Thread m_thread;
};

} // namespace Tezzo
