#pragma once

#include <Tezzo/Concurrent/ConcurrentDeque.h>
#include <Tezzo/InterlockedSmartPtr.h>
#include <Vek/ChatRecords.h>
#include <Vek/GameLink.h>
#include <Vek/MessageControl.h>

namespace Vek
{

class GuildEntity;

enum ChatroomRequestType : std::uint8_t
{
    U2G_CHATROOM_MESSAGE = 0,
    U2G_CHATROOM_WHISPER = 1,
    U2G_CHATROOM_PUBLISH = 2,
    U2G_CHATROOM_SUBSCRIBE = 3,
    U2G_CHATROOM_UNSUBSCRIBE = 4,
};

enum ChatroomReplyType : std::uint8_t
{
    G2U_CHATROOM_MESSAGE = 0,
    G2U_CHATROOM_WHISPER = 1,
    G2U_CHATROOM_TOO_FAST = 2,
    G2U_CHATROOM_FORBID = 3,
    G2U_CHATROOM_CHANNEL_MESSAGE = 4,
};

/// The app's knowledge of other users. The session's threads ask it too.
class FriendModel
{
public:
    virtual ~FriendModel() = default;

    virtual bool IsFriend(const std::wstring& name) = 0;

    /// Whether the user wants no messages from this one.
    virtual bool IsRejector(const std::wstring& name) = 0;
};

/// The chat room that a game server runs itself. Refusals come back as system messages. The app uses it from one
/// thread; the `On...` operations are for the session's.
class ChatroomModel
{
public:
    enum SystemMessageType
    {
        SYSTEM_MESSAGE_TOO_FAST = 0,
        SYSTEM_MESSAGE_TOO_LONG = 1,
        SYSTEM_MESSAGE_REPEATED = 2,
        SYSTEM_MESSAGE_SERVER_NOT_OPEN = 3,
    };

    explicit ChatroomModel(GameLink link) : m_link(std::move(link)) {}
    ~ChatroomModel() { DisableChatroom(); }

    /// Only an enabled room queues messages and has channels. Both of these unsubscribe every channel.
    void EnableChatroom();
    void DisableChatroom();

    void SendChatMessage(const Color& color, std::uint8_t attribute, const std::wstring& text);
    void SendWhisperMessage(std::uint8_t attribute, const std::wstring& text, const std::wstring& target);
    void SendChatroomMessage(const Color& color, std::uint8_t attribute, const std::wstring& text,
                             const std::wstring& sender, ChatType type, std::uint8_t commandType);

    void SubscribeChannel(const ChannelId& channel);
    void UnsubscribeChannel(const ChannelId& channel);
    void PublishChannel(const ChannelId& channel, const Color& color, std::uint8_t attribute, const std::wstring& text,
                        const std::wstring& sender);

    /// Takes the oldest message. The channel is all zero for one that came through none.
    bool GetIfHasMessage(ThemeChat& message, ChannelId& channel);
    void ClearChatMessage() { m_queue.Clear(); }

    void SetFriendModel(std::shared_ptr<FriendModel> model) { m_friendModel = std::move(model); }
    bool IsFriend(const std::wstring& name) const;
    bool IsRejector(const std::wstring& name) const;
    std::wstring GetNickname() const { return m_link.GetNickname(); }
    bool IsMessageSentByMe(const std::wstring& name) const { return name == GetNickname(); }

    /// A short command throws.
    void OnCommand(const Command& command);
    void OnReceiveChatMessage(const ThemeChat& message);
    void OnReceiveChannelMessage(const ChannelId& channel, const ThemeChat& message);
    void OnReceiveSendTooFast(const ChatTooFast& notice);
    void OnReceiveForbid(const ChatForbidData& notice);

private:
    friend GuildEntity;

    struct ChannelThemeChat
    {
        ChannelId channel;
        ThemeChat message;
    };

    void ReplaceGuild(std::shared_ptr<GuildEntity> guild);
    void OnChannelCommand(const Command& command);

    /// Queues the reason for a refusal.
    bool VerifyMessage(const std::wstring& text);
    void AddChatMessage(const ThemeChat& message, const ChannelId& channel = {});
    void AddSystemMessage(SystemMessageType type);

    void SendChatroomCommand(const Command& command);
    void SendChannelCommand(const ChannelId&, const Command& command) { SendChatroomCommand(command); }

    const GameLink m_link;
    Tezzo::InterlockedSmartPtr<std::shared_ptr<FriendModel>> m_friendModel;
    Tezzo::InterlockedSmartPtr<std::shared_ptr<GuildEntity>> m_guild; ///< There is one while the room is enabled.
    Tezzo::ConcurrentDeque<ChannelThemeChat> m_queue;
    MessageControl m_control;
};

} // namespace Vek
