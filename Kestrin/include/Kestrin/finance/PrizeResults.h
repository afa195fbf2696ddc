#pragma once

#include <Kestrin/finance/PrizeCollector.h>

namespace Kestrin
{

/// The prizes that the session's finance components have found due, and each result of collecting them until a finance
/// component has reported it. The session keeps it (`KeptBySession`), so that a result that comes while no finance
/// component runs, or names a prize that an earlier scene asked for, is reported once by the next one. Any thread;
/// results arrive on the session's thread.
class PrizeResults
{
public:
    static constexpr char HANDLER_KEY[] = "PrizeResults";

    /// The prizes that one result matched, in its order.
    using Collected = std::vector<EXCHANGE_ITEM_DATA>;

    /// Names what the session leaves unreported.
    ~PrizeResults();

    void Expect(const EXCHANGE_ITEM_DATA& prize);

    /// Takes the results of collecting. One that names no prize that is due is dropped with a warning.
    void OnCommand(const Vek::Command& command);

    /// The results that `isWanted` accepts; the others wait.
    std::vector<Collected> TakeIf(const std::function<bool(const Collected&)>& isWanted);

private:
    void Match(const Vek::GetPrizeItemResults& results);

    mutable Tezzo::SimpleMutex m_mutex;
    PrizeCollector::Prizes m_due;
    std::vector<Collected> m_arrived;
};

} // namespace Kestrin
