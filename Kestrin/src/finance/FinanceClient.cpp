#include <Kestrin/finance/FinanceClient.h>

namespace Kestrin
{
namespace
{

using Vek::Command;

constexpr std::int32_t START_VALUE = 22;
constexpr std::uint8_t LISTED_PRIZE_TYPE = 5;

} // namespace

FinanceClient::FinanceClient(MoneyCallback onMoney)
    : m_collector({Command(Vek::FINANCE_U2S_QUERY_ATTAIN_MONEY, START_VALUE)}), m_onMoney(std::move(onMoney))
{}

void FinanceClient::OnStop()
{
    m_onMoney = nullptr;
    m_collector.Close();
}

void FinanceClient::Process()
{
    auto& inbox = m_collector.GetInbox();
    inbox.RunBatch([this](const Command& command) { CommandProcess(command); }, inbox.Size());
    m_collector.SendDueRequests();
}

void FinanceClient::CommandProcess(const Command& command)
{
    switch (command.GetType())
    {
    case Vek::FINANCE_S2U_PRIZE_TYPE:
        return OnIsHasNotPrizeType(m_collector.TakePrizeType(command));
    case Vek::FINANCE_S2U_PRIZE_LIST:
        return OnPrizeList(m_collector.TakeListPart(command));
    case Vek::FINANCE_S2U_COLLECT_RESULT:
        return OnGetPrizeResult(m_collector.TakeCollectResult(command));
    case Vek::FINANCE_S2U_PRIZES_CHANGED:
        return m_collector.RequestList();
    case Vek::FINANCE_S2U_SYNC_MONEY:
        return OnNotifySyncMoney();
    case Vek::FINANCE_S2U_ATTAIN_MONEY:
        return OnAttainTotalMoney(command.ReadContent<Vek::AttainMoney>());
    }
}

void FinanceClient::OnIsHasNotPrizeType(std::uint8_t type)
{
    if (type == LISTED_PRIZE_TYPE)
        m_collector.RequestList();
}

void FinanceClient::OnPrizeList(const std::vector<Vek::PrizeItemContent>& items)
{
    for (const auto& item : items)
        if (item.prizeCode == PrizeCollector::GOLD_COIN_CODE)
            m_collector.Keep(item);
}

void FinanceClient::OnGetPrizeResult(const Vek::GetPrizeItemResults& results)
{
    for (const auto& result : results.items)
        if (result.id != 0)
            m_collector.GetPending().erase(result.id);
}

void FinanceClient::OnAttainTotalMoney(const Vek::AttainMoney& money)
{
    m_unsyncedMoney = money;
    if (money.firstFlag != 0)
        ReportMoney(Vek::CURRENCY_GOLD_COINS, money.firstAmount);
    if (money.secondFlag != 0)
        ReportMoney(Vek::CURRENCY_GOLD_COINS, money.secondAmount);
    for (const auto& currency : money.currencies)
        ReportMoney(currency.type, currency.amount);
}

void FinanceClient::OnNotifySyncMoney()
{
    if (const auto money = std::exchange(m_unsyncedMoney, std::nullopt); money && money->firstFlag != 0)
        m_collector.Send({Vek::FINANCE_U2S_PRIZES_COLLECTED, std::int64_t{money->firstAmount}});
}

void FinanceClient::ReportMoney(Vek::CurrencyType type, std::int64_t amount) const
{
    if (const auto onMoney = m_onMoney)
        Tezzo::RunGuarded(onMoney, type, amount, PrizeCollector::AUTOMATIC_TEXT);
}

} // namespace Kestrin
