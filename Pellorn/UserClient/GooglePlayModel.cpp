/*
 * Sends quota checks and purchase certificates, and tells the owner how they and the product lists
 * end. At most one quota check waits at a time, in m_quotaCheck under m_mutex. A reply, the end of
 * the wait or an abandonment takes it out, and whichever comes first settles it, so its callback
 * is called no more than once. A granted check leads on to the owner's PurchaseItem. The owner is
 * held weakly, and callbacks run after the mutex is released.
 */
#include <Vek/GooglePlayModel.h>

#include <Tezzo/Report.h>
#include <Tezzo/Trace.h>
#include <Tezzo/Unicode.h>

namespace Vek
{
namespace
{

/// A list with this status is stored, but the owner is not told.
constexpr std::int32_t QUIET_LIST_STATUS = 1;

template <class Check>
void Answer(const std::optional<Check>& check, std::int32_t result)
{
    if (check && check->callback)
        check->callback(result);
}

} // namespace

void GooglePlayModel::SetCallBack(std::weak_ptr<GooglePlayModelCallback> callback)
{
    const std::lock_guard lock(m_mutex);
    m_callback = std::move(callback);
}

void GooglePlayModel::ClearCallBacks()
{
    std::unique_lock lock(m_mutex);
    m_callback.reset();
    DropQuotaCheck(lock);
}

void GooglePlayModel::AbandonQuotaCheck()
{
    std::unique_lock lock(m_mutex);
    DropQuotaCheck(lock);
}

// Expects the lock held and gives it back released, so a caller must not touch guarded fields
// afterwards. The check's callback is dropped without being called, and the wait is disarmed only
// if a check was there.
void GooglePlayModel::DropQuotaCheck(Tezzo::Mutex::UniqueLock& lock)
{
    const std::optional<QuotaCheck> abandoned = std::exchange(m_quotaCheck, std::nullopt);
    lock.unlock(); // The check's callback is destroyed outside the lock.

    if (abandoned)
        DisarmWait(APP_STORE_EVENT_TYPE_APPROVE_QUOTA_CHECK);
}

std::shared_ptr<GooglePlayModelCallback> GooglePlayModel::GetCallBack() const
{
    const std::lock_guard lock(m_mutex);
    return m_callback.lock();
}

void GooglePlayModel::SendVerifyQuotaCheck(const std::string& productId, QuotaCallback callback)
{
    std::optional<QuotaCheck> replaced(QuotaCheck{productId, std::move(callback)}); // Outlives the lock.
    std::unique_lock lock(m_mutex);
    // From here `replaced` holds the earlier check, if there was one; it is destroyed on return,
    // unanswered.
    m_quotaCheck.swap(replaced);
    m_lastCheckedProduct = productId;
    lock.unlock();

    // The check is stored and the wait armed before the request is made, so a reply or timeout
    // that comes at once finds both.
    ArmWait(APP_STORE_EVENT_TYPE_APPROVE_QUOTA_CHECK);
    VerifyQuotaCheck(productId);
}

void GooglePlayModel::SendCertificate(const std::string& receipt, const std::string& transactionId)
{
    ArmWait(APP_STORE_EVENT_TYPE_PERMIT_PURCHASE);
    RequestPurchase({GetAndAddSerialNumber(), true, transactionId, receipt});
}

void GooglePlayModel::OnReply(const Command& command)
{
    // The test is a range: each type up to and including PERMIT_PURCHASE goes to TakePermission,
    // so a new type numbered within it would never reach the branches below.
    if (command.GetType() <= FINANCE_S2U_APP_STORE_PERMIT_PURCHASE)
        TakePermission(command);
    else if (command.GetType() == FINANCE_S2U_APP_STORE_APPROVE_QUOTA_CHECK)
        OnQuotaReply(command);
    else
        Tezzo::Trace::WriteWarning("Unknown command");
}

std::optional<GooglePlayModel::QuotaCheck> GooglePlayModel::TakeQuotaCheck()
{
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_quotaCheck, std::nullopt);
}

GooglePlayModel::Answering GooglePlayModel::TakeQuotaCheckFor(const std::string& productId)
{
    const std::lock_guard lock(m_mutex);
    // Comparing and taking share one lock, so of two equal replies only the first gets the check.
    // With "gold10" waiting, a reply for "gold20" gets nothing and "gold10" goes on waiting.
    if (!m_quotaCheck || m_quotaCheck->productId != productId)
        return {};
    return {std::exchange(m_quotaCheck, std::nullopt), m_callback.lock()};
}

void GooglePlayModel::DropQuotaReply(const std::string& productId) const
{
    std::unique_lock lock(m_mutex);
    // Copied under the lock so that the report can be written after it is released.
    const auto waiting = m_quotaCheck ? std::optional(m_quotaCheck->productId) : std::nullopt;
    const std::string last = m_lastCheckedProduct;
    lock.unlock();

    auto warning = Tezzo::Report::Warning("OnQuotaReply", "The quota reply answers no waiting check; it is dropped");
    if (waiting)
        warning.Detail("  reply: %s, waiting: %s", productId, *waiting);
    else
        warning.Detail("  reply: %s, waiting: none, last checked: %s", productId, last);
}

void GooglePlayModel::OnQuotaWaitEnded(AppStoreEventResult result)
{
    Tezzo::Report::Warning("OnQuotaWaitEnded", result == APP_STORE_EVENT_RESULT_TIMEOUT
                                                   ? "No quota reply came in time"
                                                   : "The session went before the quota reply came")
        .Detail("  result: %d", result);
    // Taking the check out means that a reply arriving later finds none and is dropped.
    Answer(TakeQuotaCheck(), result);
}

void GooglePlayModel::OnListWaitEnded(AppStoreEventResult result)
{
    Tezzo::Report::Warning("OnListWaitEnded", result == APP_STORE_EVENT_RESULT_TIMEOUT
                                                  ? "No product list came in time; it fails"
                                                  : "The session went before the product list came; it fails")
        .Detail("  result: %d, limit: %u ms", result, TIMEOUT);
    if (const auto callback = GetCallBack())
        callback->OnProductListWaitEnded();
}

/// A reply is matched to its check by the product: a copy of one already answered, a late one whose check has ended or
/// been abandoned, and one that names another product find none, and start no purchase.
void GooglePlayModel::OnQuotaReply(const Command& command)
{
    using enum Tezzo::TextEncodingType;

    ApproveQuotaResult quota;
    const auto read = ReadQuotaResult(command, quota);
    // The product claims the check before `read` is tested: an unreadable reply that still names
    // the waiting product ends that check with UNREADABLE, while one that does not is dropped and
    // leaves it waiting.
    const auto [check, owner] = TakeQuotaCheckFor(quota.productId);
    if (!check)
        return DropQuotaReply(quota.productId);

    ReceiveApproveQuotaCheck(quota, read);
    if (read != APP_STORE_EVENT_RESULT_SUCCESS)
        return Answer(check, APP_STORE_EVENT_RESULT_UNREADABLE);
    const auto format = Tezzo::ConvertString(QUOTA_TRACE_FORMAT, Big5, Utf8);
    Tezzo::Trace::WriteInfo(format.c_str(), quota.productId, quota.result);

    // The check is answered before any purchase starts. `owner` was locked together with the
    // check, so it outlives both calls even if the callback clears the callbacks.
    Answer(check, quota.result);
    if (owner && quota.result == APP_STORE_PURCHASE_GRANTED)
        owner->PurchaseItem(check->productId);
}

void GooglePlayModel::OnProductListV2(const AppStoreProductListV2& list)
{
    // An empty list is reported to the owner as an error. With the quiet status neither callback
    // is made, whether the list is empty or not.
    if (const auto callback = GetCallBack(); callback && list.status != QUIET_LIST_STATUS)
        list.products.empty() ? callback->OnProductErrorCallback() : callback->OnProductSuccessCallback();
    Tezzo::Trace::WriteInfo("APP_STORE_EVENT_TYPE_REPLY_PRODUCT_LIST - success");
}

void GooglePlayModel::OnBadProductList()
{
    if (const auto callback = GetCallBack())
        callback->OnProductErrorCallback();
}

} // namespace Vek
