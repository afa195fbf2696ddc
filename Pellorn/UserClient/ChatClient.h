/*
 * Declares the chat client and the command numbers of the two services that steer it. Service
 * commands enter through OnServiceCommand() and end as a changed mute state, a queued message or a
 * log entry, while callers send and poll through the IChatClient methods. The queue and the
 * enabled flag can be used without a lock; m_history needs m_historyMutex.
 */
#pragma once

#include <Tezzo/Concurrent/ConcurrentDeque.h>
#include <Tezzo/DateTime.h>
#include <Vek/GameLink.h>
#include <Vek/IChatClient.h>
#include <Vek/MasterDataInfo.h>

namespace Vek
{

// The numbers overlap with those of AdminServiceCommand but differ in meaning: 0 unmutes here and
// names the muting master there. The service type has to be checked first.
enum MessageServiceCommand : std::uint8_t
{
    MESSAGE_S2U_UNMUTE = 0,
    MESSAGE_S2U_MUTE = 1,
    MESSAGE_U2S_CHAT = 6,
    MESSAGE_U2S_WHISPER = 7,
    MESSAGE_S2U_CALL = 64,
    MESSAGE_S2U_CHAT = 0x81,
    MESSAGE_S2U_WHISPER = 0x82,
    MESSAGE_S2U_TOO_FAST = 0x83,
    MESSAGE_S2U_FORBID = 0x84,
};

enum AdminServiceCommand : std::uint8_t
{
    ADMIN_S2U_MUTED_BY = 0,
    ADMIN_S2U_UNMUTE = 1,
    // The calls run from here to ADMIN_S2U_LAST_CALL, 65 to 74, except for 68 and 73, which have
    // their own handling.
    ADMIN_S2U_FIRST_CALL = 65,
    ADMIN_S2U_TOO_LOUD = 68,
    ADMIN_S2U_WHISPER_REJECTED = 73,
    ADMIN_S2U_LAST_CALL = 74,
};

/// Only the admin service knows what the values mean.
enum RejectReason : std::uint8_t
{};

/// A message that was accepted for sending, and when.
struct ThemeChatInfo
{
    Tezzo::DateTime time;
    ThemeChat message;
};

class ChatClient : public IChatClient
{
public:
    explicit ChatClient(GameLink link) : m_link(std::move(link)) {}

    void EnableChatroom() override { m_isEnabled = true; }
    // Queued messages stay and can be read after enabling again; ClearChatMessage() drops them.
    void DisableChatroom() override { m_isEnabled = false; }
    void ClearChatMessage() override { m_queue.Clear(); }
    void SendChatMessage(const Color& color, std::uint8_t attribute, const std::wstring& text) override;
    void SendChatWhisper(std::uint8_t attribute, const std::wstring& text, const std::wstring& target) override;
    void GetChatMessage(ThemeChat& message) override;
    std::size_t GetChatSize() const override { return m_queue.Size(); }
    void AddChatMessage(const ThemeChat& message) override;

    /// Reads the content from its start. A short one throws.
    void OnServiceCommand(ServiceType serviceType, const Command& command);

private:
    void OnMessageCommand(const Command& command);
    void OnAdminCommand(const Command& command);
    void OnChat(const ThemeChat& message, ChatType expectedType);
    void OnMute(std::uint32_t seconds);
    void OnTooFast(const ChatTooFast& notice);
    void OnUnmute();
    void OnForbid(const ChatForbidData& notice);
    void Mute(std::chrono::seconds duration, const ThemeChat& message);

    /// Queues the reason when it is false.
    bool MaySpeak();

    /// Remembers the message unless it is a repeat.
    bool IsRapidRepeat(const ThemeChat& message);

    void PushBackChatQueue(const ThemeChat& message);
    void AddMuteMessage();
    void AddUnmuteMessage();
    void AddRapidMessage();
    void CreateServiceNotReadyMessage();

    const GameLink m_link;
    MasterDataInfo m_masterData;
    // Starts off, so messages that arrive before EnableChatroom() are dropped.
    std::atomic<bool> m_isEnabled = false;
    Tezzo::ConcurrentDeque<ThemeChat> m_queue;

    Tezzo::Mutex m_historyMutex;
    // Oldest first, at most three.
    std::deque<ThemeChatInfo> m_history;
};

} // namespace Vek
