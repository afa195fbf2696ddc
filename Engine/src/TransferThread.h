#pragma once

#include "Transfer.h"

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine
{

/// Drives transfers side by side over one pool of connections. The thread starts with the first transfer.
class TransferThread
{
public:
    TransferThread();
    /// Abandons every transfer and waits for the thread, which is never blocked on the network.
    ~TransferThread();

    /// Any thread.
    void Add(std::unique_ptr<Transfer> transfer);

private:
    void Run();
    void StartWaiting();
    void FinishCompleted();
    void FinishStalled();
    void Finish(CURL* handle, const Transfer::Outcome& outcome);

    CURLM* const m_multi;
    std::atomic<bool> m_stopping = false;
    std::map<CURL*, std::unique_ptr<Transfer>> m_running; ///< The thread's own.

    std::mutex m_mutex;
    std::vector<std::unique_ptr<Transfer>> m_waiting;
    std::thread m_thread;
};

} // namespace Engine
