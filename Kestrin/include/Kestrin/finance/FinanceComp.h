#pragma once

#include <Kestrin/core/Component.h>
#include <Kestrin/finance/PrizeResults.h>
#include <LuaBinding/LuaRef.h>

namespace Kestrin
{

/// Collects the user's prizes of gold coins, and tells the script of them and of the gold coins that the finance
/// service announces. GL thread only.
class FinanceComp : public Component<CompId::FINANCE>, public IProcess, public ILuaBridge
{
public:
    FinanceComp();

    bool IsReadyToStart() override;
    void OnStart() override { Reconnect(); }
    void OnStop() override;
    void Process(float seconds) override;
    void RegisterLua() override;

    /// It is called with the currency type, the amount in whole coins and a text. Starting and `Reconnect` forget it.
    void SetAutoGetPrizeCallback(luabridge::LuaRef function) { m_callback = std::move(function); }
    void ClearCallback() { m_callback = {}; }

    /// Moves to a new session. Does nothing without one, and throws when the session is the same.
    void Reconnect();

private:
    void HandleCommand(const Vek::Command& command);
    void OnPrizeType(std::uint8_t type);
    void OnPrizeList(const std::vector<Vek::PrizeItemContent>& items);
    void TakeResults();
    void TakeUpLeftWait();
    void OnCollected(const PrizeResults::Collected& collected);
    void OnAttainMoney(const Vek::AttainMoney& money);
    void ReportGoldCoins(std::int64_t amount, const std::string& text) const;

    PrizeCollector m_collector;
    std::shared_ptr<PrizeResults> m_results; ///< The session's.
    luabridge::LuaRef m_callback;
    bool m_isSessionWaitReported = false;
};

} // namespace Kestrin
