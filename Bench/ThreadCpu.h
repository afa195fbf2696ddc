#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <unistd.h>

/// The processor time of the threads that start after it, and optionally of the one that makes it, as the kernel's
/// scheduler counts it. Threads that other benchmarks left running (a Java machine, sandbox servers) are not counted.
class ThreadCpu
{
public:
    enum Scope
    {
        NEW_THREADS,
        NEW_THREADS_AND_CALLER,
    };

    explicit ThreadCpu(Scope scope = NEW_THREADS)
        : m_counted(Ids()), m_caller(scope == NEW_THREADS_AND_CALLER ? gettid() : 0)
    {}

    /// Starts the measurement.
    void Start()
    {
        m_start = Total();
        m_realStart = std::chrono::steady_clock::now();
    }

    /// Since `Start`, in nanoseconds. A thread that ended meanwhile takes what it used with it.
    std::uint64_t Used() const { return std::max(Total(), m_start) - m_start; }

    /// The processor time since `Start` over the real time: the share of a core, in percent.
    double PercentOfCore() const
    {
        const std::chrono::duration<double, std::nano> real = std::chrono::steady_clock::now() - m_realStart;
        return 100.0 * static_cast<double>(Used()) / real.count();
    }

private:
    std::uint64_t Total() const
    {
        std::uint64_t used = 0;
        for (const pid_t id : Ids())
            if (!m_counted.contains(id) || id == m_caller)
                used += UsedBy(id);
        return used;
    }

    static std::set<pid_t> Ids()
    {
        std::set<pid_t> ids;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
            ids.insert(std::stoi(entry.path().filename()));
        return ids;
    }

    static std::uint64_t UsedBy(pid_t id)
    {
        std::uint64_t used = 0;
        std::ifstream("/proc/self/task/" + std::to_string(id) + "/schedstat") >> used;
        return used;
    }

    std::set<pid_t> m_counted;
    pid_t m_caller;
    std::uint64_t m_start = 0;
    std::chrono::steady_clock::time_point m_realStart = std::chrono::steady_clock::now();
};
