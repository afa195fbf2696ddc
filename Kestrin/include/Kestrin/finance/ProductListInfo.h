#pragma once

#include <Vek/StoreRecords.h>

#include <optional>

namespace Kestrin
{

/// A product list of the member web site.
struct ProductListInfo
{
    std::int32_t gameServerGroupNo = 0;
    std::int32_t platformNo = 0;
    std::int32_t transOptionNo = 0;
    std::int32_t vipLevel = 0;
    std::string groupId;
    std::string appId;
    std::vector<Vek::ProductInfo> products;
    Vek::PrizeKind prizeKind = Vek::PRIZE_KIND_OTHER;
    Tezzo::DateTime updateTime = Tezzo::DateTime::Min();
};

/// How a reader of the list document treats the products.
struct ProductRules
{
    bool readsPrizeId = true;

    // A product is dropped when one of its elements fails its test. A missing test passes everything.
    bool (*allowsAmount)(std::int32_t amount) = nullptr;
    bool (*allowsShortName)(const std::string& shortName) = nullptr;
};

/// Nothing when the text is not XML, or one of its numbers is not a 32-bit decimal.
std::optional<ProductListInfo> ReadProductList(const std::string& text, Vek::PrizeKind kind, const ProductRules& rules);

} // namespace Kestrin
