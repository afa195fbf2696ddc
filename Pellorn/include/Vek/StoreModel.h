#pragma once

#include <Tezzo/Concurrent/ConcurrentDeque.h>
#include <Vek/ConnectParameters.h>
#include <Vek/SequenceCommand.h>
#include <Vek/StoreRecords.h>

#include <map>

namespace Vek
{

class IServiceClientForUser;
class IUserClient;
class UserClient;

/// The store purchase protocol of the finance service, as far as it is the same for every store. It keeps the last
/// reply of each kind and queues an event about it. Any thread; replies arrive on the session's worker thread.
///
/// A request that is too long for its envelope throws. Once the session is gone, nothing is sent.
class StoreModel : public std::enable_shared_from_this<StoreModel>
{
public:
    static constexpr std::uint32_t TIMEOUT = 30000; ///< For any reply, in milliseconds.

    virtual ~StoreModel() { Stop(); }

    /// Listens on the session's finance channel, which holds the model until `Stop`.
    void Start(IUserClient* session, const UserClientKey& key);
    void Stop();

    /// What is held. While that has no second-generation product, it also asks for the list.
    ProductListAndResult GetProductListV2();
    bool IsProductList() const;
    void QueryProductList();
    void QueryProductListV2();

    /// Replaces the groups by the second-generation products. One without a valid prize code is left out.
    void GetProductGroup(ProductGroups& groups) const;

    /// Throws when the prize code is not valid.
    virtual ProductInfo TransferProductInfo(const AppStoreProductInfoV2& product) const;

    void VerifyQuotaCheck(const std::string& productId);
    ApproveQuotaResult GetQuotaResult() const;

    /// Sends all parts of the receipt or none. False when it is too long, or the session is gone.
    bool SendReceipt(const std::string& receipt, const std::string& transactionId);
    void RequestPurchase(const NetAppStorePurchaseRequest& request);
    AppStorePurchasePermission GetPurchasePermission() const;
    virtual std::int32_t GetAndAddSerialNumber() = 0;

    /// Ends the waits whose time is up, and every wait once the session has gone. Call it once per frame.
    void NoticeEndedWaits();

    /// Notices the waits that have ended, then takes the newest event.
    bool GetIfHasEvent(AppStoreEvent& event);

    /// Whether a request can still reach the server: the session lives and has not disconnected.
    bool IsLinked() const;

    /// Takes any command of the finance service. It never throws, so the channel's other handlers get theirs.
    void OnCommand(const Command& command);

    void ReceivePermitPurchase(const AppStorePurchasePermission& permission, AppStoreEventResult result);
    void ReceiveApproveQuotaCheck(const ApproveQuotaResult& quota, AppStoreEventResult result);
    void ReceiveReplyProductList(const AppStoreProductList& list, AppStoreEventResult result);
    void ReceiveReplyProductListV2(const AppStoreProductListV2& list, AppStoreEventResult result);

protected:
    static constexpr char QUOTA_TRACE_FORMAT[] = "產品 : %s - 狀態 : %d";

    StoreModel(const char* handlerName, StoreRequestType purchaseType)
        : m_handlerName(handlerName), m_purchaseType(purchaseType)
    {}

    /// A store's reply that is not part of a list.
    virtual void OnReply(const Command& command) = 0;
    virtual void OnProductListV2(const AppStoreProductListV2&) {}
    virtual void OnBadProductList() {}
    /// The quota check's reply will not come, for the reason given. Called with no lock held.
    virtual void OnQuotaWaitEnded(AppStoreEventResult) {}
    /// Nor will the product list, or the rest of it. Called with no lock held.
    virtual void OnListWaitEnded(AppStoreEventResult) {}

    // These store the reply, whether it reads or not, and tell whether it did.
    bool TakePermission(const Command& command);
    bool TakeQuotaResult(const Command& command, ApproveQuotaResult& quota);
    /// Reads the reply and stores nothing. What does not read keeps its values.
    static AppStoreEventResult ReadQuotaResult(const Command& command, ApproveQuotaResult& quota);

    void ArmWait(AppStoreEventType type);
    /// Stops waiting, with no event: nothing awaits the reply any more.
    void DisarmWait(AppStoreEventType type);

    mutable Tezzo::Mutex m_mutex;

private:
    bool Send(const std::vector<Command>& requests);
    UserClientKey GetClientKey() const;
    void EndWait(AppStoreEventType type, AppStoreEventResult result);
    void TakeListPart(const Command& command);
    void TakeListPartV2(const Command& command);

    template <class Receiver>
    bool CompletesList(Receiver& receiver, const Command& part);

    const char* const m_handlerName;
    const StoreRequestType m_purchaseType;

    std::weak_ptr<UserClient> m_session;
    bool m_isStarted = false; ///< A model that never had a session has lost none.
    UserClientKey m_clientKey;
    std::shared_ptr<IServiceClientForUser> m_channel;

    std::map<AppStoreEventType, std::uint64_t> m_deadlines; ///< Of the replies that are awaited, in ticks.
    AppStorePurchasePermission m_permission;
    ProductListAndResult m_lists;
    ApproveQuotaResult m_quota;

    Tezzo::ConcurrentDeque<AppStoreEvent> m_events;
    SequenceCommandReceiver<AppStoreProductInfo, AppStoreProductListTitle> m_listReceiver;
    SequenceJsonCommandReceiver<AppStoreProductInfoV2, AppStoreProductListTitle> m_listReceiverV2;
};

} // namespace Vek
