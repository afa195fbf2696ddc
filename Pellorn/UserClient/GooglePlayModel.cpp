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

void Answer(const std::optional<GooglePlayModel::QuotaCallback>& check, std::int32_t result)
{
    if (check && *check)
        (*check)(result);
}

} // namespace

void GooglePlayModel::SetCallBack(std::weak_ptr<GooglePlayModelCallback> callback)
{
    const std::lock_guard lock(m_mutex);
    m_callback = std::move(callback);
}

void GooglePlayModel::ClearCallBacks()
{
    std::optional<QuotaCallback> released; // Outlives the lock.
    const std::lock_guard lock(m_mutex);
    m_callback.reset();
    m_quotaCheck.swap(released);
}

std::shared_ptr<GooglePlayModelCallback> GooglePlayModel::GetCallBack() const
{
    const std::lock_guard lock(m_mutex);
    return m_callback.lock();
}

void GooglePlayModel::SendVerifyQuotaCheck(const std::string& productId, QuotaCallback callback)
{
    std::optional<QuotaCallback> replaced(std::move(callback)); // Outlives the lock.
    std::unique_lock lock(m_mutex);
    m_quotaCheck.swap(replaced);
    lock.unlock();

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
    if (command.GetType() <= FINANCE_S2U_APP_STORE_PERMIT_PURCHASE)
        TakePermission(command);
    else if (command.GetType() == FINANCE_S2U_APP_STORE_APPROVE_QUOTA_CHECK)
        OnQuotaReply(command);
    else
        Tezzo::Trace::WriteWarning("Unknown command");
}

std::optional<GooglePlayModel::QuotaCallback> GooglePlayModel::TakeQuotaCheck()
{
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_quotaCheck, std::nullopt);
}

void GooglePlayModel::OnQuotaWaitEnded(AppStoreEventResult result)
{
    Tezzo::Report::Warning("OnQuotaWaitEnded", result == APP_STORE_EVENT_RESULT_TIMEOUT
                                                   ? "No quota reply came in time"
                                                   : "The session went before the quota reply came")
        .Detail("  result: %d", result);
    Answer(TakeQuotaCheck(), result);
}

/// The check is taken before the reply is read, so that a reply that comes twice, or after the wait has ended,
/// starts no second purchase.
void GooglePlayModel::OnQuotaReply(const Command& command)
{
    using enum Tezzo::TextEncodingType;

    const auto check = TakeQuotaCheck();
    if (!check)
    {
        Tezzo::Report::Warning("OnQuotaReply", "No quota check awaits the reply; it is dropped")
            .Detail("  contentLength: %u", command.GetContentLength());
        return;
    }

    ApproveQuotaResult quota;
    if (!TakeQuotaResult(command, quota))
        return Answer(check, APP_STORE_EVENT_RESULT_UNREADABLE);
    const auto format = Tezzo::ConvertString(QUOTA_TRACE_FORMAT, Big5, Utf8);
    Tezzo::Trace::WriteInfo(format.c_str(), quota.productId, quota.result);

    Answer(check, quota.result);
    if (const auto callback = GetCallBack(); callback && quota.result == APP_STORE_PURCHASE_GRANTED)
        callback->PurchaseItem(quota.productId);
}

void GooglePlayModel::OnProductListV2(const AppStoreProductListV2& list)
{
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
