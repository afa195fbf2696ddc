/*
 * Sends normal, whisper and channel messages and queues what comes in. Outgoing text passes
 * VerifyMessage(), which queues a system message for most refusals, and accepted text is saved in
 * m_control for the later repeat check. m_guild takes the channel subscriptions and doubles as the
 * on/off switch, since AddChatMessage() queues nothing without it. Received commands go from
 * OnCommand() to their handlers and into m_queue, which GetIfHasMessage() empties one entry at a
 * time.
 */
#include <Vek/ChatroomModel.h>

#include "ChatMessages.h"
#include "GuildEntity.h"

#include <Tezzo/Report.h>
#include <Vek/BaseProtocol.h>

namespace Vek
{
namespace
{

constexpr std::size_t MAX_QUEUED = 30;
// Counted in wide characters: 63 pass, 64 are refused.
constexpr std::size_t MAX_TEXT_LENGTH = 63;
constexpr std::size_t MAX_SENDER_LENGTH = 75;

/// By `SystemMessageType`.
constexpr const wchar_t* SYSTEM_TEXTS[] = {
    L"請勿快速發言。",
    L"您的發言過長，請減少發言字數。",
    L"請勿重複發言。",
    L"目前訊息伺服器未開啟，請稍後嘗試。",
};

// Always gives a text: an unknown type is reported and answered with a general one.
std::wstring TranslateForbidReason(const ChatForbidData& notice)
{
    switch (notice.type)
    {
    case CHAT_FORBID_NOT_ONLINE:
        return Tezzo::Swprintf(L"%s 不在線上。", notice.userName);
    case CHAT_FORBID_OTHER_HALL:
        return Tezzo::Swprintf(L"與 %s 不在同廳館，無法傳送訊息。", notice.userName);
    case CHAT_FORBID_SAME_TABLE:
        return Tezzo::Swprintf(L"與 %s 在同一桌內，無法傳送訊息。", notice.userName);
    case CHAT_FORBID_TOO_FAST:
        return SYSTEM_TEXTS[ChatroomModel::SYSTEM_MESSAGE_TOO_FAST];
    case CHAT_FORBID_INDECENT:
        return L"您的發言中有不雅的字句。";
    case CHAT_FORBID_IN_GAME:
        return Tezzo::Swprintf(L"%s 在牌局中，無法傳送訊息。", notice.userName);
    default:
        Tezzo::Report::Warning("TranslateForbidReason", "Unknown chat forbid data type")
            .Detail("type: %d", notice.type);
        return L"您的訊息無法送出。";
    }
}

} // namespace

void ChatroomModel::EnableChatroom()
{
    // Makes a new entity on each call, so enabling twice ends the subscriptions made in between.
    ReplaceGuild(std::make_shared<GuildEntity>(*this));
}

void ChatroomModel::DisableChatroom()
{
    ReplaceGuild(nullptr);
}

void ChatroomModel::ReplaceGuild(std::shared_ptr<GuildEntity> guild)
{
    // The swap comes first, so that new calls no longer find the former guild while it is being
    // unsubscribed. A caller that still holds it keeps it alive through its own shared_ptr.
    if (const auto former = m_guild.Exchange(std::move(guild)))
        former->UnsubscribeAll();
}

void ChatroomModel::SendChatMessage(const Color& color, std::uint8_t attribute, const std::wstring& text)
{
    SendChatroomMessage(color, attribute, text, GetNickname(), CHAT_TYPE_NORMAL, U2G_CHATROOM_MESSAGE);
}

void ChatroomModel::SendWhisperMessage(std::uint8_t attribute, const std::wstring& text, const std::wstring& target)
{
    // The target takes the place of the sender in the record's name field.
    SendChatroomMessage(Color(WHISPER_COLOR), attribute, text, target, CHAT_TYPE_WHISPER, U2G_CHATROOM_WHISPER);
}

void ChatroomModel::SendChatroomMessage(const Color& color, std::uint8_t attribute, const std::wstring& text,
                                        const std::wstring& sender, ChatType type, std::uint8_t commandType)
{
    if (VerifyMessage(text))
    {
        SendChatroomCommand(Command(commandType, MakeChat(sender, color, attribute, type, text, m_link.GetThemeId())));
        // Saved only after the check; saved earlier, the text could count as a repeat of itself.
        m_control.SaveSentMessage(text);
    }
    // Done for refused messages too.
    m_control.MaintainSentMessage();
}

void ChatroomModel::SubscribeChannel(const ChannelId& channel)
{
    // Without a guild the request is dropped, not kept for a later EnableChatroom().
    if (const auto guild = m_guild.Load())
        guild->Subscribe(channel);
}

void ChatroomModel::UnsubscribeChannel(const ChannelId& channel)
{
    if (const auto guild = m_guild.Load())
        guild->Unsubscribe(channel);
}

void ChatroomModel::PublishChannel(const ChannelId& channel, const Color& color, std::uint8_t attribute,
                                   const std::wstring& text, const std::wstring& sender)
{
    const auto guild = m_guild.Load();
    if (!guild || !VerifyMessage(text))
        return;

    guild->Publish(channel, MakeChat(sender, color, attribute, CHAT_TYPE_CHANNEL, text, m_link.GetThemeId()));
    m_control.SaveSentMessage(text);
}

bool ChatroomModel::VerifyMessage(const std::wstring& text)
{
    // The first reason that fits is the one told: a muted user gets the mute notice even for empty
    // text, which is otherwise refused silently.
    if (const auto status = m_link.GetUserStatus(); status.isMute)
        AddChatMessage(GenerateSystemMessage(
            Tezzo::Swprintf(L"您目前為被禁言狀態，解除時間為 %s", status.muteDeadline.ToString())));
    else if (text.empty())
        return false;
    else if (text.size() > MAX_TEXT_LENGTH)
        AddSystemMessage(SYSTEM_MESSAGE_TOO_LONG);
    else if (m_control.IsTooFast())
        AddSystemMessage(SYSTEM_MESSAGE_TOO_FAST);
    else if (m_control.IsMessageRepeated(text))
        AddSystemMessage(SYSTEM_MESSAGE_REPEATED);
    else
        return true;
    return false;
}

void ChatroomModel::SendChatroomCommand(const Command& command)
{
    if (!m_link.IsLeft())
        m_link.SendPassCommand(PASS_COMMAND_CHATROOM, command);
}

bool ChatroomModel::GetIfHasMessage(ThemeChat& message, ChannelId& channel)
{
    ChannelThemeChat entry;
    // Both outputs stay untouched when there is no entry.
    if (!m_queue.TryPopFront(entry))
        return false;

    message = std::move(entry.message);
    channel = entry.channel;
    return true;
}

bool ChatroomModel::IsFriend(const std::wstring& name) const
{
    const auto model = m_friendModel.Load();
    return model && model->IsFriend(name);
}

bool ChatroomModel::IsRejector(const std::wstring& name) const
{
    const auto model = m_friendModel.Load();
    // Without a friend model nobody counts as a rejector, so messages get through.
    return model && model->IsRejector(name);
}

void ChatroomModel::OnCommand(const Command& command)
{
    // Types not listed here are ignored.
    switch (command.GetType())
    {
    case G2U_CHATROOM_MESSAGE:
    case G2U_CHATROOM_WHISPER:
        return OnReceiveChatMessage(command.ReadContent<ThemeChat>());
    case G2U_CHATROOM_TOO_FAST:
        return OnReceiveSendTooFast(command.ReadContent<ChatTooFast>());
    case G2U_CHATROOM_FORBID:
        return OnReceiveForbid(command.ReadContent<ChatForbidData>());
    case G2U_CHATROOM_CHANNEL_MESSAGE:
        return OnChannelCommand(command);
    }
}

void ChatroomModel::OnChannelCommand(const Command& command)
{
    if (const auto guild = m_guild.Load())
    {
        // Read in its own statement, because the channel precedes the message in the content and
        // the two reads must happen in that order.
        const auto channel = command.ReadContent<ChannelId>();
        guild->OnNotifyTopic(channel, command.ReadContent<ThemeChat>());
    }
}

void ChatroomModel::OnReceiveChatMessage(const ThemeChat& message)
{
    // Drops names that IsRejector() reports, names over 75 characters and the user's own messages.
    // Channel messages do not pass this filter.
    if (!IsRejector(message.name) && message.name.size() <= MAX_SENDER_LENGTH && !IsMessageSentByMe(message.name))
        AddChatMessage(message);
}

void ChatroomModel::OnReceiveChannelMessage(const ChannelId& channel, const ThemeChat& message)
{
    AddChatMessage(message, channel);
}

void ChatroomModel::OnReceiveSendTooFast(const ChatTooFast& notice)
{
    if (notice.duration == 0)
        return;

    Tezzo::Trace::WriteInfo("You was been muted for %d ms.", notice.duration);
    // The duration counts milliseconds, so 1500 sets the limit 1.5 s from now. VerifyMessage()
    // asks for it through IsTooFast().
    m_control.SetTooFast(ChatClock::Now() + std::chrono::milliseconds(notice.duration));
    AddSystemMessage(SYSTEM_MESSAGE_TOO_FAST);
}

void ChatroomModel::OnReceiveForbid(const ChatForbidData& notice)
{
    AddChatMessage(GenerateSystemMessage(TranslateForbidReason(notice)));
}

void ChatroomModel::AddChatMessage(const ThemeChat& message, const ChannelId& channel)
{
    if (m_guild.Load())
        m_queue.PushBackBounded({channel, message}, MAX_QUEUED);
}

void ChatroomModel::AddSystemMessage(SystemMessageType type)
{
    // The type is the index, so a new one needs its text at the same position in SYSTEM_TEXTS.
    AddChatMessage(GenerateSystemMessage(SYSTEM_TEXTS[type]));
}

} // namespace Vek
