/*
 * Remembers sent texts for a while, to tell when the same one is sent again.
 */
#include <Vek/MessageControl.h>

#include <algorithm>

namespace Vek
{
namespace
{

constexpr std::size_t MAX_REMEMBERED = 15;
constexpr std::chrono::milliseconds REPEAT_WINDOW{5000};

} // namespace

void MessageControl::SaveSentMessage(const std::wstring& text)
{
    m_sentMessages.push_back({ChatClock::Now() + REPEAT_WINDOW, text});
    // A 16th text pushes out the oldest, even one still within its five seconds.
    if (m_sentMessages.size() > MAX_REMEMBERED)
        m_sentMessages.pop_front();
}

bool MessageControl::IsMessageRepeated(const std::wstring& text) const
{
    // Expired entries stay until `MaintainSentMessage` runs or newer texts push them out, so the
    // expiry is tested here too.
    return std::ranges::any_of(m_sentMessages,
                               [&](const SentMessage& sent) { return sent.text == text && !HasPassed(sent.expiry); });
}

void MessageControl::MaintainSentMessage()
{
    std::erase_if(m_sentMessages, [](const SentMessage& sent) { return HasPassed(sent.expiry); });
}

} // namespace Vek
