#pragma once

#include <Vek/StoreModel.h>

#include <functional>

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

    /// The callback hears every quota reply that reads, before the owner is asked to purchase, until it is replaced.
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
    void OnQuotaReply(const Command& command);

    std::shared_ptr<GooglePlayModelCallback> GetCallBack() const;

    static inline std::atomic<std::int32_t> m_serialNumber = 0;

    std::weak_ptr<GooglePlayModelCallback> m_callback;
    QuotaCallback m_quotaCallback;
};

} // namespace Vek
