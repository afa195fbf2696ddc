#pragma once

#include <Tezzo/Mutex.h>
#include <Vek/Command.h>

#include <deque>
#include <optional>
#include <string>

namespace Kestrin
{

/// The app-store purchase of one session, from its quota check to the store's outcome, and each outcome until a deposit
/// component has reported it. The session keeps it (`KeptBySession`), so that a purchase outlives the scene that began
/// it, and there is one at a time however the scenes change. Any thread.
class StorePurchase
{
public:
    static constexpr char HANDLER_KEY[] = "StorePurchase";

    struct Outcome
    {
        std::string productName; ///< What the store was asked to sell.
        bool isPurchased = false;
    };

    /// Names what the session leaves unreported.
    ~StorePurchase();

    /// It hears nothing of the finance service; the channel only keeps it.
    void OnCommand(const Vek::Command&) {}

    /// That of the purchase under way; empty while none runs.
    std::string GetProductName() const;

    /// Begins a purchase with its quota check. While another runs, of the session or at the app's store, it is refused
    /// and `running` names that one.
    bool Begin(const std::string& productName, std::string& running);

    /// The server has approved the purchase, which the store is now to sell. False when it ended meanwhile.
    bool StartSale(const std::string& productName);
    /// From the approval of the product's purchase to its outcome.
    bool IsSelling(const std::string& productName) const;

    /// The product's check has ended without an approval: its purchase ends.
    void EndCheck(const std::string& productName);

    /// Nobody waits for the check any more: a purchase that has not reached the store ends.
    void AbandonCheck();

    /// The store's outcome ends the sale, which it names. Empty when no sale runs.
    std::optional<Outcome> Finish(bool isPurchased);

    /// An outcome waits here until a deposit component reports it. GL thread.
    void Keep(const Outcome& outcome);
    std::optional<Outcome> TakeKept();

private:
    struct Running
    {
        std::string productName;
        bool isSelling = false;
    };

    mutable Tezzo::SimpleMutex m_mutex;
    std::optional<Running> m_running;
    std::deque<Outcome> m_kept;
};

} // namespace Kestrin
