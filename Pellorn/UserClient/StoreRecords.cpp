#include <Vek/StoreRecords.h>

namespace Vek
{
namespace
{

/// Reads a result, but passes over null, which would convert to a grant.
struct ResultUnlessNull
{
    AppStorePurchaseResult& result;

    bool TryParseJson(const JsonValue& json) { return json.GetType() == JSON_NULL || Dejsonize(json, result); }
};

} // namespace

bool AppStoreProductInfo::TryParseJson(const JsonValue& json)
{
    return JsonReader(json)
        .Read("reserved", reserved)
        .Read("productName", productName)
        .Read("description", description)
        .Read("priceInCents", priceInCents)
        .Read("bonusJson", bonusJson)
        .IsWhole();
}

JsonValue AppStoreProductInfoV2::ToJson() const
{
    return JsonWriter()
        .Write("reserved", reserved)
        .Write("productName", productName)
        .Write("description", description)
        .Write("priceInCents", priceInCents)
        .Write("bonusJson", bonusJson)
        .Write("prizeCode", prizeCode)
        .Json();
}

bool AppStoreProductInfoV2::TryParseJson(const JsonValue& json)
{
    const bool isBaseWhole = AppStoreProductInfo::TryParseJson(json);
    return JsonReader(json).Read("prizeCode", prizeCode).IsWhole() && isBaseWhole;
}

bool AppStoreProductListTitle::TryParseJson(const JsonValue& json)
{
    return JsonReader(json)
        .Read("status", status)
        .Read("remainingQuota", remainingQuota)
        .Read("renewTime", renewTime)
        .IsWhole();
}

JsonValue AppStoreProductListV2::ToJson() const
{
    return JsonWriter()
        .Write("status", status)
        .Write("remainingQuota", remainingQuota)
        .Write("renewTime", renewTime)
        .Write("products", products)
        .Json();
}

bool AppStoreProductListV2::TryParseJson(const JsonValue& json)
{
    const bool isTitleWhole = AppStoreProductListTitle::TryParseJson(json);
    return JsonReader(json).Read("products", products).IsWhole() && isTitleWhole;
}

JsonValue NetAppStorePurchaseRequest::ToJson() const
{
    return JsonWriter()
        .Write("serialNumber", serialNumber)
        .Write("isFinished", isFinished)
        .Write("transactionId", transactionId)
        .Write("receiptData", receiptData)
        .Json();
}

bool AppStorePurchasePermission::TryParseJson(const JsonValue& json)
{
    ResultUnlessNull field{result};
    return JsonReader(json).Read("result", field).Read("transactionId", transactionId).IsWhole();
}

bool ApproveQuotaResult::TryParseJson(const JsonValue& json)
{
    ResultUnlessNull field{result};
    return JsonReader(json).Read("productId", productId).Read("result", field).IsWhole();
}

} // namespace Vek
