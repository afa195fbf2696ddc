#include <Kestrin/finance/FinanceComp.h>

#include <Kestrin/core/Script.h>
#include <Kestrin/net/FindSession.h>
#include <Vek/Types/PrizeCode.h>

namespace Kestrin
{
namespace
{

using Vek::Command;

constexpr std::int32_t START_VALUE = 18;
constexpr std::uint8_t LISTED_PRIZE_TYPES[] = {1, 5};
constexpr double UNITS_PER_COIN = 10000;

/// A code that does not parse is eight zeros.
std::string NormalizePrizeCode(const std::string& text)
{
    Vek::PrizeCode code;
    code.TryParse(text);
    return code.ToString();
}

} // namespace

FinanceComp::FinanceComp()
    : m_collector(
          {Command(Vek::FINANCE_U2S_QUERY_PRIZE_TYPE), Command(Vek::FINANCE_U2S_QUERY_ATTAIN_MONEY, START_VALUE)})
{}

bool FinanceComp::IsReadyToStart()
{
    return IsSessionReadyFor(ID, m_isSessionWaitReported);
}

void FinanceComp::Reconnect()
{
    if (m_collector.Open())
        ClearCallback();
}

void FinanceComp::OnStop()
{
    ClearCallback();
    m_collector.Close();
}

void FinanceComp::Process(float)
{
    m_collector.GetInbox().RunBatch([this](const Command& command) { HandleCommand(command); });
    m_collector.SendDueRequests();
}

void FinanceComp::HandleCommand(const Command& command)
{
    switch (command.GetType())
    {
    case Vek::FINANCE_S2U_PRIZE_TYPE:
        return OnPrizeType(m_collector.TakePrizeType(command));
    case Vek::FINANCE_S2U_PRIZE_LIST:
        return OnPrizeList(m_collector.TakeListPart(command));
    case Vek::FINANCE_S2U_COLLECT_RESULT:
        return OnCollectResult(m_collector.TakeCollectResult(command));
    case Vek::FINANCE_S2U_PRIZES_CHANGED:
        return m_collector.RequestList();
    case Vek::FINANCE_S2U_ATTAIN_MONEY:
        return OnAttainMoney(command.ReadContent<Vek::AttainMoney>());
    }
}

void FinanceComp::OnPrizeType(std::uint8_t type)
{
    if (std::ranges::count(LISTED_PRIZE_TYPES, type) != 0)
        m_collector.RequestList();
}

void FinanceComp::OnPrizeList(const std::vector<Vek::PrizeItemContent>& items)
{
    const auto session = FindSession();
    if (!session)
        return;

    const auto credit = session->GetUserCurrenciesCredit();
    for (const auto& item : items)
    {
        const auto code = NormalizePrizeCode(item.prizeCode);
        if (Vek::Currency::IsCurrency(credit.currencies, code) && credit.Find(code).type == Vek::CURRENCY_GOLD_COINS)
            m_collector.Keep(item, credit.Find(code).desc);
    }
}

void FinanceComp::OnCollectResult(const Vek::GetPrizeItemResults& results)
{
    auto& pending = m_collector.GetPending();
    std::int64_t total = 0;
    std::optional<std::string> text;
    for (const auto& result : results.items)
    {
        const auto prize = pending.find(result.id);
        if (result.id == 0 || prize == pending.end() || prize->second.prizeCode != PrizeCollector::GOLD_COIN_CODE)
            continue;

        total += prize->second.amount;
        text = text ? PrizeCollector::AUTOMATIC_TEXT : prize->second.text;
        pending.erase(prize);
    }
    if (!text)
        return;

    m_collector.Send({Vek::FINANCE_U2S_PRIZES_COLLECTED, Vek::CollectedPrizeTotal{static_cast<std::uint32_t>(total)}});
    m_collector.EndCollecting();
    ReportGoldCoins(total, *text);
}

void FinanceComp::OnAttainMoney(const Vek::AttainMoney& money)
{
    for (const auto& currency : money.currencies)
        if (currency.type == Vek::CURRENCY_GOLD_COINS)
            ReportGoldCoins(currency.amount, PrizeCollector::AUTOMATIC_TEXT);
}

void FinanceComp::ReportGoldCoins(std::int64_t amount, const std::string& text) const
{
    CallScript(m_callback, int{Vek::CURRENCY_GOLD_COINS}, static_cast<double>(amount) / UNITS_PER_COIN, text);
}

} // namespace Kestrin
