/*
 * Runs transfers side by side on one thread through a libcurl multi handle. Add queues a transfer
 * under the mutex and wakes the poll; Run moves the queue into m_running, lets libcurl work, and
 * ends what has completed or failed a check. Each of these endings goes through Finish, which
 * reports the outcome and destroys the transfer.
 */
#include "TransferThread.h"

#include <Tezzo/ExceptionCatcher.h>

#include <csignal>
#include <utility>

namespace Engine
{
namespace
{

constexpr int STALL_CHECK_MS = 100;
constexpr int IDLE_WAIT_MS = 60'000;

// libcurl starts as the program loads, so that the TLS library's exit handler runs after those of the singletons,
// which may still own transfers.
[[maybe_unused]] const CURLcode CURL_STARTED = curl_global_init(CURL_GLOBAL_DEFAULT);

/// The TLS library writes to its sockets without suppressing the signal.
void BlockBrokenPipeSignal()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

} // namespace

TransferThread::TransferThread() : m_multi(curl_multi_init())
{
    if (!m_multi)
        throw std::bad_alloc();
}

TransferThread::~TransferThread()
{
    m_stopping = true;
    // A wake-up sent between two polls makes the next one return at once, so the stop is not
    // missed for up to 60 s.
    curl_multi_wakeup(m_multi);
    if (m_thread.joinable())
        m_thread.join();

    // The thread has ended, so its map can be read here. Handles must leave the multi handle
    // before the members' destruction frees them.
    for (const auto& [handle, transfer] : m_running)
        curl_multi_remove_handle(m_multi, handle);
    curl_multi_cleanup(m_multi);
}

void TransferThread::Add(std::unique_ptr<Transfer> transfer)
{
    const std::lock_guard lock(m_mutex);
    if (!m_thread.joinable())
        m_thread = std::thread(&TransferThread::Run, this);
    m_waiting.push_back(std::move(transfer));
    curl_multi_wakeup(m_multi);
}

void TransferThread::Run()
{
    BlockBrokenPipeSignal();
    while (!m_stopping)
    {
        StartWaiting();
        int unfinished = 0;
        curl_multi_perform(m_multi, &unfinished);
        // Before FinishStalled, so that a transfer which completed just past a limit keeps its
        // real result.
        FinishCompleted();
        FinishStalled();
        curl_multi_poll(m_multi, nullptr, 0, m_running.empty() ? IDLE_WAIT_MS : STALL_CHECK_MS, nullptr);
    }
}

void TransferThread::StartWaiting()
{
    // The lock is dropped before any OnFinished runs, since a callback that calls Add would
    // otherwise deadlock.
    std::unique_lock lock(m_mutex);
    auto waiting = std::exchange(m_waiting, {});
    lock.unlock();

    for (auto& transfer : waiting)
    {
        CURL* const handle = transfer->GetHandle();
        const auto failure = transfer->FindFailure();
        // Finish takes the transfer out of this map, so it has to be in it even when it never
        // starts.
        m_running[handle] = std::move(transfer);
        if (failure)
            Finish(handle, *failure);
        else if (const CURLMcode code = curl_multi_add_handle(m_multi, handle); code != CURLM_OK)
            Finish(handle, {CURLE_FAILED_INIT, curl_multi_strerror(code)});
    }
}

void TransferThread::FinishCompleted()
{
    int remaining = 0;
    while (const CURLMsg* message = curl_multi_info_read(m_multi, &remaining))
        if (message->msg == CURLMSG_DONE)
            Finish(message->easy_handle, m_running.at(message->easy_handle)->Describe(message->data.result));
}

void TransferThread::FinishStalled()
{
    for (auto next = m_running.begin(); next != m_running.end();)
    {
        // Stepping on first keeps the iterator valid when Finish erases this element.
        const auto& [handle, transfer] = *next++;
        if (const auto failure = transfer->FindFailure())
            Finish(handle, *failure);
    }
}

void TransferThread::Finish(CURL* handle, const Transfer::Outcome& outcome)
{
    curl_multi_remove_handle(m_multi, handle);
    const auto transfer = std::move(m_running.extract(handle).mapped());
    Tezzo::RunGuarded([&] { transfer->OnFinished(outcome); });
}

} // namespace Engine
