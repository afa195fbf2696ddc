/*
 * Downloads files on a transfer thread and tells the outcome on the GL thread. Start hands a
 * Download to the thread, which writes the body to an AtomicFile as it arrives and commits it only
 * after a complete transfer with an accepted status. A Reporter shared with the queued GL tasks
 * carries progress and the end, and outlives the Download if need be. Bytes are taken from an
 * optional shared allowance before they are written, and given back unless the file is kept.
 */
#include <Engine/Downloader.h>

#include "TransferThread.h"

#include <Engine/AtomicFile.h>
#include <Engine/FrameLoop.h>

#include <system_error>
#include <utility>

namespace Engine
{
namespace
{

constexpr long RECEIVE_BUFFER_BYTES = 64 * 1024;

/// Carries one download's news to the GL thread. At most one progress report waits there, so that memory stays
/// flat however fast the bytes come and however long the frames pause.
class Reporter : public std::enable_shared_from_this<Reporter>
{
public:
    Reporter(DownloadTask task, std::weak_ptr<const Downloader::Callbacks> callbacks)
        : m_task(std::move(task)), m_callbacks(std::move(callbacks))
    {}

    void ReportBytes(std::uint64_t count, std::uint64_t expected)
    {
        const std::lock_guard lock(m_mutex);
        // Zero new bytes means that no report is waiting, so one is queued; otherwise the waiting
        // one grows. Pieces of 100 and 50 bytes within one frame give a single report of 150. An
        // empty piece queues nothing, as it would leave the count at zero and the next would queue
        // again. The queued task can't read the progress before the update below, because
        // TakeProgress needs the same lock.
        if (m_progress.newBytes == 0 && count > 0)
            FrameLoop::Instance().RunOnGlThread(
                [self = shared_from_this()] { self->Call(&Downloader::Callbacks::onProgress, self->TakeProgress()); });
        m_progress = {m_progress.newBytes + count, m_progress.receivedBytes + count, expected};
    }

    void ReportEnd(const std::optional<DownloadError>& error)
    {
        FrameLoop::Instance().RunOnGlThread([self = shared_from_this(), error] {
            if (error)
                self->Call(&Downloader::Callbacks::onError, *error);
            else
                self->Call(&Downloader::Callbacks::onSuccess);
        });
    }

private:
    DownloadProgress TakeProgress()
    {
        const std::lock_guard lock(m_mutex);
        const DownloadProgress progress = m_progress;
        // Lets the next piece queue a report again. The total received keeps running.
        m_progress.newBytes = 0;
        return progress;
    }

    template <typename Callback, typename... Args>
    void Call(Callback Downloader::Callbacks::*callback, const Args&... args) const
    {
        // The Downloader holds the callbacks and this is a weak reference, so nothing is called
        // once it is destroyed. The lock keeps them alive during the call, even if the callback
        // destroys the Downloader.
        if (const auto callbacks = m_callbacks.lock(); callbacks && *callbacks.*callback)
            (*callbacks.*callback)(m_task, args...);
    }

    const DownloadTask m_task;
    const std::weak_ptr<const Downloader::Callbacks> m_callbacks;
    std::mutex m_mutex;
    DownloadProgress m_progress;
};

class Download : public Transfer
{
public:
    Download(const DownloadTask& task, const std::shared_ptr<const Downloader::Callbacks>& callbacks)
        : Transfer(task.url, {.deadline = Downloader::DEADLINE,
                              .maxBodyBytes = task.maxBytes,
                              .minBytesPerSecond = Downloader::MIN_BYTES_PER_SECOND,
                              .speedWindow = Downloader::SPEED_WINDOW}),
          m_file(std::in_place, task.path), m_reporter(std::make_shared<Reporter>(task, callbacks)),
          m_allowance(task.allowance)
    {
        Set(CURLOPT_BUFFERSIZE, RECEIVE_BUFFER_BYTES);
        // Without a file there is nowhere to put the body. Complete then finds the file's own
        // error and reports WRITE_FAILED.
        if (m_file->GetError() != 0)
            Refuse(CURLE_WRITE_ERROR, {});
    }

    ~Download() override
    {
        // Covers a download dropped before its end. After OnFinished the file is closed and the
        // count is zero, so both steps do nothing.
        m_file.reset();
        GiveBack();
    }

private:
    bool OnBody(std::string_view bytes) override
    {
        // The body of an error page is never written. Returning false ends the transfer with a
        // write error, which Complete translates back into the status.
        if (!m_file || !IsAcceptedStatus(GetStatus()))
            return false;
        if (!Take(bytes.size()))
        {
            // The bytes written are given back only once they are gone, so the others may have them at once.
            m_file.reset();
            GiveBack();
            return false;
        }
        if (!m_file->Append(AsBytes(bytes)))
            return false;

        m_reporter->ReportBytes(bytes.size(), GetExpectedBytes());
        return true;
    }

    void OnFinished(const Outcome& outcome) override
    {
        // Must run before the reset, since it commits the file and reads its error.
        const auto error = Complete(outcome);
        m_file.reset(); // The temporary file is gone before anyone hears of the end.
        if (error)
            GiveBack();
        else
            m_takenBytes = 0; // They are the file's now.
        m_reporter->ReportEnd(error);
    }

    bool Take(std::uint64_t bytes)
    {
        if (m_allowance && !m_allowance->Take(bytes))
        {
            m_isPastAllowance = true;
            return false;
        }
        // Counts only what was granted: if 60 bytes were granted and the next 60 refused, GiveBack
        // returns 60.
        m_takenBytes += bytes;
        return true;
    }

    void GiveBack()
    {
        // The count is zeroed as it is read, so a repeated call returns nothing twice.
        if (m_allowance)
            m_allowance->Give(std::exchange(m_takenBytes, 0));
    }

    std::optional<DownloadError> Complete(const Outcome& outcome)
    {
        // Has to come first: OnBody has already discarded the file in this case, and the checks
        // below use it.
        if (m_isPastAllowance)
            return {{DownloadError::ALLOWANCE_SPENT, 0, "The allowance of bytes is spent"}};
        if (outcome.code == CURLE_FILESIZE_EXCEEDED)
            return {{DownloadError::TOO_LARGE, 0, outcome.errorText}};

        const int status = GetStatus();
        // The commit stands last in the condition, so a broken transfer or an error status never
        // replaces the target file.
        if (outcome.code == CURLE_OK && IsAcceptedStatus(status) && m_file->Commit())
            return std::nullopt;

        // Also catches a commit that has just failed.
        if (const int error = m_file->GetError())
            return {{DownloadError::WRITE_FAILED, error, std::generic_category().message(error)}};
        // A 404 without a body ends with CURLE_OK, and one with a body with the write error that
        // OnBody caused. Any other code, such as a timeout, is reported as a failed transfer
        // whatever the status.
        if (!IsAcceptedStatus(status) && (outcome.code == CURLE_OK || outcome.code == CURLE_WRITE_ERROR))
            return {{DownloadError::ERROR_STATUS, status, "HTTP status " + std::to_string(status)}};
        return {{DownloadError::TRANSFER_FAILED, outcome.code, outcome.errorText}};
    }

    std::optional<AtomicFile> m_file;
    std::shared_ptr<Reporter> m_reporter;
    const std::shared_ptr<ByteAllowance> m_allowance;
    std::uint64_t m_takenBytes = 0;
    bool m_isPastAllowance = false;
};

} // namespace

Downloader::Downloader(Callbacks callbacks)
    : m_callbacks(std::make_shared<const Callbacks>(std::move(callbacks))), m_thread(std::make_unique<TransferThread>())
{}

// Defined here, where TransferThread is a complete type and can be deleted.
Downloader::~Downloader() = default;

void Downloader::Start(const DownloadTask& task)
{
    // The Download is built on the caller's thread, so the temporary file is created before Start
    // returns.
    m_thread->Add(std::make_unique<Download>(task, m_callbacks));
}

} // namespace Engine
