#pragma once

#include <Vek/ChatRecords.h>

namespace Vek
{

/// A game's chat through the platform's message service. Refusals come back as system messages. Any thread.
class IChatClient
{
public:
    virtual ~IChatClient() = default;

    /// Messages are queued and handed out only while the room is enabled. It starts disabled.
    virtual void EnableChatroom() = 0;
    virtual void DisableChatroom() = 0;
    virtual void ClearChatMessage() = 0;

    // A text over 254 characters, or a target over 15, is dropped without a word.
    virtual void SendChatMessage(const Color& color, std::uint8_t attribute, const std::wstring& text) = 0;
    virtual void SendChatWhisper(std::uint8_t attribute, const std::wstring& text, const std::wstring& target) = 0;

    /// Takes the oldest message. Without one, the argument stays as it was.
    virtual void GetChatMessage(ThemeChat& message) = 0;
    virtual std::size_t GetChatSize() const = 0;
    virtual void AddChatMessage(const ThemeChat& message) = 0;
};

} // namespace Vek
