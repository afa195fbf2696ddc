// Joining a game and leaving it.

#include "GameClient.h"
#include "UserClient.h"

#include <Tezzo/ExceptionCatcher.h>
#include <Tezzo/Report.h>

namespace Vek
{

using Tezzo::Report;

void GameClient::Join(const std::string& themeName, const ReleaseVersion& release)
{
    {
        // State and name change under one lock, so no holder of the lock sees JOINING without the
        // name. BeginJoining comes first: when it throws on a second Join, the name of the first
        // is kept.
        const auto lock = LockState();
        BeginJoining("  themeName: %s", themeName);
        m_themeName = themeName;
    }
    if (const auto session = m_userClient.lock())
        session->JoinGame(shared_from_this(), release);
}

void GameClient::Join(const Tezzo::IpEndpoint& endpoint, const ReleaseVersion& release)
{
    {
        const auto lock = LockState();
        BeginJoining("  ip: %s", endpoint.ToString());
        m_endpoint = endpoint;
    }
    if (const auto session = m_userClient.lock())
        session->JoinGame(shared_from_this(), release, endpoint);
}

void GameClient::BeginJoining(const char* detail, const std::string& remoteName)
{
    // No method brings the state back to INITIAL, so even after a failed join a new GameClient is
    // needed.
    if (!m_state.CompareExchange(STATE_INITIAL, STATE_JOINING))
        Report::Fail("Join", "A GameClient can not join more than once")
            .Detail(detail, remoteName)
            .Throw(Tezzo::Exception::INVALID_OPERATION);
}

void GameClient::OnJoinedGame(const PermitJoinGameContent& permit)
{
    // A leave on another thread waits, so that the owner hears of the join before it hears of the leave.
    const auto lock = LockState();
    // Fails when the state is no longer JOINING, as when a permit arrives after EndJoin has
    // already failed the join.
    if (!TakePermit(permit))
        return WarnOfState("OnJoinedGame", "State is not JOINING");
    if (permit.result != USER_JOIN_GAME_SUCCESS)
        return OnJoinFailed(m_quietTraceLevel != QUIET_JOIN_FAILURE);
    // An unwanted join is not announced: the leave is requested at once and OnJoined is skipped.
    if (LeaveIfUnwanted())
        return;

    if (!Notify(&IGameClientCallbacks::OnJoined))
        Report::Warning("OnJoinedGame", "Callbacks OnJoined() throws").Detail("  themeName: %s", permit.themeName);
}

bool GameClient::TakePermit(const PermitJoinGameContent& permit)
{
    constexpr std::uint32_t THEMES_PER_GAME = 10000;

    const auto lock = LockState();
    m_joinResult = permit.result;
    m_themeId = permit.themeId;
    // The theme id holds the game id above its last four digits: theme 120007 belongs to game 12.
    m_gameId = static_cast<std::uint16_t>(permit.themeId / THEMES_PER_GAME);
    m_themeTitle = permit.themeTitle;
    if (permit.result != USER_JOIN_GAME_SUCCESS)
        return m_state.CompareExchange(STATE_JOINING, STATE_JOIN_FAILED);

    // Replaced only on success, so the warning of a failed join still names what was asked for.
    m_themeName = permit.themeName;
    // The index is stored before JOINED is published, because SendCommand reads both without the
    // lock and must not see a joined game with the old index. The test keeps a late permit from
    // changing it.
    if (m_state == STATE_JOINING)
        m_gameIndex = permit.gameIndex;
    return m_state.CompareExchange(STATE_JOINING, STATE_JOINED);
}

void GameClient::EndJoin(std::uint64_t limit)
{
    // The timeout and the permit compete for the one step out of JOINING. If the permit came
    // first, this returns without a word to the owner.
    if (!FailJoin(USER_JOIN_GAME_GAME_SERVER_TIMEOUT))
        return;
    const auto name = GetRemoteName();
    Report::Warning("OnJoinedGame", "The Base did not answer the join; it fails")
        .Detail("  themeName: %s, limit: %u ms, result: %s", name, static_cast<unsigned>(limit),
                Translate(GetJoinResult()));
    OnJoinFailed(false);
}

void GameClient::RefuseJoin(UserJoinGameResult result)
{
    if (FailJoin(result))
        OnJoinFailed(false);
}

bool GameClient::FailJoin(UserJoinGameResult result)
{
    const auto lock = LockState();
    if (!m_state.CompareExchange(STATE_JOINING, STATE_JOIN_FAILED))
        return false;
    m_joinResult = result;
    return true;
}

// `isWarned` asks for the warning to be given here; callers that have already warned pass false.
// The owner is called back either way.
void GameClient::OnJoinFailed(bool isWarned)
{
    if (const auto name = GetRemoteName(); isWarned)
        Report::Warning("OnJoinedGame", "Join game failed")
            .Detail("  themeName: %s, result: %s", name, Translate(GetJoinResult()));

    if (!Notify(&IGameClientCallbacks::OnJoinFailed))
        Report::Warning("OnJoinedGame", "Callbacks OnJoinFailed() throws");
}

// True means that the game is unwanted, not that this call sent a leave. OnJoinedGame calls this
// after publishing JOINED, and DetachCallbacks after setting its flag, so the later of the two
// finds what the earlier has stored. The exchange lets just one of them request the leave.
bool GameClient::LeaveIfUnwanted()
{
    if (!m_isLeaveWanted && !m_isDetached)
        return false;
    if (m_state.CompareExchange(STATE_JOINED, STATE_LEAVING))
        RequestLeave(DISCONNECT_LEAVE_GAME);
    return true;
}

void GameClient::DetachCallbacks()
{
    // The callbacks go first, because without a session the leave below ends at once through
    // OnLeftGame, and its notice must not reach the owner.
    m_callbacks.Detach();
    m_isDetached = true;
    LeaveIfUnwanted();
}

void GameClient::Leave()
{
    {
        // A permit that is taken after this sees the wish; one taken before has made the game joined.
        const auto lock = LockState();
        if (m_state == STATE_JOINING)
        {
            m_isLeaveWanted = true;
            return;
        }
    }
    // Of two threads that leave together, one wins the exchange and sends the request. The loser
    // warns only if nothing else explains the state: an expel, a leave wished for while joining,
    // or a detach.
    if (m_state.CompareExchange(STATE_JOINED, STATE_LEAVING))
        RequestLeave(DISCONNECT_LEAVE_GAME);
    else if (m_expelReason == LEAVE_UNDEF && !m_isLeaveWanted && !m_isDetached)
        WarnOfState("Leave", "State is not JOINED, call Leave() twice.");
}

void GameClient::EndLeave()
{
    if (m_state != STATE_LEAVING)
        return;
    // With the session gone the leave is completed here, so that the owner still gets its OnLeft.
    if (const auto session = m_userClient.lock())
        session->DropGame(*this);
    else
        OnLeftGame(LEAVE_USER_DISCONNECTING);
}

void GameClient::Expel(LeaveGameReason reason)
{
    const auto lock = LockState();
    if (m_state.CompareExchange(STATE_JOINED, STATE_LEAVING))
    {
        // Stored before the request goes out, since IsRequestedLeave compares the reason of the
        // answer with it. The lock makes an OnLeftGame on another thread wait until it is set.
        m_expelReason = reason;
        RequestLeave(static_cast<UserDisconnectReason>(reason));
    }
    else if (m_expelReason != LEAVE_UNDEF)
        WarnOfState("Expel", "State is not JOINED, call Expel() twice.");
}

void GameClient::RequestLeave(UserDisconnectReason reason)
{
    if (const auto session = m_userClient.lock())
    {
        // Set before the call, so that an answer handled during LeaveGame already finds the leave
        // marked as sent.
        m_isLeaveSent = true;
        session->LeaveGame(*this, reason);
    }
    else
        OnLeftGame(LEAVE_USER_DISCONNECTING); // No Base is left to answer.
}

void GameClient::OnUserDisconnecting()
{
    // A joined game passes through LEAVING first; otherwise EnterLeft would warn, as this reason
    // counts as a requested leave. One that is already leaving is ended without waiting for its
    // answer.
    if (m_state.CompareExchange(STATE_JOINED, STATE_LEAVING) || m_state == STATE_LEAVING)
        OnLeftGame(LEAVE_USER_DISCONNECTING);
}

void GameClient::OnLeftGame(LeaveGameReason reason)
{
    // The notice is given under the lock of the state that it tells of, so notices come in the order of the states.
    const auto lock = LockState();
    const auto name = GetRemoteName();
    // EnterLeft refuses a game that is already LEFT, so the owner hears OnLeft at most once.
    if (!EnterLeft(reason))
        Report::Warning("OnLeftGame", "State is already LEFT")
            .Detail("  themeName: %s, leaveGameReason: %u", name, reason);
    else if (!Notify(&IGameClientCallbacks::OnLeft))
        Report::Warning("OnLeftGame", "Callbacks OnLeft throws")
            .Detail("  themeName: %s, leaveGameReason: %u", name, reason);
}

bool GameClient::EnterLeft(LeaveGameReason reason)
{
    const auto lock = LockState();
    if (IsLeft())
        return false;

    if (const auto name = GetRemoteName(); !IsRequestedLeave(reason))
        Report::Info("OnLeftGame", "User leave game before he/she requested")
            .Detail("  themeName: %s, state: %u, reason: %d", name, m_state, reason);
    else if (m_state != STATE_LEAVING)
        WarnOfState("OnLeftGame", "User request to leave, but state is not LEAVING");

    // The reason precedes the state, so a reader without the lock that sees IsLeft() also gets the
    // reason.
    m_leaveReason = reason;
    m_state = STATE_LEFT;
    return true;
}

bool GameClient::IsRequestedLeave(LeaveGameReason reason) const
{
    // LEAVE_UNDEF is the initial value and means no expel; without the test for it below, a leave
    // with that very reason would pass for a requested one.
    const LeaveGameReason expelReason = m_expelReason;
    return reason == LEAVE_REQUESTED || reason == LEAVE_USER_DISCONNECTING ||
           (expelReason != LEAVE_UNDEF && reason == expelReason);
}

bool GameClient::Notify(void (IGameClientCallbacks::*callback)())
{
    return Tezzo::RunGuarded([&] { m_callbacks.Call(callback); });
}

void GameClient::WarnOfState(const char* function, const char* reason) const
{
    const auto name = GetRemoteName();
    Report::Warning(function, reason).Detail("  themeName: %s, state: %u", name, m_state);
}

} // namespace Vek
