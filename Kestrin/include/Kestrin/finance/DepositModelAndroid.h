#pragma once

#include <Kestrin/finance/WebDepositModel.h>

namespace Kestrin
{

/// The owner of a `DepositModelAndroid`, which has nothing to tell it.
class DepositModelAndroidCallback
{
public:
    virtual ~DepositModelAndroidCallback() = default;
};

struct ProductListAndResult
{
    std::int32_t result = 0;
    Vek::AppStoreProductListV2 list;
};

/// The web deposit whose addresses are formats in the settings. It sends no request: its owner fetches the list and
/// hands it to `ParseProductList`.
class DepositModelAndroid : public WebDepositModel
{
public:
    DepositModelAndroid(std::shared_ptr<Vek::IUserClient> session, DepositModelAndroidCallback&)
        : WebDepositModel(std::move(session), {})
    {}

    void RequestProductList(Vek::PrizeKind) override { BeginListRequest(); }
    std::string GetProductListUrl() const override;
    std::string GetProductItemUrl(const Vek::ProductInfo& product, const std::string& text) const override;

    /// The web site has none of the app store's products.
    ProductListAndResult GetProductListV2() const { return {}; }
};

} // namespace Kestrin
