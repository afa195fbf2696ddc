/*
 * Carries commands, currency requests and diagnostics between a game's owner and the user session.
 * Each call that needs the session locks the weak pointer first, and all but GetParent give up or
 * fall back when it has gone. Commands pass only in STATE_JOINED: SendCommand checks this on the
 * way out, and Deliver checks it on the way in for OnCommand and OnPassCommand. Texts that the
 * joining code writes are copied out under the state's lock.
 */
#include "GameClient.h"

#include "UserClient.h"

#include <Tezzo/ExceptionCatcher.h>
#include <Tezzo/Report.h>

namespace Vek
{

using Tezzo::Exception;
using Tezzo::Report;

GameClient::GameClient(std::weak_ptr<UserClient> userClient, IGameClientCallbacks* callbacks)
    : m_userClient(std::move(userClient)), m_callbacks(callbacks)
{
    m_receiveLog.Link("GameClientReceiveCommands");
    m_sendLog.Link("GameClientSendCommands");
}

std::shared_ptr<IUserClient> GameClient::GetParent() const
{
    // Throws std::bad_weak_ptr once the session has gone, where the other methods here use lock()
    // and test for null.
    return std::shared_ptr<UserClient>(m_userClient);
}

std::string GameClient::GetThemeName() const
{
    const auto lock = LockState();
    return m_themeName;
}

std::wstring GameClient::GetThemeTitle() const
{
    const auto lock = LockState();
    return m_themeTitle;
}

std::string GameClient::GetRemoteName() const
{
    // OnLeftGame calls this with the lock already held, so the state's mutex has to let its holder
    // lock it again. After a join by address the theme name is empty until a permit succeeds.
    const auto lock = LockState();
    return m_themeName.empty() ? m_endpoint.ToString() : m_themeName;
}

std::wstring GameClient::GetNickname() const
{
    const auto session = m_userClient.lock();
    return session ? session->GetNickname() : L"";
}

void GameClient::ExchangeCurrency(CurrencyType source, CurrencyType target, std::int64_t amount)
{
    const auto session = m_userClient.lock();
    if (!session)
        return;

    Tezzo::Check(amount <= session->GetMoney(source), "ExchangeCurrency", "amount <= m_userClient->GetMoney( source )");
    // The request carries 32 bits: 4294967295 still passes, while 4294967296 or a negative amount
    // throws here instead of wrapping in the cast below.
    if (!std::in_range<std::uint32_t>(amount))
        throw Exception("ExchangeCurrency", Exception::INVALID_ARGUMENT);

    const RequestExchangeCurrency request{source, target, static_cast<std::uint32_t>(amount), GetThemeId()};
    session->SendCommandToBase({U2B_EXCHANGE_CURRENCY, request});
}

void GameClient::ExchangeCurrencyAll(CurrencyType source, CurrencyType target)
{
    if (const auto session = m_userClient.lock())
        ExchangeCurrency(source, target, session->GetMoney(source));
}

void GameClient::OnCurrencyExchanged(const ExchangeReply& reply)
{
    m_callbacks.Call(&IGameClientCallbacks::OnCurrencyExchanged, reply);
}

void GameClient::SendCommand(const Command& command, bool isPass)
{
    const auto session = m_userClient.lock();
    // This test comes first, so an oversized command to a game that is not joined is only warned
    // of and does not throw.
    if (!session || !IsJoined())
        return WarnOfUnsentCommand(command);

    if (command.GetContentLength() > MAX_CONTENT_LENGTH)
    {
        Tezzo::Trace::WriteInfo("Command content is too large");
        Tezzo::Trace::WriteInfo("  command: %s", command.ToString());
        throw Exception("SendCommand", Exception::INVALID_OPERATION);
    }

    if (m_sendLog.IsEnabled())
        m_sendLog.Write("%s, ThemeId : %d, CmdType : %d, CmdLength : %d", GetNickname(), GetThemeId(),
                        command.GetType(), command.GetContentLength());
    isPass ? session->SendPassCommandToGame(m_gameIndex, command) : session->SendCommandToGame(m_gameIndex, command);
}

void GameClient::WarnOfUnsentCommand(const Command& command)
{
    const State state = m_state;
    // UINT32_MAX, the initial value, equals no state, so the first unsent command is reported. Two
    // in STATE_JOINING (1) give one warning; a later one in STATE_LEFT (5) finds 1 stored and
    // warns again.
    if (m_unsentState.exchange(state) == state)
        return;
    const auto name = GetRemoteName();
    Report::Warning("SendCommand", "The game is not joined; the command is not sent")
        .Detail("  themeName: %s, state: %u, command: %u", name, state, command.GetType());
}

void GameClient::OnCommand(const Command& command)
{
    if (m_receiveLog.IsEnabled())
        m_receiveLog.Write("%s, CmdType : %d, CmdLength : %d", GetNickname(), command.GetType(),
                           command.GetContentLength());
    Deliver(&IGameClientCallbacks::OnCommand, command, "OnCommand", "IGameClientCallbacks::OnCommand() throws");
}

bool GameClient::OnPassCommand(const Command& command)
{
    return Deliver(&IGameClientCallbacks::OnPassCommand, command, "OnPassCommand",
                   "IGameClientCallbacks::OnPassCommand() throws");
}

bool GameClient::Deliver(void (IGameClientCallbacks::*callback)(const Command&), const Command& command,
                         const char* function, const char* failure)
{
    if (!IsJoined())
    {
        if (m_receiveLog.IsEnabled())
            m_receiveLog.Write("%s  STATE_JOINED != m_state (%d) ", GetNickname(), m_state);
        return false;
    }
    // A callback that throws is reported here and the result is still true: it tells that the game
    // was joined, not that the owner coped.
    if (!Tezzo::RunGuarded([&] { m_callbacks.Call(callback, command); }))
    {
        const auto name = GetRemoteName();
        Report::Fail(function, failure).Detail("  themeName: %s, command: %s", name, command.ToString());
    }
    return true;
}

void GameClient::SetDiagnosticHandler(DiagnosticHandler handler)
{
    m_diagnosticHandler = handler ? std::make_shared<DiagnosticHandler>(std::move(handler)) : nullptr;
}

void GameClient::SendDiagnostic(const std::vector<std::uint64_t>& values)
{
    if (const auto session = m_userClient.lock())
        session->SendDiagnostic(m_gameIndex, values);
}

void GameClient::OnReceiveDiagnostic(const std::vector<std::uint64_t>& values)
{
    // The loaded shared pointer keeps a handler alive until its call returns, even if
    // SetDiagnosticHandler replaces it meanwhile. An empty handler was stored as null, so this one
    // test is enough.
    if (const auto handler = m_diagnosticHandler.Load(); handler && !Tezzo::RunGuarded(*handler, values))
        Report::Fail("OnReceiveDiagnostic", "GameClient::OnReceiveDiagnostic() throws");
}

} // namespace Vek
