#pragma once

#include <Kestrin/core/Component.h>
#include <Kestrin/core/utils/CommandProcessor.h>
#include <Kestrin/core/utils/FrameQueue.h>
#include <Kestrin/net/GameVisits.h>

namespace Kestrin
{

/// Gives scripts one game on the session. What the game says reaches them in order, five deliveries per frame.
/// GL thread only.
class GameComp : public Component<CompId::GAME>, public ILuaBridge, public IProcess, private IGameObserver
{
public:
    using LuaRef = luabridge::LuaRef;

    bool IsReadyToStart() override;
    /// Leaves a game that is joined, and is ready when the script has heard of that. A Base that does not answer is
    /// waited for until `LEAVE_LIMIT`, counted from the leave that the stop meets, if the script asked for one.
    bool IsReadyToStop() override;
    void OnStop() override;
    void Process(float seconds) override;
    void RegisterLua() override;

    /// The table gets "OnJoined", "OnJoinFailed", "OnLeft", "OnCurrencyExchange" and "OnCommand".
    void RegisterCallback(const LuaRef& table);
    void ClearCallback();

    /// Takes `{m_contry, m_phase, m_number}`. Does nothing without a session.
    void Join(const std::string& themeName, const LuaRef& release);
    /// A Base that does not answer is waited for until `LEAVE_LIMIT`; then the game is left all the same. While the
    /// game is being joined, the leave follows the permit.
    void Leave() { m_games.Leave(); }
    void SendCommand(const Vek::Command& command, bool pass) { m_games.SendCommand(command, pass); }
    std::uint32_t GetThemeId() const { return m_games.Ask(&Vek::IGameClient::GetThemeId); }

private:
    void OnJoined(Vek::UserJoinGameResult result) override { QueueResult(true, "OnJoined", result); }
    void OnJoinFailed(Vek::UserJoinGameResult result) override { QueueResult(false, "OnJoinFailed", result); }
    void OnLeft(Vek::LeaveGameReason reason) override { QueueResult(false, "OnLeft", reason); }
    void OnCurrencyExchanged(const Vek::ExchangeReply& reply) override;
    void OnCommand(const Vek::Command& command) override;
    void OnPassCommand(const Vek::Command& command) override;

    void QueueResult(bool isJoined, const char* function, int result);

    bool m_isJoined = false; ///< As the script knows it.
    LuaRef m_callbacks;
    CommandProcessor<GameComp> m_processor{this};
    FrameQueue<std::function<void()>> m_deliveries;
    GameVisits m_games{*this}; ///< Last, so that it is detached before the queue goes.
};

} // namespace Kestrin
