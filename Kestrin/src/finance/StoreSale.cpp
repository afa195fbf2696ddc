#include <Kestrin/finance/StoreSale.h>

#include <Engine/FrameLoop.h>
#include <Engine/Scheduler.h>
#include <Kestrin/core/utils/JsonText.h>
#include <Tezzo/Clock.h>
#include <Tezzo/Mutex.h>
#include <Tezzo/Report.h>

#include <algorithm>

namespace Kestrin
{
namespace
{

/// How many of the products lately sold are remembered.
constexpr std::size_t SOLD_NAMES_KEPT = 64;

struct Sale : StoreSale::Ended
{
    std::uint64_t serial = 0;
    Tezzo::Clock::Duration start{};
};

struct State
{
    Tezzo::SimpleMutex mutex;
    std::optional<Sale> sale;
    std::uint64_t lastSerial = 0;
    std::vector<std::string> known;
    /// The products of the latest sales, most recent last: a late answer for one that has left the list still names it.
    std::vector<std::string> sold;
};

State& GetState()
{
    static State state;
    return state;
}

/// Empty when the data names no product. A product id comes first, since one such as "100" reads as JSON too.
std::string NameIn(const std::string& data, const State& state)
{
    if (std::ranges::count(state.known, data) != 0 || std::ranges::count(state.sold, data) != 0)
        return data;
    const auto record = ParseJson(data);
    return record ? TextOf(*record, "productId") : "";
}

/// True once the sale has ended or been named as long.
bool IsWatchOver(std::uint64_t serial)
{
    State& state = GetState();
    std::unique_lock lock(state.mutex);
    if (!state.sale || state.sale->serial != serial)
        return true;
    const auto waited = Tezzo::Clock::Steady() - state.sale->start;
    if (waited < StoreSale::LONG_WAIT)
        return false;
    const std::string productName = state.sale->productName;
    lock.unlock();

    Tezzo::Report::Warning("PurchaseItem",
                           "The store has not ended its sale; no other purchase can begin until it does")
        .Detail("  product: %s, waited: %d s", productName,
                std::chrono::duration_cast<std::chrono::seconds>(waited).count());
    return true;
}

/// Looks at the sale once a frame until it ends or has waited long.
void Watch(std::uint64_t serial)
{
    Engine::FrameLoop::Instance().RunOnGlThread(
        [serial] { Engine::Scheduler::Instance().ScheduleWhile([serial](float) { return !IsWatchOver(serial); }); });
}

} // namespace

bool StoreSale::Begin(const std::string& productName, const std::shared_ptr<StorePurchase>& purchase,
                      std::string& selling)
{
    State& state = GetState();
    std::unique_lock lock(state.mutex);
    if (state.sale)
    {
        selling = state.sale->productName;
        return false;
    }
    const std::uint64_t serial = ++state.lastSerial;
    state.sale = Sale{{productName, purchase}, serial, Tezzo::Clock::Steady()};
    std::erase(state.sold, productName);
    state.sold.push_back(productName);
    if (state.sold.size() > SOLD_NAMES_KEPT)
        state.sold.erase(state.sold.begin());
    lock.unlock();

    Watch(serial);
    return true;
}

void StoreSale::Cancel(const std::shared_ptr<StorePurchase>& purchase)
{
    State& state = GetState();
    const std::lock_guard lock(state.mutex);
    if (state.sale && state.sale->purchase.lock() == purchase)
        state.sale.reset();
}

std::optional<std::string> StoreSale::GetProductName()
{
    State& state = GetState();
    const std::lock_guard lock(state.mutex);
    return state.sale ? std::optional(state.sale->productName) : std::nullopt;
}

void StoreSale::KnowProducts(std::vector<std::string> names)
{
    State& state = GetState();
    const std::lock_guard lock(state.mutex);
    state.known = std::move(names);
}

std::optional<StoreSale::Ended> StoreSale::Finish(bool isPurchased, const std::string& data)
{
    State& state = GetState();
    std::unique_lock lock(state.mutex);
    if (!state.sale)
    {
        lock.unlock();
        Tezzo::Report::Warning("OnBuyResult", "No purchase is under way; the store's outcome is dropped")
            .Detail("  ok: %d", isPurchased);
        return std::nullopt;
    }

    if (const std::string named = NameIn(data, state); !named.empty() && named != state.sale->productName)
    {
        const std::string selling = state.sale->productName;
        lock.unlock();
        // A store's late answer for a sale that has ended: the sale under way waits for its own.
        Tezzo::Report::Warning("OnBuyResult", "The store's outcome names another product; it is dropped")
            .Detail("  outcome: %s, selling: %s, ok: %d", named, selling, isPurchased);
        return std::nullopt;
    }
    return std::exchange(state.sale, std::nullopt);
}

void StoreSale::Forget()
{
    State& state = GetState();
    const std::lock_guard lock(state.mutex);
    state.sale.reset();
    state.known.clear();
    state.sold.clear();
}

} // namespace Kestrin
