#pragma once

// The records of a store purchase of game currency.

#include <Tezzo/Concurrent/ConcurrentMap.h>
#include <Vek/JsonRecord.h>
#include <Vek/Types/PrizeCode.h>

namespace Vek
{

enum StoreRequestType : std::uint8_t
{
    FINANCE_U2S_GOOGLE_PLAY_PURCHASE = 95,
    FINANCE_U2S_APP_STORE_PURCHASE = 96,
    FINANCE_U2S_APP_STORE_PRODUCT_LIST = 97,
    FINANCE_U2S_APP_STORE_QUOTA_CHECK = 98,
    FINANCE_U2S_APP_STORE_PRODUCT_LIST_V2 = 99,
};

enum StoreReplyType : std::uint8_t
{
    FINANCE_S2U_STORE_FIRST = 94,
    FINANCE_S2U_APP_STORE_PERMIT_PURCHASE = 96,
    FINANCE_S2U_APP_STORE_PRODUCT_LIST = 97,
    FINANCE_S2U_APP_STORE_APPROVE_QUOTA_CHECK = 98,
    FINANCE_S2U_APP_STORE_PRODUCT_LIST_V2 = 99,
    FINANCE_S2U_STORE_LAST = 111,
};

/// A product of the first-generation list.
struct AppStoreProductInfo
{
    static constexpr bool NAMES_ITSELF = true; ///< By its store identifier.

    std::int32_t reserved = 0;
    std::string productName; ///< The store's identifier, by which it is bought.
    std::wstring description;
    std::int32_t priceInCents = 0;
    std::string bonusJson;

    bool TryParseJson(const JsonValue& json);
    void ReadFromStream(MemoryReader& reader) { TryParseJson(reader.ReadObject<JsonValue>()); }
};

/// A product of the second-generation list, which also tells what it gives.
struct AppStoreProductInfoV2 : AppStoreProductInfo
{
    std::string prizeCode;

    JsonValue ToJson() const;
    bool TryParseJson(const JsonValue& json);
    void ReadFromStream(MemoryReader& reader) = delete;
};

struct AppStoreProductListTitle
{
    std::int32_t status = 0;
    std::int32_t remainingQuota = 0;
    Tezzo::DateTime renewTime = Tezzo::DateTime::Min();

    bool TryParseJson(const JsonValue& json);
    void ReadFromStream(MemoryReader& reader) { TryParseJson(reader.ReadObject<JsonValue>()); }
};

struct AppStoreProductList
{
    AppStoreProductListTitle title;
    std::vector<AppStoreProductInfo> products;
};

struct AppStoreProductListV2 : AppStoreProductListTitle
{
    std::vector<AppStoreProductInfoV2> products;

    JsonValue ToJson() const;
    bool TryParseJson(const JsonValue& json);
    void ReadFromStream(MemoryReader& reader) = delete;
};

/// A receipt, or one part of it. All parts carry the same serial number.
struct NetAppStorePurchaseRequest
{
    std::int32_t serialNumber = 0;
    bool isFinished = false;
    std::string transactionId;
    std::string receiptData;

    JsonValue ToJson() const;
};

/// Every other value is a refusal of the server's.
enum AppStorePurchaseResult : std::int32_t
{
    APP_STORE_PURCHASE_UNKNOWN = -1,
    APP_STORE_PURCHASE_GRANTED = 0,
};

/// The answer to a receipt. A null result counts as a missing one.
struct AppStorePurchasePermission
{
    AppStorePurchaseResult result = APP_STORE_PURCHASE_UNKNOWN;
    std::string transactionId;

    bool TryParseJson(const JsonValue& json);
};

/// Whether the user may still buy a product. A null result counts as a missing one.
struct ApproveQuotaResult
{
    std::string productId;
    AppStorePurchaseResult result = APP_STORE_PURCHASE_UNKNOWN;

    bool TryParseJson(const JsonValue& json);
};

enum AppStoreEventType : std::int32_t
{
    APP_STORE_EVENT_TYPE_PERMIT_PURCHASE = 1,
    APP_STORE_EVENT_TYPE_REPLY_PRODUCT_LIST = 2,
    APP_STORE_EVENT_TYPE_APPROVE_QUOTA_CHECK = 3,
};

enum AppStoreEventResult : std::int32_t
{
    APP_STORE_EVENT_RESULT_DISCONNECTED = -3, ///< The session went while the reply was awaited.
    APP_STORE_EVENT_RESULT_TIMEOUT = -2,
    APP_STORE_EVENT_RESULT_UNREADABLE = -1,
    APP_STORE_EVENT_RESULT_NONE = 0,
    APP_STORE_EVENT_RESULT_SUCCESS = 1,
};

struct AppStoreEvent
{
    AppStoreEventType type{};
    AppStoreEventResult result = APP_STORE_EVENT_RESULT_NONE;

    bool operator==(const AppStoreEvent&) const = default;
};

/// The last list of each generation, and how the last wait for a list ended.
struct ProductListAndResult
{
    AppStoreEventResult result = APP_STORE_EVENT_RESULT_NONE;
    AppStoreProductListTitle title;
    std::vector<AppStoreProductInfo> products;
    AppStoreProductListV2 listV2;
};

/// A product as the app shows it. Texts are UTF-8.
struct ProductInfo
{
    PrizeKind prizeKind = PRIZE_KIND_OTHER;
    std::string productName;
    std::string description;
    std::string bonusDescription; ///< From the Apple store only.
    std::string extra;            ///< From the web deposit only.
    float price = 0;
    std::int32_t points = 0; ///< From the web deposit only.
    std::string currency;
};

using ProductGroups = Tezzo::ConcurrentMap<PrizeKind, std::vector<ProductInfo>>;

} // namespace Vek
