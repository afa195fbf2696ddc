// What the session hands to the chat of its games: proclamations and announcements on the socket thread, and the
// commands of the message and admin services on the worker thread.

#include "ChatClient.h"
#include "GameClient.h"
#include "UserClient.h"

#include <Tezzo/Report.h>
#include <Vek/ChatroomModel.h>

namespace Vek
{
namespace
{

using Tezzo::Report;

// The two receivers are tested apart, so a game that has only a chat client or only a chatroom
// model still gets the message. With neither, it is dropped without a report.
void Deliver(const GameClient& game, const ThemeChat& chat)
{
    if (const auto client = game.GetChatClientImpl())
        client->AddChatMessage(chat);
    if (const auto room = game.GetChatroomModel())
        room->OnReceiveChatMessage(chat);
}

// Service commands go to the chat client alone; the chatroom model gets none of them here, unlike
// the messages of the overload above.
void Deliver(const GameClient& game, ServiceType type, const Command& command)
{
    if (const auto client = game.GetChatClientImpl())
        client->OnServiceCommand(type, command);
}

} // namespace

void UserClient::ReceiveGameProclaim(const Proclaim& proclaim) const
{
    const ThemeChat chat{.name = L"系統公告",
                         .color = proclaim.color,
                         .type = CHAT_TYPE_SYSTEM,
                         .text = proclaim.text,
                         .tail = proclaim.tail};
    // The scope decides how the parameter is read: as a theme id in full, or as a game id in its
    // low 16 bits. A proclamation of another scope reaches no game and is only reported.
    if (proclaim.scope == PROCLAIM_TO_THEME)
        ReceiveGameProclaimOrServiceAnnounceToTheme(chat, proclaim.parameter);
    else if (proclaim.scope == PROCLAIM_TO_GAME)
        ReceiveGameProclaimOrServiceAnnounceToGame(chat, static_cast<std::uint16_t>(proclaim.parameter));
    else
        Report::Warning("ReceiveGameProclaim", "Unknown proclaim scope type")
            .Detail("  scope: %u, parameter: %u", proclaim.scope, proclaim.parameter);
}

void UserClient::ReceiveServiceAnnounce(ServiceType service, const AnnounceContent& announce) const
{
    // The name comes from the announcement itself, not from a fixed text as for a proclamation.
    // Only SERVICE_ADMIN gives the admin type; an announcement of any other service is typed as a
    // system message.
    const ThemeChat chat{.name = announce.sender,
                         .color = announce.color,
                         .type = service == SERVICE_ADMIN ? CHAT_TYPE_ADMIN : CHAT_TYPE_SYSTEM,
                         .text = announce.text,
                         .tail = announce.tail};
    if (announce.scope == ANNOUNCE_TO_THEME)
        ReceiveGameProclaimOrServiceAnnounceToTheme(chat, announce.parameter);
    else if (announce.scope == ANNOUNCE_TO_GAME)
        ReceiveGameProclaimOrServiceAnnounceToGame(chat, static_cast<std::uint16_t>(announce.parameter));
    else if (announce.scope == ANNOUNCE_TO_PLATFORM)
        ReceiveGameProclaimOrServiceAnnounceToPlatform(chat);
    else
        Report::Warning("ReceiveServiceAnnounce", "Unknown announce scope type")
            .Detail("  service: %u, scope: %u, parameter: %u", service, announce.scope, announce.parameter);
}

void UserClient::ReceiveGameProclaimOrServiceAnnounceToTheme(const ThemeChat& chat, std::uint32_t themeId) const
{
    // At most one game gets the message: the first in slot order with this theme. If none is
    // joined, nothing is reported.
    if (const auto game = FindGameClientByThemeId(themeId))
        Deliver(*game, chat);
}

void UserClient::ReceiveGameProclaimOrServiceAnnounceToGame(const ThemeChat& chat, std::uint16_t gameId) const
{
    // The loop goes on after a match, so that each joined game with this id gets the message, not
    // just the first.
    for (const auto& game : GetGameClients())
        if (game->GetGameId() == gameId)
            Deliver(*game, chat);
}

void UserClient::ReceiveGameProclaimOrServiceAnnounceToPlatform(const ThemeChat& chat) const
{
    // GetGameClients returns a list of its own with shared ownership, so a game that leaves its
    // slot meanwhile stays alive until the loop ends.
    for (const auto& game : GetGameClients())
        Deliver(*game, chat);
}

void UserClient::OnMessageCommand(const Command& command) const
{
    auto reader = command.GetContentReader();
    // Where a case reads the content, it is only for the theme id that finds the game; the command
    // itself goes on whole. A type without a case is ignored without a report.
    switch (command.GetType())
    {
    // No theme is read from these two, so each joined game is told.
    case MESSAGE_S2U_UNMUTE:
    case MESSAGE_S2U_MUTE:
        return BroadcastServiceCommandToAllChatClients(SERVICE_MESSAGE, command);
    case MESSAGE_S2U_CHAT:
    case MESSAGE_S2U_WHISPER:
        return SendServiceCommandToChatClient(SERVICE_MESSAGE, command, reader.ReadObject<ThemeChat>().themeId);
    case MESSAGE_S2U_TOO_FAST:
        return SendServiceCommandToChatClient(SERVICE_MESSAGE, command, reader.ReadObject<ChatTooFast>().themeId);
    case MESSAGE_S2U_FORBID:
        return SendServiceCommandToChatClient(SERVICE_MESSAGE, command, reader.ReadObject<ChatForbidData>().themeId);
    }
}

void UserClient::OnAdminCommand(const Command& command) const
{
    if (command.GetType() == ADMIN_S2U_MUTED_BY || command.GetType() == ADMIN_S2U_UNMUTE)
        BroadcastServiceCommandToAllChatClients(SERVICE_ADMIN, command);
}

void UserClient::BroadcastServiceCommandToAllChatClients(ServiceType type, const Command& command) const
{
    for (const auto& game : GetGameClients())
        Deliver(*game, type, command);
}

void UserClient::SendServiceCommandToChatClient(ServiceType type, const Command& command, std::uint32_t themeId) const
{
    if (const auto game = FindGameClientByThemeId(themeId))
        Deliver(*game, type, command);
}

} // namespace Vek
