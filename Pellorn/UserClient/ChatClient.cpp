/*
 * Sends the user's chat to the message service and queues what the user gets to see. Both send
 * methods ask MaySpeak() first, and its refusals go into the same m_queue as received messages,
 * where GetChatMessage() takes them out. While the client is disabled nothing is queued, so
 * refusals are silent, but sending itself does not depend on m_isEnabled.
 */
#include "ChatClient.h"

#include "ChatMessages.h"

namespace Vek
{
namespace
{

constexpr std::size_t MAX_QUEUED = 30;
constexpr std::size_t MAX_TEXT_LENGTH = 254;
constexpr std::size_t MAX_TARGET_LENGTH = 15;
constexpr std::size_t MAX_REMEMBERED = 3;
constexpr std::chrono::seconds REPEAT_WINDOW{30};

} // namespace

void ChatClient::SendChatMessage(const Color& color, std::uint8_t attribute, const std::wstring& text)
{
    // Text over 254 wide characters is dropped without a notice.
    if (!MaySpeak() || text.size() > MAX_TEXT_LENGTH)
        return;

    const auto message = MakeChat(m_link.GetNickname(), color, attribute, CHAT_TYPE_NORMAL, text, m_link.GetThemeId());
    if (IsRapidRepeat(message))
        return AddRapidMessage();
    m_link.SendToService(SERVICE_MESSAGE, Command(MESSAGE_U2S_CHAT, message));
}

void ChatClient::SendChatWhisper(std::uint8_t attribute, const std::wstring& text, const std::wstring& target)
{
    if (!MaySpeak() || target.size() > MAX_TARGET_LENGTH || text.size() > MAX_TEXT_LENGTH)
        return;

    // The name field carries the recipient here, not the sender.
    const auto message =
        MakeChat(target, Color(WHISPER_COLOR), attribute, CHAT_TYPE_WHISPER, text, m_link.GetThemeId());
    m_link.SendToService(SERVICE_MESSAGE, Command(MESSAGE_U2S_WHISPER, message));
}

bool ChatClient::MaySpeak()
{
    if (!m_link.IsServiceEnabled(SERVICE_MESSAGE))
        CreateServiceNotReadyMessage();
    else if (m_masterData.IsMute())
        AddMuteMessage();
    else
        return true;
    return false;
}

bool ChatClient::IsRapidRepeat(const ThemeChat& message)
{
    const std::lock_guard lock(m_historyMutex);
    const auto now = Tezzo::DateTime::Now();
    // A refused repeat is not stored, so the window runs from the accepted message: a text sent at
    // 0 s is refused at 20 s but passes at 31 s. Only three messages are kept, so in A, B, C, D, A
    // the second A passes too.
    for (const auto& sent : m_history)
        if (sent.time >= now - REPEAT_WINDOW && sent.message.text == message.text)
            return true;

    m_history.push_back({now, message});
    if (m_history.size() > MAX_REMEMBERED)
        m_history.pop_front();
    return false;
}

void ChatClient::GetChatMessage(ThemeChat& message)
{
    if (m_isEnabled)
        m_queue.TryPopFront(message);
}

void ChatClient::AddChatMessage(const ThemeChat& message)
{
    if (m_isEnabled)
        PushBackChatQueue(message);
}

void ChatClient::PushBackChatQueue(const ThemeChat& message)
{
    m_queue.PushBackBounded(message, MAX_QUEUED);
}

void ChatClient::AddMuteMessage()
{
    // Checked again, because the mute can end after MaySpeak() saw it.
    if (m_masterData.IsMute())
        AddChatMessage(m_masterData.GetMuteMessage());
}

void ChatClient::AddUnmuteMessage()
{
    if (!m_masterData.IsMute())
        AddChatMessage(GenerateSystemMessage(L"禁言期限已到，解除禁言。"));
}

void ChatClient::AddRapidMessage()
{
    AddChatMessage(GenerateSystemMessage(L"請勿重覆發言。"));
}

void ChatClient::CreateServiceNotReadyMessage()
{
    AddChatMessage(GenerateSystemMessage(L"目前訊息伺服器未開啟，請稍後嘗試。"));
}

} // namespace Vek
