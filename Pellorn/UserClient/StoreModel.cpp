/*
 * Sends the app store requests to the finance service and keeps track of the replies still
 * awaited. `Start` hooks the model to a session's finance channel and `Stop` unhooks it. `ArmWait`
 * gives an awaited reply a deadline; the reply, a timeout or a lost session ends the wait. The
 * owner polls `GetIfHasEvent`, which also checks the deadlines, so a timeout is noticed only when
 * someone polls. `m_mutex` guards the shared state and is released before the session or an
 * overridable hook is called.
 */
#include <Vek/StoreModel.h>

#include "UserClient.h"

#include <Tezzo/ExceptionCatcher.h>
#include <Tezzo/Report.h>
#include <Tezzo/TickCountManager.h>
#include <Tezzo/Unicode.h>

#include <set>

namespace Vek
{
namespace
{

constexpr std::size_t RECEIPT_PART_LENGTH = 1500;
constexpr std::size_t MAX_RECEIPT_LENGTH = 8000;
constexpr float CENTS_PER_DOLLAR = 100;
/// The events kept for an owner that polls; a server that keeps replying pushes the oldest out.
constexpr std::size_t MAX_EVENTS = 16;

/// Each part becomes a JSON string of its own, so it must not end inside a UTF-8 character.
std::size_t NextPartLength(std::string_view rest)
{
    constexpr std::size_t MAX_TRAILING_BYTES = 3;

    // Also keeps `rest[length]` below within bounds, as the text is then longer than one part.
    if (rest.size() <= RECEIPT_PART_LENGTH)
        return rest.size();

    std::size_t length = RECEIPT_PART_LENGTH;
    // `rest[length]` would be the first byte of the next part; 10xxxxxx marks it as the inside of
    // a character. With a three-byte character at 1499 to 1501, byte 1500 is a trailing one, so
    // the part ends at 1499 and the character moves whole to the next part. Three steps back
    // suffice for UTF-8, and the bound keeps each part at 1497 bytes or more even for malformed
    // text.
    while (length > RECEIPT_PART_LENGTH - MAX_TRAILING_BYTES && (rest[length] & 0xC0) == 0x80)
        --length;
    return length;
}

} // namespace

void StoreModel::Start(IUserClient* session, const UserClientKey& key)
{
    // The model must be owned by a `shared_ptr`, or this throws. The handler keeps that ownership,
    // so the model lives at least until `Stop` removes the handler.
    auto self = shared_from_this();
    const auto channel = session->CreateServiceClient(SERVICE_FINANCE);
    channel->AddCommandHandler(m_handlerName, std::bind_front(&StoreModel::OnCommand, std::move(self)));

    const std::lock_guard lock(m_mutex);
    m_session = dynamic_cast<UserClient&>(*session).GetWeakHandle();
    m_isStarted = true;
    m_clientKey = key;
    m_channel = channel;
}

void StoreModel::Stop()
{
    std::unique_lock lock(m_mutex);
    // Taking the channel out makes a second `Stop` do nothing.
    const auto channel = std::exchange(m_channel, nullptr);
    lock.unlock();

    if (channel)
        channel->RemoveCommandHandler(m_handlerName);
}

ProductListAndResult StoreModel::GetProductListV2()
{
    std::unique_lock lock(m_mutex);
    auto lists = m_lists;
    lock.unlock();

    // Both list versions share `result`, so a success may belong to the other version while this
    // list is still empty. The call does not wait: it returns what is held and asks for a fresh
    // list.
    if (lists.result != APP_STORE_EVENT_RESULT_SUCCESS || lists.listV2.products.empty())
    {
        // Armed before the query: a quick reply would otherwise find no wait to end, and the wait
        // armed after it would time out for nothing.
        ArmWait(APP_STORE_EVENT_TYPE_REPLY_PRODUCT_LIST);
        QueryProductListV2();
    }
    return lists;
}

bool StoreModel::IsProductList() const
{
    const std::lock_guard lock(m_mutex);
    return m_lists.result == APP_STORE_EVENT_RESULT_SUCCESS;
}

void StoreModel::QueryProductList()
{
    Send({Command(FINANCE_U2S_APP_STORE_PRODUCT_LIST, GetClientKey().ToJson())});
}

void StoreModel::QueryProductListV2()
{
    Send({Command(FINANCE_U2S_APP_STORE_PRODUCT_LIST_V2, GetClientKey().ToJson())});
}

void StoreModel::GetProductGroup(ProductGroups& groups) const
{
    std::unique_lock lock(m_mutex);
    // Copied so that `m_mutex` is not held while waiting for the lock on `groups`.
    const auto products = m_lists.listV2.products;
    lock.unlock();

    const auto entries = groups.LockUnique();
    entries->clear();
    // Each product is guarded by itself, so one that throws is left out and the rest still get
    // grouped.
    for (const auto& product : products)
        Tezzo::RunGuarded([&] {
            const auto info = TransferProductInfo(product);
            (*entries)[info.prizeKind].push_back(info);
        });
}

ProductInfo StoreModel::TransferProductInfo(const AppStoreProductInfoV2& product) const
{
    ProductInfo info;
    info.prizeKind = PrizeCode(product.prizeCode).GetCategory();
    info.productName = product.productName;
    info.description = Tezzo::NarrowString(product.description);
    // 499 cents become 4.99.
    info.price = static_cast<float>(product.priceInCents) / CENTS_PER_DOLLAR;
    info.currency = "USD";
    return info;
}

void StoreModel::VerifyQuotaCheck(const std::string& productId)
{
    JCommand request;
    request.WriteObject("userClientKey", GetClientKey());
    request.WriteObject("productId", productId);
    Send({Command(FINANCE_U2S_APP_STORE_QUOTA_CHECK, request.content)});
}

ApproveQuotaResult StoreModel::GetQuotaResult() const
{
    const std::lock_guard lock(m_mutex);
    return m_quota;
}

bool StoreModel::SendReceipt(const std::string& receipt, const std::string& transactionId)
{
    // Arming also clears the last permission, so an old grant cannot be taken for the answer to
    // this purchase.
    ArmWait(APP_STORE_EVENT_TYPE_PERMIT_PURCHASE);
    const auto serialNumber = GetAndAddSerialNumber();
    if (receipt.size() > MAX_RECEIPT_LENGTH)
    {
        Tezzo::Trace::WriteWarning("receiving error receipt data, length : %d", receipt.size());
        return false;
    }

    std::vector<Command> parts;
    std::string_view rest = receipt;
    // Runs at least once, so an empty receipt still sends one part, marked as the last. 3200 ASCII
    // bytes give parts of 1500, 1500 and 200 under one serial number, and only the third carries
    // the last mark.
    do
    {
        const std::string part(rest.substr(0, NextPartLength(rest)));
        rest.remove_prefix(part.size());
        const NetAppStorePurchaseRequest request{serialNumber, rest.empty(), transactionId, part};
        parts.emplace_back(m_purchaseType, request.ToJson());
    } while (!rest.empty());
    return Send(parts);
}

void StoreModel::RequestPurchase(const NetAppStorePurchaseRequest& request)
{
    Send({Command(m_purchaseType, request.ToJson())});
}

AppStorePurchasePermission StoreModel::GetPurchasePermission() const
{
    const std::lock_guard lock(m_mutex);
    return m_permission;
}

void StoreModel::NoticeEndedWaits()
{
    const auto now = Tezzo::TickCountManager::GetTickCount();
    // Asked before the lock is taken, as `IsLinked` locks `m_mutex` itself.
    const bool isLinked = IsLinked();
    std::unique_lock lock(m_mutex);
    // A started model that lost its session ends all waits at once as disconnected. Otherwise only
    // those whose deadline is reached end, as timeouts; this includes waits armed before `Start`.
    const auto result = isLinked || !m_isStarted ? APP_STORE_EVENT_RESULT_TIMEOUT : APP_STORE_EVENT_RESULT_DISCONNECTED;
    std::set<AppStoreEventType> ended;
    // A copy, since `EndWait` erases from `m_deadlines`.
    for (const auto& [type, deadline] : std::map(m_deadlines))
    {
        if (now < deadline && result == APP_STORE_EVENT_RESULT_TIMEOUT)
            continue;
        // The failed result makes the next `GetProductListV2` ask again.
        if (type == APP_STORE_EVENT_TYPE_REPLY_PRODUCT_LIST)
            m_lists.result = result;
        ended.insert(type);
        EndWait(type, result);
    }
    lock.unlock();

    if (ended.contains(APP_STORE_EVENT_TYPE_APPROVE_QUOTA_CHECK))
        OnQuotaWaitEnded(result);
    if (ended.contains(APP_STORE_EVENT_TYPE_REPLY_PRODUCT_LIST))
        OnListWaitEnded(result);
}

bool StoreModel::GetIfHasEvent(AppStoreEvent& event)
{
    // Comes first, so a wait that has just run out can be reported by this same poll.
    NoticeEndedWaits();
    return m_events.TryPopBack(event);
}

bool StoreModel::IsLinked() const
{
    std::unique_lock lock(m_mutex);
    // Locked into a strong pointer, so the session cannot vanish between the tests below.
    const auto session = m_session.lock();
    lock.unlock();
    return session && !session->IsDisconnecting() && !session->IsDisconnected();
}

void StoreModel::ArmWait(AppStoreEventType type)
{
    const std::lock_guard lock(m_mutex);
    // Arming a type again moves its deadline; there is one wait per type.
    m_deadlines[type] = Tezzo::TickCountManager::GetTickCount() + TIMEOUT;
    if (type == APP_STORE_EVENT_TYPE_PERMIT_PURCHASE)
        m_permission = {};
}

void StoreModel::DisarmWait(AppStoreEventType type)
{
    const std::lock_guard lock(m_mutex);
    m_deadlines.erase(type);
}

// The caller must hold `m_mutex`. The event is queued even if no such wait was armed.
void StoreModel::EndWait(AppStoreEventType type, AppStoreEventResult result)
{
    m_deadlines.erase(type);
    m_events.PushBackBounded({type, result}, MAX_EVENTS);
}

UserClientKey StoreModel::GetClientKey() const
{
    const std::lock_guard lock(m_mutex);
    return m_clientKey;
}

bool StoreModel::Send(const std::vector<Command>& requests)
{
    // All lengths are checked before the first send, so an oversized part cannot leave the service
    // with half a receipt.
    for (const auto& request : requests)
        TEZZO_CHECK(request.GetContentLength() <= RedirectCommandContent::MAX_CONTENT_LENGTH);

    std::unique_lock lock(m_mutex);
    const auto session = m_session.lock();
    lock.unlock();
    if (!session)
        return false;

    for (const auto& request : requests)
        session->SendPassCommandToService(SERVICE_FINANCE, request);
    // True means the session took the requests, not that the service has answered.
    return true;
}

} // namespace Vek
