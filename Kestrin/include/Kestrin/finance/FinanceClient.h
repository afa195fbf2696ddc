#pragma once

#include <Kestrin/finance/PrizeCollector.h>

#include <functional>

namespace Kestrin
{

/// The older way to talk to the finance service, for a native owner that drives it in place of the component manager.
/// It collects one batch of prizes without reporting it, and reports attained money of every currency. It cannot run
/// beside the `FinanceComp`. GL thread only.
class FinanceClient
{
public:
    /// The amount is in ten-thousandths.
    using MoneyCallback = std::function<void(Vek::CurrencyType type, std::int64_t amount, const std::string& text)>;

    explicit FinanceClient(MoneyCallback onMoney = {});

    void OnStart() { m_collector.Open(); }
    /// Also forgets the callback.
    void OnStop();

    /// Queues a command as if it had come from the service. Any thread.
    void OnCommand(const Vek::Command& command) { m_collector.GetInbox().Push(command); }

    /// Handles all queued commands. Call it once per frame.
    void Process();

private:
    void CommandProcess(const Vek::Command& command);
    void OnIsHasNotPrizeType(std::uint8_t type);
    void OnPrizeList(const std::vector<Vek::PrizeItemContent>& items);
    void OnGetPrizeResult(const Vek::GetPrizeItemResults& results);
    void OnAttainTotalMoney(const Vek::AttainMoney& money);
    void OnNotifySyncMoney();
    void ReportMoney(Vek::CurrencyType type, std::int64_t amount) const;

    PrizeCollector m_collector;
    MoneyCallback m_onMoney;
    std::optional<Vek::AttainMoney> m_unsyncedMoney;
};

} // namespace Kestrin
