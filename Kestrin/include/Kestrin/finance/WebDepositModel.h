#pragma once

#include <Kestrin/finance/ProductListInfo.h>
#include <Vek/IUserClient.h>

#include <map>

namespace Kestrin
{

/// Buying game currency on the member web site instead of the app store: the product lists by prize kind, and the
/// address of a purchase page. That address signs the user in, so it must never be traced. Own a model through a shared
/// pointer. GL thread only.
class WebDepositModel : public std::enable_shared_from_this<WebDepositModel>
{
public:
    enum STATE
    {
        STATE_IDLE = 0,
        STATE_LIST_REQUESTED = 1,
        STATE_LIST_FAILED = 2,
        STATE_READY = 3, ///< The list has come, the purchase page is built or the purchase is confirmed.
        STATE_AWAITING_CODE = 4,
        STATE_PURCHASE_FAILED = 10,
    };

    virtual ~WebDepositModel() = default;

    STATE GetState() const { return m_state; }

    /// Forgets all lists. Does nothing while a list is requested.
    virtual void RequestProductList(Vek::PrizeKind kind) = 0;
    virtual std::string GetProductListUrl() const = 0;

    /// Replaces the list of the kind. False, with nothing stored, when the document is bad.
    bool ParseProductList(Vek::PrizeKind kind, const std::string& text);
    /// Marks the list as received now.
    void OnProductListSuccess(Vek::PrizeKind kind);

    /// Whether the list has products and is less than two minutes old.
    bool HasProductList(Vek::PrizeKind kind) const;
    bool GetProductList(Vek::PrizeKind kind, std::vector<Vek::ProductInfo>& products) const;
    /// A model at rest whose list is missing or stale starts afresh.
    void CheckProductListState(Vek::PrizeKind kind);

    /// Asks for the log-in code of the purchase page. False while it waits for one, and without a session.
    bool BuyProduct(const Vek::ProductInfo& product, const std::string& text);
    /// With the last log-in code. The text goes into the address as it stands.
    virtual std::string GetProductItemUrl(const Vek::ProductInfo& product, const std::string& text) const = 0;

    bool PurchaseResponse(bool ok, const std::string& text);
    /// Whether the purchase had been confirmed; otherwise it has now failed.
    bool WebViewClosed();

    void CancelRegister() {}
    void SuccessRegister(const std::string&) {}
    void OpenUrlByJava(const std::string&) {}
    void SetUserVerified(bool isVerified) { m_isUserVerified = isVerified; }

protected:
    WebDepositModel(std::shared_ptr<Vek::IUserClient> session, const ProductRules& rules);

    /// False when a list is requested already.
    bool BeginListRequest();
    virtual void OnPurchasePageBuilt(const std::string& /*url*/) {}

    STATE m_state = STATE_IDLE;
    const std::shared_ptr<Vek::IUserClient> m_session;
    const std::int32_t m_vipLevel;
    const std::string m_packageName;
    std::string m_encodedLoginCode; ///< Ready for a query.

private:
    void OnLoginCode(const std::string& code, const std::string& text);

    const ProductRules m_rules;
    std::map<Vek::PrizeKind, ProductListInfo> m_lists;
    Vek::ProductInfo m_currentProduct;
    bool m_isUserVerified = false;
};

} // namespace Kestrin
