#include <Kestrin/files/PictureWorks.h>

#include <Engine/FrameLoop.h>
#include <Kestrin/files/HttpReqElement.h>
#include <Tezzo/ExceptionCatcher.h>
#include <Tezzo/Report.h>

namespace Kestrin
{

using Engine::Image;

PictureWorks::PictureWorks(const std::string& threadName)
{
    m_thread.Start(threadName, 0);
}

PictureWorks::~PictureWorks()
{
    // A picture being decoded takes a second at most, within the limit of every thread's stop.
    constexpr std::uint32_t STOP_LIMIT_MS = 10000;
    m_thread.Abort();
    m_thread.DiscardWorks();
    if (!m_thread.TimedJoin(STOP_LIMIT_MS))
        Tezzo::Report::Warning("~PictureWorks", "A picture is still being decoded");
}

void PictureWorks::Run(Work work, OnDone onDone)
{
    const std::uint64_t ticket = ++m_lastTicket;
    m_waiting->emplace(ticket, std::move(onDone));
    m_thread.AddWork(
        [work = std::move(work), ticket, waiting = std::weak_ptr(m_waiting)] {
            const Tezzo::ExceptionCatcher<PictureOutcome> outcome(work);
            Engine::FrameLoop::Instance().RunOnGlThread(
                [waiting, ticket, result = outcome.IsCaught() ? PictureOutcome() : outcome.GetResult()] {
                    if (const auto callbacks = waiting.lock())
                        if (auto found = callbacks->extract(ticket))
                            if (found.mapped())
                                Tezzo::RunGuarded(found.mapped(), result);
                });
        },
        "PictureWorks");
}

namespace
{

Tezzo::Report WarnOnceOfPicture(const char* function, const char* headline, const std::string& url,
                                const std::string& reason = {})
{
    std::string cause = "address: " + ShownAddress(url);
    if (!reason.empty())
        cause += ", reason: " + reason;
    return Tezzo::Report::WarningOnce(function, headline, cause);
}

/// Only a picture that was refused for its size or its scans.
void WarnOfRefusedPicture(const char* function, const std::string& url, const std::string& path,
                          const PictureOutcome& outcome, const SizeRule& rule)
{
    if (outcome.refusal == Image::Refusal::SIZE)
        WarnOnceOfPicture(function, rule.refusal, url)
            .Detail("  address: %s, file: %s, size: %u x %u, limit: %s", ShownAddress(url), path, outcome.stated.width,
                    outcome.stated.height, rule.limit);
    else if (outcome.refusal == Image::Refusal::SCANS)
        WarnOnceOfPicture(function, "Picture has more scans than a picture needs and is refused", url)
            .Detail("  address: %s, file: %s, limit: %d scans", ShownAddress(url), path, Image::MAX_SCANS);
}

} // namespace

void WarnOfUnfetchedPicture(const char* function, const std::string& url, const std::string& path,
                            const std::string& why)
{
    WarnOnceOfPicture(function, "Picture cannot be fetched", url, why)
        .Detail("  address: %s, file: %s, reason: %s", ShownAddress(url), path, why);
}

void WarnOfUnkeptPicture(const char* function, const std::string& url, const std::string& path,
                         const PictureOutcome& outcome, const SizeRule& rule)
{
    using enum Image::Refusal;
    if (outcome.isSaved)
        return;
    if (outcome.refusal == SIZE || outcome.refusal == SCANS)
        return WarnOfRefusedPicture(function, url, path, outcome, rule);
    WarnOnceOfPicture(
        function, outcome.refusal == NONE ? "Picture cannot be saved" : "Picture cannot be read and is refused", url)
        .Detail("  address: %s, file: %s", ShownAddress(url), path);
}

} // namespace Kestrin
