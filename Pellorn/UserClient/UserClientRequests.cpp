// What the session sends. Any thread may queue; the socket thread sends, and only while the session is connected.

#include "UserClient.h"

#include <Tezzo/ExceptionCatcher.h>
#include <Tezzo/Report.h>

namespace Vek
{

void UserClient::FindThemes(const std::string& gameName)
{
    SendCommandToBase({U2B_FIND_THEMES, gameName});
}

void UserClient::QueryCareerStats(const std::string& gameName)
{
    SendCommandToBase({U2B_QUERY_CAREER_STATS, gameName});
}

void UserClient::LaunchWebPage(WebPageKind kind, std::uint32_t flags)
{
    // Only the lowest bit of the flags counts, and it selects the command; the flags themselves
    // are not sent. Flags of 3 give the flagged command, flags of 2 the plain one.
    SendCommandToBase({flags & 1 ? U2B_FLAGGED_WEB_PAGE : U2B_WEB_PAGE, EncodeRequest{kind}});
}

void UserClient::QueryLcEncode(std::uint8_t kind, bool flag)
{
    SendCommandToBase({U2B_LC_ENCODE, LcEncodeRequest{kind, flag}});
}

void UserClient::QueryDepositRelativeStats(const std::string& text)
{
    SendCommandToBase({U2B_QUERY_DEPOSIT_STATS, text});
}

void UserClient::SendCommandToBase(const Command& command)
{
    // The entry's kind keeps its default here. Send takes any kind other than TO_GAME and
    // TO_SERVICE to mean the Base itself.
    m_outbound.PushBack(CommandEntry{.command = command});
}

void UserClient::SendCommandToGame(std::uint32_t gameIndex, const Command& command)
{
    m_outbound.PushBack(CommandEntry{CommandEntry::TO_GAME, gameIndex, command});
}

void UserClient::SendPassCommandToGame(std::uint32_t gameIndex, const Command& command)
{
    // The final `true` is the entry's isPass, by which Send picks the pass variant of the call.
    m_outbound.PushBack(CommandEntry{CommandEntry::TO_GAME, gameIndex, command, true});
}

void UserClient::SendCommandToService(ServiceType type, const Command& command)
{
    // The service type travels in the same field that holds a game index for TO_GAME, so the field
    // means nothing without the kind. Send casts it back.
    m_outbound.PushBack(CommandEntry{CommandEntry::TO_SERVICE, static_cast<std::uint32_t>(type), command});
}

void UserClient::SendPassCommandToService(ServiceType type, const Command& command)
{
    m_outbound.PushBack(CommandEntry{CommandEntry::TO_SERVICE, static_cast<std::uint32_t>(type), command, true});
}

void UserClient::SendDiagnostic(std::uint32_t gameIndex, const std::vector<std::uint64_t>& values)
{
    constexpr std::uint32_t FROM_USER = 3;
    m_diagnostics.PushBack({FROM_USER, gameIndex, values});
}

// Empties both queues, including what other threads add meanwhile. Diagnostics wait until the
// commands are out, so one queued before a command may still be sent after it.
void UserClient::SendQueued()
{
    for (std::optional<CommandEntry> entry; m_outbound.TryPopFront(entry);)
        if (!Tezzo::RunGuarded(&UserClient::Send, this, *entry))
            Tezzo::Report::Warning("MainProcess", "Command is dropped")
                .Detail("  command: %s", entry->command.ToString());

    for (DiagnosticInfo info; m_diagnostics.TryPopFront(info);)
        m_base->SendDiagnosticCommandToGame(info);
}

void UserClient::Send(const CommandEntry& entry)
{
    // The names bind by position, so they must follow the order of the members in CommandEntry.
    const auto& [kind, target, command, isPass] = entry;
    const auto service = static_cast<ServiceType>(target);

    if (kind == CommandEntry::TO_GAME)
        isPass ? m_base->SendPassCommandToGame(target, command) : m_base->SendCommandToGame(target, command);
    else if (kind == CommandEntry::TO_SERVICE)
        isPass ? m_base->SendPassCommandToService(service, command) : m_base->SendCommandToService(service, command);
    else
        m_base->SendCommand(command);
}

} // namespace Vek
