#include <Kestrin/net/GameClientHandler.h>

#include <Kestrin/core/FindComp.h>

#include <utility>

namespace Kestrin
{
namespace
{

constexpr std::uint8_t NO_GAME = 255;

} // namespace

bool GameClientHandler::IsReadyToStart()
{
    return AreStartedUp({CompId::NET}) && FindComp<TaskQueue>();
}

bool GameClientHandler::IsReadyToStop()
{
    m_games.LeaveToStop();
    return !m_isJoined;
}

Vek::UserJoinGameResult GameClientHandler::GetJoinResult() const
{
    return m_games.Ask(&Client::GetJoinResult, Vek::UserJoinGameResult{NO_GAME});
}

Vek::LeaveGameReason GameClientHandler::GetLeaveReason() const
{
    return m_games.Ask(&Client::GetLeaveReason, Vek::LeaveGameReason{NO_GAME});
}

void GameClientHandler::Join(const std::string& themeName, const Vek::ReleaseVersion& release)
{
    if (const auto game = m_games.Begin(themeName))
        game->Join(themeName, release);
}

void GameClientHandler::Leave()
{
    m_games.Leave();
    WatchLeave();
}

/// Nothing runs a handler every frame, so a task that posts itself again ends an overdue leave.
void GameClientHandler::WatchLeave()
{
    if (!m_games.IsLeaving() || std::exchange(m_isWatchingLeave, true))
        return;
    PostTask([weakSelf = weak_from_this()] {
        if (const auto self = weakSelf.lock())
        {
            self->m_isWatchingLeave = false;
            self->m_games.EndOverdueLeaves();
            self->WatchLeave();
        }
    });
}

void GameClientHandler::OnJoinedInUiThread(Vek::UserJoinGameResult result)
{
    m_isJoined = true;
    OnGameJoined(result);
}

void GameClientHandler::OnJoinFailedInUiThread(Vek::UserJoinGameResult result)
{
    m_isJoined = false;
    OnGameJoinFailed(result);
}

void GameClientHandler::OnLeftInUiThread(Vek::LeaveGameReason reason)
{
    m_isJoined = false;
    OnGameLeft(reason);
}

} // namespace Kestrin
