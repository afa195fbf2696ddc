#pragma once

#include <Kestrin/finance/WebDepositModel.h>

namespace Kestrin
{

/// Hears how each request for a list has ended. It must outlive its model.
class DepositModelWin32Callback
{
public:
    virtual ~DepositModelWin32Callback() = default;

    virtual void OnProductListReady(Vek::PrizeKind kind) = 0;
    virtual void OnProductListFailed(Vek::PrizeKind kind) = 0;
};

/// The desktop's web deposit. It knows the member site's paths, fetches the list itself, and keeps only the products
/// that are sold on a desktop.
class DepositModelWin32 : public WebDepositModel
{
public:
    DepositModelWin32(std::shared_ptr<Vek::IUserClient> session, DepositModelWin32Callback& callback);

    void RequestProductList(Vek::PrizeKind kind) override;
    std::string GetProductListUrl() const override;
    std::string GetProductItemUrl(const Vek::ProductInfo& product, const std::string& text) const override;

private:
    void OnListReply(Vek::PrizeKind kind, const std::optional<std::string>& document);
    void OnPurchasePageBuilt(const std::string&) override { m_state = STATE_READY; }

    DepositModelWin32Callback& m_callback;
};

} // namespace Kestrin
