#include <Kestrin/net/GameClientHandler.h>

#include <Kestrin/core/FindComp.h>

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
    if (const auto game = m_games.Begin())
        game->Join(themeName, release);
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
