#include <Kestrin/finance/FinanceComp.h>

#include <Kestrin/core/Script.h>
#include <Kestrin/finance/SessionKept.h>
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
    if (!m_collector.Open())
        return;
    m_results = KeptBySession<PrizeResults>(FindSession());
    ClearCallback();
}

/// A request to collect that is still awaited is left to the session, for the next finance component to take up.
void FinanceComp::OnStop()
{
    ClearCallback();
    if (const auto deadline = m_collector.GetCollectDeadline(); deadline && m_results)
        m_results->LeaveWait(*deadline);
    m_collector.Close();
}

void FinanceComp::Process(float)
{
    m_collector.GetInbox().RunBatch([this](const Command& command) { HandleCommand(command); });
    TakeResults();
    TakeUpLeftWait();
    if (const auto asked = m_collector.SendDueRequests(); !asked.empty())
        m_results->AwaitResult(asked);
}

/// That of an earlier finance component, once the script listens: its prizes are asked for again at its bound, unless
/// their result comes first.
void FinanceComp::TakeUpLeftWait()
{
    if (!m_results || !m_callback.IsFunction())
        return;
    if (const auto wait = m_results->TakeWait())
        m_collector.AwaitCollected(wait->due, wait->deadline);
}

void FinanceComp::HandleCommand(const Command& command)
{
    switch (command.GetType())
    {
    case Vek::FINANCE_S2U_PRIZE_TYPE:
        return OnPrizeType(m_collector.TakePrizeType(command));
    case Vek::FINANCE_S2U_PRIZE_LIST:
        return OnPrizeList(m_collector.TakeListPart(command));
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
        if (m_results->HasCollected(item.id))
            continue; // A stale list still shows it, but this session has collected it.
        const auto code = NormalizePrizeCode(item.prizeCode);
        if (Vek::Currency::IsCurrency(credit.currencies, code) && credit.Find(code).type == Vek::CURRENCY_GOLD_COINS)
            m_collector.Keep(item, credit.Find(code).desc);
        if (const auto kept = m_collector.GetPending().find(item.id); kept != m_collector.GetPending().end())
            m_results->Expect(kept->second);
    }
}

/// The session's results of collecting wait there. Those of prizes that this component asked for are taken at once,
/// like any command; those that an earlier component asked for wait until the script has a callback to hear them.
void FinanceComp::TakeResults()
{
    if (!m_results)
        return;

    const auto isWanted = [this](const PrizeResults::Collected& collected) {
        return m_callback.IsFunction() || std::ranges::any_of(collected, [this](const EXCHANGE_ITEM_DATA& prize) {
                   return m_collector.GetPending().contains(prize.id);
               });
    };
    for (const auto& collected : m_results->TakeIf(isWanted))
        OnCollected(collected);
}

void FinanceComp::OnCollected(const PrizeResults::Collected& collected)
{
    std::int64_t total = 0;
    bool isOwn = false;
    for (const EXCHANGE_ITEM_DATA& prize : collected)
    {
        total += prize.amount;
        isOwn |= m_collector.GetPending().erase(prize.id) != 0;
    }

    m_collector.Send({Vek::FINANCE_U2S_PRIZES_COLLECTED, Vek::CollectedPrizeTotal{static_cast<std::uint32_t>(total)}});
    if (isOwn)
        m_collector.EndCollecting();
    ReportGoldCoins(total, collected.size() == 1 ? collected.front().text : PrizeCollector::AUTOMATIC_TEXT);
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
