#pragma once

#include <Engine/Image.h>
#include <Tezzo/WorkerThread.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Engine
{
struct HttpResponse;
}

namespace Kestrin
{

/// What became of a picture that was to be decoded and saved.
struct PictureOutcome
{
    bool isSaved = false;
    Engine::Image::Refusal refusal = Engine::Image::Refusal::DAMAGED;
    Engine::Image::Size stated = {0, 0}; ///< As its header states it, once that has been read.
};

/// Decodes and saves pictures on a thread of its own, so that a large picture holds no frame. The works run one at a
/// time in the order given, so that the last picture given for a file is the one that it keeps, and each outcome
/// comes back on the GL thread. Only the work's own bytes and texts cross to the other thread: the callbacks, which may
/// hold script functions, stay on the GL thread.
///
/// GL thread. A work that waits when the owner goes is dropped; one that runs is waited for, and its outcome is not
/// delivered.
class PictureWorks
{
public:
    using Work = std::function<PictureOutcome()>;
    using OnDone = std::function<void(const PictureOutcome& outcome)>;

    explicit PictureWorks(const std::string& threadName);
    PictureWorks(const PictureWorks&) = delete;
    PictureWorks& operator=(const PictureWorks&) = delete;
    ~PictureWorks();

    /// `work` runs on the thread, and must hold nothing of the GL thread. A work that throws fails.
    void Run(Work work, OnDone onDone);

private:
    using Waiting = std::map<std::uint64_t, OnDone>;

    std::uint64_t m_lastTicket = 0;
    std::shared_ptr<Waiting> m_waiting = std::make_shared<Waiting>();
    Tezzo::WorkerThread m_thread;
};

/// What a picture's size must be, as a warning names it.
struct SizeRule
{
    const char* refusal; ///< The headline.
    std::string limit;
};

// The warnings of a picture fetched from an address and not kept. Each names the address (its scheme, host and port
// alone), the file that the picture was for and why, once for each cause: the function, the headline, the address and
// the reason; its repeats are counted. Any thread.

/// A reply that gave no picture, for the reason `why`.
void WarnOfUnfetchedPicture(const char* function, const std::string& url, const std::string& path,
                            const std::string& why);

/// A picture that was not saved: refused by `rule` or for its scans, not read, or not written. Nothing for one that
/// was saved.
void WarnOfUnkeptPicture(const char* function, const std::string& url, const std::string& path,
                         const PictureOutcome& outcome, const SizeRule& rule);

/// Why a reply gives no picture: it failed, its status is not 2xx, or it has fewer bytes than `minBytes`. Empty when
/// it may give one.
std::string FindWhyNoPicture(const Engine::HttpResponse& response, std::size_t minBytes);

} // namespace Kestrin
