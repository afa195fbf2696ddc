#pragma once

#include <Kestrin/finance/PrizeCollector.h>

#include <set>

namespace Kestrin
{

/// The prizes that the session's finance components have found due, each result of collecting them until a finance
/// component has reported it, and the prizes collected. The session keeps it (`KeptBySession`), so that a result that
/// comes while no finance component runs, or names a prize that an earlier scene asked for, is reported once by the
/// next one, which also asks again for a result that never came. Any thread; results arrive on the session's thread.
class PrizeResults
{
public:
    static constexpr char HANDLER_KEY[] = "PrizeResults";

    /// The prizes that one result matched, in its order.
    using Collected = std::vector<EXCHANGE_ITEM_DATA>;

    /// A request to collect that a finance component left when it stopped, and the prizes that are still due.
    struct Wait
    {
        PrizeCollector::Prizes due;
        Tezzo::Clock::Duration deadline;
    };

    /// The collected prizes that are remembered, so that a stale prize list does not have them collected again.
    static constexpr std::size_t COLLECTED_IDS_KEPT = 4096;

    /// Names what the session leaves unreported.
    ~PrizeResults();

    void Expect(const EXCHANGE_ITEM_DATA& prize);
    /// A request to collect has asked for these of the prizes that are due. Those whose result has not come when the
    /// session ends are named in one warning, since the server may have paid them.
    void AwaitResult(const std::vector<std::uint32_t>& ids);
    /// Whether a result of this session has collected the prize.
    bool HasCollected(std::uint32_t id) const;

    /// A stopping finance component's request still awaits its result, until the deadline. A result that matches ends
    /// the wait.
    void LeaveWait(Tezzo::Clock::Duration deadline);
    /// The wait that a stopped finance component left. Nothing when none is left or no prize is due.
    std::optional<Wait> TakeWait();

    /// Takes the results of collecting. One that names no prize that is due is dropped with a warning.
    void OnCommand(const Vek::Command& command);

    /// The results that `isWanted` accepts; the others wait.
    std::vector<Collected> TakeIf(const std::function<bool(const Collected&)>& isWanted);

private:
    void Match(const Vek::GetPrizeItemResults& results);
    void Remember(std::uint32_t id);
    void WarnOfUnansweredRequest() const;

    mutable Tezzo::SimpleMutex m_mutex;
    PrizeCollector::Prizes m_due;
    std::set<std::uint32_t> m_asked; ///< Of those due.
    std::vector<Collected> m_arrived;
    std::optional<Tezzo::Clock::Duration> m_leftDeadline;
    std::set<std::uint32_t> m_collected;
};

} // namespace Kestrin
