/*
 * Turns the finance service's replies into stored results and events. `OnCommand` sorts them:
 * product lists come in parts and go through receivers, while the others go to `OnReply`. The
 * `Take` methods read a reply and the `Receive` methods store it under `m_mutex` and end the
 * matching wait.
 */
#include <Vek/StoreModel.h>

#include <Tezzo/ExceptionCatcher.h>

namespace Vek
{
namespace
{

/// Only a whole JSON text counts: the start of a broken one could read as a grant.
template <class Record>
AppStoreEventResult ReadReply(const Command& command, Record& record)
{
    // Text that does not parse, a record that does not fit and an exception on the way all come
    // out as unreadable.
    const Tezzo::ExceptionCatcher<bool> isRead([&] {
        JsonValue json;
        return json.TryParse(command.GetContentReader().ReadString()).first && record.TryParseJson(json);
    });
    return isRead.GetResult() ? APP_STORE_EVENT_RESULT_SUCCESS : APP_STORE_EVENT_RESULT_UNREADABLE;
}

} // namespace

void StoreModel::OnCommand(const Command& command)
{
    const auto type = command.GetType();
    // The handler sees every command on the channel, so types outside the store's range are passed
    // over.
    if (type < FINANCE_S2U_STORE_FIRST || type > FINANCE_S2U_STORE_LAST)
        return;

    // Guarded because an exception would leave the loop in `ServiceClient::OnCommand` and keep the
    // handlers after this one from getting the command.
    Tezzo::RunGuarded([&] {
        if (type == FINANCE_S2U_APP_STORE_PRODUCT_LIST)
            TakeListPart(command);
        else if (type == FINANCE_S2U_APP_STORE_PRODUCT_LIST_V2)
            TakeListPartV2(command);
        else
            OnReply(command);
    });
}

bool StoreModel::TakePermission(const Command& command)
{
    AppStorePurchasePermission permission;
    const auto result = ReadReply(command, permission);
    // Called for an unreadable reply too: the wait then ends with that result at once, not at the
    // deadline. The return value tells whether the permission could be read.
    ReceivePermitPurchase(permission, result);
    return result == APP_STORE_EVENT_RESULT_SUCCESS;
}

bool StoreModel::TakeQuotaResult(const Command& command, ApproveQuotaResult& quota)
{
    const auto result = ReadQuotaResult(command, quota);
    // The caller gets the quota through its parameter, and the model keeps a copy for
    // `GetQuotaResult`.
    ReceiveApproveQuotaCheck(quota, result);
    return result == APP_STORE_EVENT_RESULT_SUCCESS;
}

AppStoreEventResult StoreModel::ReadQuotaResult(const Command& command, ApproveQuotaResult& quota)
{
    return ReadReply(command, quota);
}

// True when this part completes the list. A part that throws resets the receiver, so that parts
// already gathered do not mix with the next list, and `OnBadProductList` is told.
template <class Receiver>
bool StoreModel::CompletesList(Receiver& receiver, const Command& part)
{
    const Tezzo::ExceptionCatcher<bool> isComplete([&] { return receiver.Receive(part); });
    if (isComplete.IsCaught())
    {
        receiver.Reset();
        OnBadProductList();
    }
    return isComplete.GetResult();
}

void StoreModel::TakeListPart(const Command& command)
{
    if (CompletesList(m_listReceiver, command))
        ReceiveReplyProductList({m_listReceiver.GetExtra(), m_listReceiver.TakeItems()},
                                APP_STORE_EVENT_RESULT_SUCCESS);
}

void StoreModel::TakeListPartV2(const Command& command)
{
    if (!CompletesList(m_listReceiverV2, command))
        return;

    // Braces evaluate from left to right, so `GetExtra` runs before `TakeItems`.
    const AppStoreProductListV2 list{m_listReceiverV2.GetExtra(), m_listReceiverV2.TakeItems()};
    ReceiveReplyProductListV2(list, APP_STORE_EVENT_RESULT_SUCCESS);
    // Called with `m_mutex` released, after the list is stored, so the hook may use the model's
    // own getters.
    OnProductListV2(list);
}

void StoreModel::ReceivePermitPurchase(const AppStorePurchasePermission& permission, AppStoreEventResult result)
{
    const std::lock_guard lock(m_mutex);
    // Stored before the event is queued, so an owner that polls the event finds the answer that
    // belongs to it.
    m_permission = permission;
    EndWait(APP_STORE_EVENT_TYPE_PERMIT_PURCHASE, result);
}

void StoreModel::ReceiveApproveQuotaCheck(const ApproveQuotaResult& quota, AppStoreEventResult result)
{
    const std::lock_guard lock(m_mutex);
    m_quota = quota;
    EndWait(APP_STORE_EVENT_TYPE_APPROVE_QUOTA_CHECK, result);
}

void StoreModel::ReceiveReplyProductList(const AppStoreProductList& list, AppStoreEventResult result)
{
    const std::lock_guard lock(m_mutex);
    m_lists.result = result;
    // Leaves `listV2` alone, so this success alone does not satisfy `GetProductListV2`.
    m_lists.title = list.title;
    m_lists.products = list.products;
    EndWait(APP_STORE_EVENT_TYPE_REPLY_PRODUCT_LIST, result);
}

void StoreModel::ReceiveReplyProductListV2(const AppStoreProductListV2& list, AppStoreEventResult result)
{
    const std::lock_guard lock(m_mutex);
    m_lists.result = result;
    m_lists.listV2 = list;
    // Ends the wait without an event, unlike the first version: `OnProductListV2` delivers this
    // list. Left in place, the deadline would later turn the good result into a timeout.
    m_deadlines.erase(APP_STORE_EVENT_TYPE_REPLY_PRODUCT_LIST);
}

} // namespace Vek
