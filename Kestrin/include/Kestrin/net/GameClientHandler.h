#pragma once

#include <Kestrin/core/TaskQueue.h>
#include <Kestrin/net/GameVisits.h>

namespace Kestrin
{

/// The base of a native component that plays one game, as `GameComp` does for scripts. It must be owned by a
/// `std::shared_ptr`. GL thread only, but for `OnPassCommand`, which comes on a thread of the session.
class GameClientHandler : public IGameObserver, public IComp, public std::enable_shared_from_this<GameClientHandler>
{
public:
    bool IsReadyToStart() override;
    void OnStart() override {}
    void OnEntry() override {}
    /// Leaves a game that is joined, and is ready when `OnGameLeft` has run. A Base that does not answer is waited for
    /// until `LEAVE_LIMIT`.
    bool IsReadyToStop() override;
    void OnStop() override { DetachCallbacks(); }

    std::shared_ptr<Vek::IGameClient> GetGameClient() const { return m_games.Current(); }

    virtual std::shared_ptr<Vek::IUserClient> GetParent() const { return m_games.Ask(&Client::GetParent); }
    virtual std::uint32_t GetGameId() const { return m_games.Ask(&Client::GetGameId); }
    virtual std::uint32_t GetThemeId() const { return m_games.Ask(&Client::GetThemeId); }
    virtual std::string GetThemeName() const { return m_games.Ask(&Client::GetThemeName); }
    virtual std::wstring GetThemeTitle() const { return m_games.Ask(&Client::GetThemeTitle); }
    virtual Vek::UserJoinGameResult GetJoinResult() const;
    virtual Vek::LeaveGameReason GetLeaveReason() const;
    virtual bool IsJoined() const { return m_games.Ask(&Client::IsJoined); }
    virtual bool IsLeft() const { return m_games.Ask(&Client::IsLeft, true); }

    /// Does nothing without a session.
    virtual void Join(const std::string& themeName, const Vek::ReleaseVersion& release);
    /// A Base that does not answer is waited for until `LEAVE_LIMIT`; then the game is left all the same.
    virtual void Leave();
    virtual void SendCommand(const Vek::Command& command, bool pass) { m_games.SendCommand(command, pass); }

protected:
    virtual void OnGameJoined(Vek::UserJoinGameResult result) = 0;
    virtual void OnGameCommand(const Vek::Command& command) = 0;
    virtual void OnGameJoinFailed(Vek::UserJoinGameResult result) = 0;
    virtual void OnGameLeft(Vek::LeaveGameReason reason) = 0;
    virtual void OnGameCurrencyExchanged(const Vek::ExchangeReply& reply) = 0;

    /// A subclass calls this first in its destructor: shutdown does not stop components, and a callback may be running.
    void DetachCallbacks() { m_games.Detach(); }

private:
    using Client = Vek::IGameClient;
    using Self = GameClientHandler;

    void OnJoined(Vek::UserJoinGameResult result) final { Post(&Self::OnJoinedInUiThread, result); }
    void OnJoinFailed(Vek::UserJoinGameResult result) final { Post(&Self::OnJoinFailedInUiThread, result); }
    void OnLeft(Vek::LeaveGameReason reason) final { Post(&Self::OnLeftInUiThread, reason); }
    void OnCurrencyExchanged(const Vek::ExchangeReply& reply) final { Post(&Self::OnGameCurrencyExchanged, reply); }
    void OnCommand(const Vek::Command& command) final { Post(&Self::OnGameCommand, command.Clone()); }

    void OnJoinedInUiThread(Vek::UserJoinGameResult result);
    void OnJoinFailedInUiThread(Vek::UserJoinGameResult result);
    void OnLeftInUiThread(Vek::LeaveGameReason reason);
    void WatchLeave();

    template <class Method, class Value>
    void Post(Method method, Value value)
    {
        PostTask([weakSelf = weak_from_this(), method, value = std::move(value)] {
            if (const auto self = weakSelf.lock())
                (*self.*method)(value);
        });
    }

    bool m_isJoined = false; ///< As the subclass knows it.
    bool m_isWatchingLeave = false;
    GameVisits m_games{*this};
};

} // namespace Kestrin
