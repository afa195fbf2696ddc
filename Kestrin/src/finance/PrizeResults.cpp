#include <Kestrin/finance/PrizeResults.h>

#include <Tezzo/ExceptionCatcher.h>
#include <Tezzo/Report.h>

namespace Kestrin
{
namespace
{

std::string ListIds(const Vek::GetPrizeItemResults& results)
{
    std::string ids;
    for (const auto& result : results.items)
        ids += (ids.empty() ? "" : " ") + std::to_string(result.id);
    return ids;
}

} // namespace

PrizeResults::~PrizeResults()
{
    for (const Collected& collected : m_arrived)
        for (const EXCHANGE_ITEM_DATA& prize : collected)
            Tezzo::Report::Warning("~PrizeResults", "The session ended before a finance component reported the prize")
                .Detail("  id: %u, amount: %u, text: %s", prize.id, prize.amount, prize.text);
    if (!m_asked.empty())
        WarnOfUnansweredRequest();
}

void PrizeResults::WarnOfUnansweredRequest() const
{
    auto warning = Tezzo::Report::Warning("~PrizeResults", "The session ended before the result of collecting its "
                                                           "prizes came; they may have been paid");
    for (const auto& [id, prize] : m_due)
        if (m_asked.contains(id))
            warning.Detail("  id: %u, amount: %u, text: %s", id, prize.amount, prize.text);
}

void PrizeResults::Expect(const EXCHANGE_ITEM_DATA& prize)
{
    const std::lock_guard lock(m_mutex);
    m_due[prize.id] = prize;
}

void PrizeResults::AwaitResult(const std::vector<std::uint32_t>& ids)
{
    const std::lock_guard lock(m_mutex);
    for (const std::uint32_t id : ids)
        if (m_due.contains(id))
            m_asked.insert(id);
}

bool PrizeResults::HasCollected(std::uint32_t id) const
{
    const std::lock_guard lock(m_mutex);
    return m_collected.contains(id);
}

void PrizeResults::LeaveWait(Tezzo::Clock::Duration deadline)
{
    const std::lock_guard lock(m_mutex);
    m_leftDeadline = deadline;
}

std::optional<PrizeResults::Wait> PrizeResults::TakeWait()
{
    const std::lock_guard lock(m_mutex);
    const auto deadline = std::exchange(m_leftDeadline, std::nullopt);
    if (!deadline || m_due.empty())
        return std::nullopt;
    return Wait{m_due, *deadline};
}

void PrizeResults::OnCommand(const Vek::Command& command)
{
    if (command.GetType() == Vek::FINANCE_S2U_COLLECT_RESULT)
        Tezzo::RunGuarded([&] { Match(command.ReadContent<Vek::GetPrizeItemResults>()); });
}

void PrizeResults::Match(const Vek::GetPrizeItemResults& results)
{
    std::unique_lock lock(m_mutex);
    Collected collected;
    for (const auto& result : results.items)
    {
        const auto prize = m_due.find(result.id);
        if (result.id == 0 || prize == m_due.end() || prize->second.prizeCode != PrizeCollector::GOLD_COIN_CODE)
            continue;
        collected.push_back(std::move(prize->second));
        m_due.erase(prize);
        m_asked.erase(result.id);
        Remember(result.id);
    }
    if (!collected.empty())
    {
        m_leftDeadline.reset();
        return m_arrived.push_back(std::move(collected));
    }
    lock.unlock();

    // The request that it stands for is still awaited, and is sent again at its bound.
    Tezzo::Report::Warning("OnCommand", "A result of collecting names no prize that is due; it is dropped")
        .Detail("  ids: %s", ListIds(results));
}

/// Past the bound, the lowest id is forgotten.
void PrizeResults::Remember(std::uint32_t id)
{
    m_collected.insert(id);
    if (m_collected.size() > COLLECTED_IDS_KEPT)
        m_collected.erase(m_collected.begin());
}

std::vector<PrizeResults::Collected> PrizeResults::TakeIf(const std::function<bool(const Collected&)>& isWanted)
{
    const std::lock_guard lock(m_mutex);
    std::vector<Collected> taken;
    std::vector<Collected> waiting;
    for (Collected& collected : m_arrived)
        (isWanted(collected) ? taken : waiting).push_back(std::move(collected));
    m_arrived = std::move(waiting);
    return taken;
}

} // namespace Kestrin
