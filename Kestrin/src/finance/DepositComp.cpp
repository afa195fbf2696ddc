#include <Kestrin/finance/DepositComp.h>

#include <Engine/FrameLoop.h>
#include <Kestrin/bridge/PurchaseCross.h>
#include <Kestrin/core/Environment.h>
#include <Kestrin/core/Script.h>
#include <Kestrin/core/utils/UrlEncoding.h>
#include <Kestrin/device/DeviceUtility.h>
#include <Kestrin/files/ResourceManager.h>
#include <Kestrin/finance/SessionKept.h>
#include <Kestrin/finance/StoreSale.h>
#include <Kestrin/net/FindSession.h>
#include <Tezzo/Report.h>

namespace Kestrin
{
namespace
{

// The causes of a refused buy, each named once, so that a cause is the same pointer from one call to the next.
constexpr const char* NO_SESSION = "No session to buy with";
constexpr const char* NO_LIST = "No product list has been shown";
constexpr const char* PURCHASE_UNDER_WAY = "A purchase is under way";

/// Quota results take this road, and outcomes the same queue, so they keep their order and none replaces another.
template <class Method, class... Args>
void CallOnGlThread(std::weak_ptr<DepositComp> target, Method method, Args... args)
{
    Engine::FrameLoop::Instance().RunOnGlThread([=] {
        if (const auto deposit = target.lock())
            std::invoke(method, *deposit, args...);
    });
}

std::vector<std::string> NamesIn(const Vek::ProductGroups& groups)
{
    std::vector<std::string> names;
    for (const auto& group : groups.GetValuesSnapshot())
        for (const Vek::ProductInfo& product : group)
            names.push_back(product.productName);
    return names;
}

} // namespace

bool DepositComp::IsReadyToStart()
{
    return IsSessionReadyFor(ID, m_isSessionWaitReported);
}

void DepositComp::OnStart()
{
    m_accountId = static_cast<std::int32_t>(FindSession()->GetAccountId());
    Reconnect();
}

void DepositComp::OnStop()
{
    ClearCallback();
    ReleaseStore();
}

void DepositComp::Reconnect()
{
    const auto session = FindSession();
    if (!session)
        return;

    // The same store client keeps the quota check that it awaits.
    auto store = session->RequireGooglePlayModel();
    if (store == m_store)
        return;
    ReleaseStore();
    m_store = std::move(store);
    const std::lock_guard lock(m_purchaseMutex);
    m_purchase = KeptBySession<StorePurchase>(session);
    m_store->SetCallBack(weak_from_this());
}

void DepositComp::ReleaseStore()
{
    if (const auto store = std::exchange(m_store, nullptr))
    {
        store->NoticeEndedWaits(); // A check that a lost session cannot answer is answered now.
        store->ClearCallBacks();
    }
    std::unique_lock lock(m_purchaseMutex);
    const auto purchase = std::exchange(m_purchase, nullptr);
    lock.unlock();
    if (purchase)
        purchase->AbandonCheck(); // A sale that has begun runs on, and its outcome is kept.
}

void DepositComp::OnChangeSceneStart(int /*fromScene*/, int /*toScene*/)
{
    if (m_store)
        m_store->AbandonQuotaCheck();
    if (m_purchase)
        m_purchase->AbandonCheck();
}

std::shared_ptr<StorePurchase> DepositComp::GetPurchase() const
{
    const std::lock_guard lock(m_purchaseMutex);
    return m_purchase;
}

void DepositComp::Process(float)
{
    if (m_store)
        m_store->NoticeEndedWaits();
    ReportKeptOutcomes();

    const DEPOSIT_STATE state = m_state.Tick();
    if (!m_state.IsJustEntered())
        return;

    if (state == DEPOSIT_STATE_REQUEST_LIST)
        OnRequestList();
    else if (state == DEPOSIT_STATE_LIST_FAILED)
    {
        m_isListAwaited = false;
        m_hasList = false;
        OnProductListFail();
    }
    else if (state == DEPOSIT_STATE_LIST_ARRIVED)
    {
        m_isListAwaited = false;
        OnListArrived();
    }
}

/// Without a session the request fails at once, as it would once the session went.
void DepositComp::OnRequestList()
{
    if (!m_store || !m_store->IsLinked())
    {
        if (!std::exchange(m_isUnlinkedListTold, true))
            Tezzo::Report::Warning("RequestProductList", "No session to ask for the product list; it fails");
        m_hasList = false;
        OnProductListFail();
        return RestUnlessRequested();
    }
    m_isUnlinkedListTold = false;

    // A store client that has no list asks for it, and calls back within its bound.
    m_isListAwaited = true;
    if (!m_store->GetProductListV2().listV2.products.empty())
        m_state = DEPOSIT_STATE_LIST_ARRIVED;
}

void DepositComp::OnProductListWaitEnded()
{
    if (m_isListAwaited)
        m_state = DEPOSIT_STATE_LIST_FAILED;
}

void DepositComp::OnListArrived()
{
    Vek::ProductGroups groups;
    m_store->GetProductGroup(groups);
    std::vector<Vek::ProductInfo> money;
    groups.Find(Vek::PRIZE_KIND_MONEY, money);
    StoreSale::KnowProducts(NamesIn(groups));

    m_hasList = true;
    ReportProducts(true, money);
    RestUnlessRequested();
}

bool DepositComp::BuyProductWithName(const std::string& productName)
{
    if (!CanBuy(productName))
        return false;

    if (std::string running; !m_purchase->Begin(productName, running))
    {
        if (IsNewRefusal(PURCHASE_UNDER_WAY))
            Tezzo::Report::Warning("BuyProductWithName", PURCHASE_UNDER_WAY)
                .Detail("  buying: %s, refused: %s", running, productName);
        return false;
    }
    m_toldRefusal = nullptr;
    m_store->SendVerifyQuotaCheck(productName, MakeQuotaFunction(productName));
    return true;
}

/// A buy made inside "OnProductList" or "OnPurchaseResult" is accepted: the list is there, and the purchase under way
/// keeps to one at a time.
bool DepositComp::CanBuy(const std::string& productName)
{
    const char* const refusal = !m_store || !m_store->IsLinked() ? NO_SESSION : !m_hasList ? NO_LIST : nullptr;
    if (refusal && IsNewRefusal(refusal))
        Tezzo::Report::Warning("BuyProductWithName", refusal).Detail("  refused: %s", productName);
    return !refusal;
}

/// A refusal is told once for its cause, until the cause changes or a buy is accepted.
bool DepositComp::IsNewRefusal(const char* cause)
{
    return std::exchange(m_toldRefusal, cause) != cause;
}

/// Made even without a table, since the purchase must hear when its check ends. It hears before the store is asked,
/// so that an approval is told only for a sale that goes ahead.
Vek::GooglePlayModel::QuotaCallback DepositComp::MakeQuotaFunction(const std::string& productName)
{
    return [self = weak_from_this(), callbacks = m_callbacks, purchase = m_purchase, productName](std::int32_t code) {
        // An approved purchase runs on until its outcome, unless its check was abandoned meanwhile.
        if (code != Vek::APP_STORE_PURCHASE_GRANTED)
            purchase->EndCheck(productName);
        else if (!purchase->StartSale(productName))
        {
            Tezzo::Report::Warning("OnQuotaReply", "The purchase was abandoned before its approval came; it starts "
                                                   "nothing")
                .Detail("  product: %s", productName);
            return;
        }
        CallOnGlThread(self, &DepositComp::OnQuotaResult, callbacks, code);
    };
}

void DepositComp::OnQuotaResult(const LuaRef& callbacks, std::int32_t code)
{
    if (!m_store || callbacks.IsNil())
        return;
    ReportQuota(callbacks, code);
    RestUnlessRequested();
}

/// The store sells the product of the check that the server approved.
bool DepositComp::PurchaseItem(const std::string& productId)
{
    const auto purchase = GetPurchase();
    if (!purchase || !purchase->IsSelling(productId))
        return false; // Its check was abandoned before the approval.

    // The store may answer before the Java side returns.
    if (std::string selling; !StoreSale::Begin(productId, purchase, selling))
        Tezzo::Report::Warning("PurchaseItem", "The store is selling another product")
            .Detail("  selling: %s, refused: %s", selling, productId);
    else if (PurchaseCross::Purchase(productId))
        return true;
    else
    {
        StoreSale::Cancel(purchase);
        Tezzo::Report::Warning("PurchaseItem", "No store could start the purchase").Detail("  product: %s", productId);
    }
    Finish(purchase, false);
    return false;
}

void DepositComp::OnBuyResult(bool ok, const std::string& data)
{
    const auto sale = StoreSale::Finish(ok, data);
    if (!sale)
        return;
    if (const auto purchase = sale->purchase.lock())
        return Finish(purchase, ok);
    Tezzo::Report::Warning("OnBuyResult", "No session hears the store's outcome; it is dropped")
        .Detail("  product: %s, ok: %d", sale->productName, ok);
}

/// Outcomes take the road of the quota results, so that each comes after its own.
void DepositComp::Finish(const std::shared_ptr<StorePurchase>& purchase, bool ok)
{
    const auto outcome = purchase->Finish(ok);
    if (!outcome)
    {
        Tezzo::Report::Warning("OnBuyResult", "No purchase is under way; the store's outcome is dropped")
            .Detail("  ok: %d", ok);
        return;
    }
    Engine::FrameLoop::Instance().RunOnGlThread([purchase, outcome = *outcome] { Deliver(purchase, outcome); });
}

void DepositComp::Deliver(const std::shared_ptr<StorePurchase>& purchase, const StorePurchase::Outcome& outcome)
{
    purchase->Keep(outcome);
    if (const auto deposit = FindComp<DepositComp>(); deposit && deposit->m_purchase == purchase)
        return deposit->ReportKeptOutcomes();

    Tezzo::Report::Warning("OnBuyResult", "No deposit component runs; the next one reports the purchase")
        .Detail("  product: %s, ok: %d", outcome.productName, outcome.isPurchased);
}

/// Those of the session. They wait for a table to hear them.
void DepositComp::ReportKeptOutcomes()
{
    if (!m_purchase || m_callbacks.IsNil())
        return;
    while (const auto outcome = m_purchase->TakeKept())
        OnOutcome(*outcome);
}

void DepositComp::OnOutcome(const StorePurchase::Outcome& outcome)
{
    Interject(outcome.isPurchased ? DEPOSIT_STATE_PURCHASE_SUCCEEDED : DEPOSIT_STATE_PURCHASE_FAILED);
    ReportPurchase(outcome.isPurchased, outcome.productName);
    RestUnlessRequested();
}

/// Enters the state at once. A request that is pending stays so.
void DepositComp::Interject(DEPOSIT_STATE state)
{
    const std::lock_guard lock(m_state.GetMutex());
    const bool wasPending = m_state.IsPending();
    const DEPOSIT_STATE requested = m_state.Next();
    m_state = state;
    m_state.Tick();
    if (wasPending)
        m_state = requested;
}

/// A list that was asked for or has arrived meanwhile must still be reported.
void DepositComp::RestUnlessRequested()
{
    const std::lock_guard lock(m_state.GetMutex());
    if (!m_state.IsPending())
        m_state = DEPOSIT_STATE_READY;
}

void DepositComp::CheckStoreProcess()
{
    Vek::AppStoreEvent event;
    if (!m_store || !m_store->GetIfHasEvent(event) || event.type != Vek::APP_STORE_EVENT_TYPE_PERMIT_PURCHASE)
        return;

    const bool isGranted = event.result == Vek::APP_STORE_EVENT_RESULT_SUCCESS &&
                           m_store->GetPurchasePermission().result == Vek::APP_STORE_PURCHASE_GRANTED;
    OnBuyResult(isGranted, {});
}

void DepositComp::SendLogToWebService(const std::string& transactionId, const std::string& info,
                                      const std::string& receipt) const
{
    const auto device = FindComp<DeviceUtility>();
    const auto resources = FindComp<ResourceManager>();
    if (!device || !resources)
        return;

    resources->LoadHttpRequest({.url = ReadSetting(SettingXML::TAG_LOG_DEPOSIT_EVENT_URL),
                                .type = Engine::HttpMethod::POST,
                                .variables = {
                                    {"AccountId", std::to_string(m_accountId)},
                                    {"OsType", device->GetOS()},
                                    {"ProductName", FormEncode(GetProductName())},
                                    {"Info", FormEncode(info)},
                                    {"TransactionId", FormEncode(transactionId)},
                                    {"Recepit", FormEncode(receipt)}, // The service knows it by this spelling.
                                }});
}

std::string DepositComp::GetNewDeviceId()
{
    const auto device = FindComp<DeviceUtility>();
    return device ? device->GetNewDeviceId(false) : "";
}

} // namespace Kestrin
