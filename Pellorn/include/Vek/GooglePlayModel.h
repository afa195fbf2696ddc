#pragma once

#include <Vek/StoreModel.h>

#include <functional>
#include <optional>

namespace Vek
{

/// Called on the session's worker thread, with no lock held.
class GooglePlayModelCallback
{
public:
    virtual ~GooglePlayModelCallback() = default;

    virtual void OnProductSuccessCallback() = 0;
    virtual void OnProductErrorCallback() = 0;
    /// The list that was asked for has not come within `StoreModel::TIMEOUT`, or the session went first. On the
    /// thread that noticed it.
    virtual void OnProductListWaitEnded() { OnProductErrorCallback(); }
    virtual void ShowLog(const std::string& text) = 0;

    /// The server has approved the purchase. Returns whether it was started.
    virtual bool PurchaseItem(const std::string& productId) = 0;
};

/// The client for the Google store, which tells its owner about lists and approved purchases.
class GooglePlayModel : public StoreModel
{
public:
    using QuotaCallback = std::function<void(std::int32_t result)>;

    GooglePlayModel() : StoreModel("GooglePlayModel", FINANCE_U2S_GOOGLE_PLAY_PURCHASE) {}

    /// The owner is kept alive only for the length of a call.
    void SetCallBack(std::weak_ptr<GooglePlayModelCallback> callback);

    /// Forgets the owner and abandons the quota check that waits. A call that has begun still ends.
    void ClearCallBacks();

    /// Abandons the quota check that waits, whose reply is then dropped. A call that has begun still ends.
    void AbandonQuotaCheck();

    /// The callback hears once, before the owner is asked to purchase the product: the server's result, or the
    /// `AppStoreEventResult` of a reply that cannot be read, is not there in time or can no longer come. A second check
    /// replaces one that is still awaited. Only a reply that names the product of the waiting check answers it; any
    /// other is dropped, and the check waits on.
    void SendVerifyQuotaCheck(const std::string& productId, QuotaCallback callback);

    bool SendProductInfo(const std::string& data) { return SendReceipt(data, {}); }

    /// Sends the receipt in one request.
    void SendCertificate(const std::string& receipt, const std::string& transactionId);

    /// False when there was a receipt to send, and it was not sent.
    bool PurchaseResponse(bool isPurchased, const std::string& data) { return !isPurchased || SendProductInfo(data); }

    std::int32_t GetAndAddSerialNumber() override { return ++m_serialNumber; }

private:
    void OnReply(const Command& command) override;
    void OnProductListV2(const AppStoreProductListV2& list) override;
    void OnBadProductList() override;
    void OnQuotaWaitEnded(AppStoreEventResult result) override;
    void OnListWaitEnded(AppStoreEventResult result) override;
    struct QuotaCheck
    {
        std::string productId;
        QuotaCallback callback; ///< May be empty.
    };

    /// A check that its reply answers, and the owner as it stands then, taken together so that `ClearCallBacks`
    /// cannot come between them.
    struct Answering
    {
        std::optional<QuotaCheck> check;
        std::shared_ptr<GooglePlayModelCallback> owner;
    };

    void OnQuotaReply(const Command& command);
    /// Unlocks `lock`, which holds the mutex.
    void DropQuotaCheck(Tezzo::Mutex::UniqueLock& lock);
    std::optional<QuotaCheck> TakeQuotaCheck();
    Answering TakeQuotaCheckFor(const std::string& productId);
    void DropQuotaReply(const std::string& productId) const;

    std::shared_ptr<GooglePlayModelCallback> GetCallBack() const;

    static inline std::atomic<std::int32_t> m_serialNumber = 0;

    std::weak_ptr<GooglePlayModelCallback> m_callback;
    std::optional<QuotaCheck> m_quotaCheck; ///< Set while a check awaits its reply.
    std::string m_lastCheckedProduct;       ///< Names the check that a stray reply may belong to.
};

} // namespace Vek
