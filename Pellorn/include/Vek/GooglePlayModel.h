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

    /// Forgets the owner and the quota callback. A call that has begun still ends.
    void ClearCallBacks();

    /// The callback hears once, before the owner is asked to purchase: the server's result, or the
    /// `AppStoreEventResult` of a reply that cannot be read, is not there in time or can no longer come. A second check
    /// replaces one that is still awaited; a reply that no check awaits is dropped.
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
    void OnQuotaReply(const Command& command);
    std::optional<QuotaCallback> TakeQuotaCheck();

    std::shared_ptr<GooglePlayModelCallback> GetCallBack() const;

    static inline std::atomic<std::int32_t> m_serialNumber = 0;

    std::weak_ptr<GooglePlayModelCallback> m_callback;
    std::optional<QuotaCallback> m_quotaCheck; ///< Set while a check awaits its reply; the callback may be empty.
};

} // namespace Vek
