#pragma once

#include <Engine/ByteAllowance.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Engine
{

class TransferThread;

struct DownloadTask
{
    /// What a download may grow to when its caller knows no better.
    static constexpr std::uint64_t DEFAULT_MAX_BYTES = std::uint64_t(1) << 30;

    std::string url;
    std::string path;                           ///< Absolute, in a folder that exists.
    std::string identifier = {};                ///< For the caller's own use.
    std::uint64_t maxBytes = DEFAULT_MAX_BYTES; ///< Past it, the download fails.
    /// Shared with other downloads, if any. The bytes are taken from it before they are written, and given back when
    /// the download fails; a download that finds too few left fails.
    std::shared_ptr<ByteAllowance> allowance = {};
};

struct DownloadProgress
{
    std::uint64_t newBytes = 0; ///< Since the last report.
    std::uint64_t receivedBytes = 0;
    std::uint64_t expectedBytes = 0; ///< 0 while it is unknown.
};

struct DownloadError
{
    enum Code
    {
        TRANSFER_FAILED = 1, ///< The internal code is libcurl's.
        ERROR_STATUS = 2,    ///< The internal code is the HTTP status.
        WRITE_FAILED = 3,    ///< The internal code is an `errno`.
        ALLOWANCE_SPENT = 4, ///< The task's allowance had too few bytes left. The internal code is 0.
        TOO_LARGE = 5,       ///< The file is larger than the task's `maxBytes`. The internal code is 0.
    };

    Code code;
    int internalCode;
    std::string text;
};

/// Streams files to disk side by side, under the same rules as `HttpClient`, except for the time: an attempt fails
/// when it has not ended within `DEADLINE`, or brings fewer than `MIN_BYTES_PER_SECOND` on average over any
/// `SPEED_WINDOW` from its start. A file appears at its path only when it is whole; a failed download leaves the path
/// as it was. Made and destroyed on the GL thread.
class Downloader
{
public:
    /// Called on the GL thread, in a frame. Each task ends with exactly one success or error, after its progress.
    /// Any of them may be empty.
    struct Callbacks
    {
        std::function<void(const DownloadTask&)> onSuccess = {};
        std::function<void(const DownloadTask&, const DownloadError&)> onError = {};
        std::function<void(const DownloadTask&, const DownloadProgress&)> onProgress = {};
    };

    static constexpr std::chrono::seconds DEADLINE{60 * 60};
    static constexpr std::uint64_t MIN_BYTES_PER_SECOND = 1024;
    static constexpr std::chrono::seconds SPEED_WINDOW{60};

    explicit Downloader(Callbacks callbacks);
    /// Abandons the downloads in flight at once. No callback follows.
    ~Downloader();

    /// Any thread.
    void Start(const DownloadTask& task);

private:
    std::shared_ptr<const Callbacks> m_callbacks;
    std::unique_ptr<TransferThread> m_thread;
};

} // namespace Engine
