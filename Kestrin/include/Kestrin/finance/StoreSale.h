#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kestrin
{

class StorePurchase;

/// The sale that the app store is making. The store is the app's, one for all its sessions, and sells one product at
/// a time: from a `PurchaseItem` that the Java side took until the store's outcome, whichever session asked for it
/// and whether or not that session still lives. Any thread.
class StoreSale
{
public:
    /// A sale that the store has not ended after this long is named in one warning. It stays under way, since a
    /// second charge is worse than a wait.
    static constexpr std::chrono::minutes LONG_WAIT{5};

    /// Begins the sale of the session's purchase. False while another runs, which `selling` then names.
    static bool Begin(const std::string& productName, const std::shared_ptr<StorePurchase>& purchase,
                      std::string& selling);

    /// The store did not take the purchase's sale.
    static void Cancel(const std::shared_ptr<StorePurchase>& purchase);

    /// That of the sale under way; nothing while none runs.
    static std::optional<std::string> GetProductName();

    /// The products that the store lists. An outcome whose data is one of these names names that product.
    static void KnowProducts(std::vector<std::string> names);

    struct Ended
    {
        std::string productName;
        std::weak_ptr<StorePurchase> purchase; ///< Empty once its session has ended.
    };

    /// The store's outcome ends the sale under way. Nothing, with a warning, when no sale runs or when `data` names
    /// another product than the one that the store sells. `data` names a product by being one that the store lists or
    /// was lately asked to sell, or by the "productId" of a purchase record in JSON.
    static std::optional<Ended> Finish(bool isPurchased, const std::string& data);

    /// For a new Java side, whose store is selling nothing.
    static void Forget();
};

} // namespace Kestrin
