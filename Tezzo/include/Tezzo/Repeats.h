#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Tezzo
{

/// Tells each cause once, and its repeats as a count: every `TOLD_EVERY_MS` while they go on, and at `TellAll`. At
/// most `MAX_CAUSES` are counted at once; a new one past them has the counts told and the tally starts anew. The
/// clock is `TickCountManager`'s. Any thread; a teller is called without the tally's lock held.
class Repeats
{
public:
    /// Tells that the cause came `count` more times since it was last told.
    using Teller = std::function<void(const std::string& cause, std::uint64_t count)>;

    static constexpr std::uint64_t TOLD_EVERY_MS = 10000;
    static constexpr std::size_t MAX_CAUSES = 256;

    explicit Repeats(Teller teller) : m_teller(std::move(teller)) {}

    /// True when the cause is new to the tally, which is then for the caller to tell in full; otherwise its repeat
    /// is counted.
    bool IsNew(std::string_view cause);

    /// Tells every count that has not been told, by the tally's own teller or, on the way out of a program whose
    /// other threads may be stuck, by another.
    void TellAll() { TellAll(m_teller); }
    void TellAll(const Teller& teller);

    /// Forgets the causes and their counts, untold.
    void Forget();

private:
    using Counts = std::vector<std::pair<std::string, std::uint64_t>>;

    /// Takes the untold counts, under the lock.
    Counts TakeUntold();
    static void Tell(const Teller& teller, const Counts& counts);

    const Teller m_teller;
    std::mutex m_mutex;
    std::map<std::string, std::uint64_t, std::less<>> m_untold;
    std::uint64_t m_toldAt = 0; ///< The tick.
};

} // namespace Tezzo
