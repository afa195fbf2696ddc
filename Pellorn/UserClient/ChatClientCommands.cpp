/*
 * Handles the commands that the message and admin services send to the chat client.
 * OnServiceCommand() picks the handler by service type, since the same number means different
 * things in each. Mutes from OnMute() and OnTooFast() meet in Mute(), which stores the notice and
 * the end time, and OnUnmute() takes the mute back. Notices reach the user through
 * AddChatMessage(), and unknown commands are only reported.
 */
#include "ChatClient.h"

#include "ChatMessages.h"

#include <Tezzo/Report.h>

namespace Vek
{

using Tezzo::Report;
namespace Trace = Tezzo::Trace;

namespace
{

// Empty for a type it does not know, which OnForbid() then reports instead of queueing a notice.
std::optional<std::wstring> RefusalText(const ChatForbidData& notice)
{
    switch (notice.type)
    {
    case CHAT_FORBID_NOT_ONLINE:
        return Tezzo::Swprintf(L"使用者 %s 不在線上", notice.userName);
    case CHAT_FORBID_OTHER_HALL:
        return Tezzo::Swprintf(L"與使用者%s不在同廳館，無法傳送訊息。", notice.userName);
    case CHAT_FORBID_SAME_TABLE:
        return Tezzo::Swprintf(L"與使用者%s在同一桌內，無法傳送訊息。", notice.userName);
    case CHAT_FORBID_INDECENT:
        return L"你的發言中有不雅的字句。";
    case CHAT_FORBID_IN_GAME:
        return Tezzo::Swprintf(L"使用者%s在牌局中，無法傳送訊息。", notice.userName);
    default:
        return std::nullopt;
    }
}

// Calls are only logged; the chat client does nothing else with them.
void TraceCall()
{
    Trace::WriteWarning("[Warning] chat client get call command.");
}

void TraceUnknown(const char* function, const Command& command)
{
    Report::Warning(function, "Unknown command")
        .Detail("  commandType: %u, contentLength: %u", command.GetType(), command.GetContentLength());
}

} // namespace

void ChatClient::OnServiceCommand(ServiceType serviceType, const Command& command)
{
    if (serviceType == SERVICE_MESSAGE)
        OnMessageCommand(command.Rewound());
    else if (serviceType == SERVICE_ADMIN)
        OnAdminCommand(command.Rewound());
    else
        Report::Warning("OnServiceCommand", "Invalid service type")
            .Detail("  serviceType: %u, commandType: %u", serviceType, command.GetType());
}

void ChatClient::OnMessageCommand(const Command& command)
{
    switch (command.GetType())
    {
    case MESSAGE_S2U_UNMUTE:
        return OnUnmute();
    case MESSAGE_S2U_MUTE:
        return OnMute(command.ReadContent<std::uint32_t>());
    case MESSAGE_S2U_CALL:
        return TraceCall();
    case MESSAGE_S2U_CHAT:
        return OnChat(command.ReadContent<ThemeChat>(), CHAT_TYPE_NORMAL);
    case MESSAGE_S2U_WHISPER:
        return OnChat(command.ReadContent<ThemeChat>(), CHAT_TYPE_WHISPER);
    case MESSAGE_S2U_TOO_FAST:
        return OnTooFast(command.ReadContent<ChatTooFast>());
    case MESSAGE_S2U_FORBID:
        return OnForbid(command.ReadContent<ChatForbidData>());
    default:
        return TraceUnknown("OnMessageCommand", command);
    }
}

void ChatClient::OnAdminCommand(const Command& command)
{
    switch (const auto type = command.GetType())
    {
    // The braces give master its own scope; without them the later labels would jump past its
    // initialization, which does not compile. Only the name is stored here; the duration comes
    // with OnMute().
    case ADMIN_S2U_MUTED_BY:
    {
        const auto master = command.ReadContent<std::wstring>();
        Trace::WriteInfo("[INFO] User was muted by GM (%s)", master);
        return m_masterData.SetMuteBy(master);
    }
    case ADMIN_S2U_UNMUTE:
        return OnUnmute();
    case ADMIN_S2U_TOO_LOUD:
        // Nothing is queued for the user; only the log tells of it.
        m_masterData.SetLoud(ChatClock::Now() + LOUD_DURATION);
        return Trace::WriteInfo("請降低發話頻率");
    case ADMIN_S2U_WHISPER_REJECTED:
        return Trace::WriteInfo("[WARNING] Whisper reject by admin (REASON=%d)", command.ReadContent<RejectReason>());
    default:
        // Comes after the single cases, so 68 and 73 do not get here: 70 is a call, 75 is unknown.
        if (type >= ADMIN_S2U_FIRST_CALL && type <= ADMIN_S2U_LAST_CALL)
            return TraceCall();
        return TraceUnknown("OnAdminCommand", command);
    }
}

void ChatClient::OnChat(const ThemeChat& message, ChatType expectedType)
{
    // A message whose type does not fit its command is dropped. The m_isEnabled check only keeps
    // the log quiet while the chat is off.
    if (message.type == expectedType)
        AddChatMessage(message);
    else if (m_isEnabled)
        Trace::WriteInfo("Error type: %d", message.type);
}

void ChatClient::OnMute(std::uint32_t seconds)
{
    // Zero is ignored and does not lift a running mute.
    if (seconds == 0)
        return;

    Trace::WriteInfo("You was been muted for %d secs.", seconds);
    const std::chrono::seconds duration(seconds);
    // This time is only for the text; Mute() measures the mute itself with ChatClock. A mute of 90
    // s at 12:00:00 shows 12:01:30.
    const auto end = Tezzo::DateTime::Now() + duration;
    const auto time = end.TimeOfDay();
    const auto text = Tezzo::Swprintf(L"您已經被禁言，解除時間為 %04d/%02d/%02d %02d:%02d:%02d", end.Year(),
                                      end.Month(), end.Day(), time.Hours(), time.Minutes(), time.Seconds());
    Mute(duration, GenerateSystemMessage(text));
}

void ChatClient::OnTooFast(const ChatTooFast& notice)
{
    // The notice counts milliseconds and is rounded down to seconds: 2900 mutes for 2 s, and 999
    // becomes 0 and is ignored.
    const auto duration = std::chrono::floor<std::chrono::seconds>(std::chrono::milliseconds(notice.duration));
    if (duration.count() == 0)
        return;

    Trace::WriteInfo("You was been muted for %d secs.( quick send message )", duration.count());
    const auto end = Tezzo::DateTime::Now() + duration;
    auto message = GenerateSystemMessage(Tezzo::Swprintf(L"因為您快速發言而被禁言，解除時間為 %s", end.ToString()));
    message.head = notice.themeId;
    Mute(duration, message);
}

void ChatClient::Mute(std::chrono::seconds duration, const ThemeChat& message)
{
    // In this order, so that a sender who finds the mute finds its message.
    m_masterData.SetMuteMessage(message);
    m_masterData.SetMute(ChatClock::Now() + duration);
    // Has to come last, since it queues the message only while IsMute() holds.
    AddMuteMessage();
}

void ChatClient::OnUnmute()
{
    Trace::WriteInfo("[INFO] User is unmuted");
    // Has to precede AddUnmuteMessage(), which stays silent while a mute holds.
    m_masterData.ResetMute();
    AddUnmuteMessage();
}

void ChatClient::OnForbid(const ChatForbidData& notice)
{
    const auto text = RefusalText(notice);
    if (!text)
    {
        Report::Warning("OnMessageCommand", "Unknown chat forbid data type").Detail("type: %d", notice.type);
        return;
    }

    auto message = GenerateSystemMessage(*text);
    // GenerateSystemMessage() sets the system type and NO_THEME_ID; both are replaced, so that the
    // refusal arrives as a whisper with the theme of the notice.
    message.type = CHAT_TYPE_WHISPER;
    message.themeId = notice.themeId;
    AddChatMessage(message);
}

} // namespace Vek
