#pragma once

#include <Vek/ExpiredTime.h>

#include <atomic>
#include <deque>
#include <string>

namespace Vek
{

/// What a chat room remembers in order to refuse messages that come too fast or twice. Any thread may use the
/// deadline; the sent messages belong to the app's thread.
class MessageControl
{
public:
    void SetTooFast(ExpiredTime deadline) { m_tooFastDeadline = deadline; }
    bool IsTooFast() const { return !HasPassed(m_tooFastDeadline); }

    void SaveSentMessage(const std::wstring& text);
    bool IsMessageRepeated(const std::wstring& text) const;

    /// Forgets the messages that may be repeated by now.
    void MaintainSentMessage();

private:
    struct SentMessage
    {
        ExpiredTime expiry;
        std::wstring text;
    };

    std::atomic<ExpiredTime> m_tooFastDeadline;
    std::deque<SentMessage> m_sentMessages;
};

} // namespace Vek
