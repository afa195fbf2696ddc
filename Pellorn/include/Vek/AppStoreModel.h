#pragma once

#include <Vek/StoreModel.h>

namespace Vek
{

/// The client for the Apple store. It never calls out: its owner polls `GetIfHasEvent` and `GetProductListV2`.
class AppStoreModel : public StoreModel
{
public:
    AppStoreModel() : StoreModel("AppStoreModel", FINANCE_U2S_APP_STORE_PURCHASE) {}

    /// Also takes the description of the product's bonus.
    ProductInfo TransferProductInfo(const AppStoreProductInfoV2& product) const override;

    std::int32_t GetAndAddSerialNumber() override { return ++m_serialNumber; }

private:
    void OnReply(const Command& command) override;

    static inline std::atomic<std::int32_t> m_serialNumber = 0;
};

} // namespace Vek
