#include <Kestrin/finance/DepositComp.h>

#include <Engine/FrameLoop.h>
#include <Kestrin/bridge/PurchaseCross.h>
#include <Kestrin/core/Environment.h>
#include <Kestrin/core/Script.h>
#include <Kestrin/core/utils/UrlEncoding.h>
#include <Kestrin/device/DeviceUtility.h>
#include <Kestrin/files/ResourceManager.h>
#include <Kestrin/net/FindSession.h>
#include <Tezzo/Report.h>

namespace Kestrin
{
namespace
{

/// Quota results and outcomes both take this road, so they keep their order and none replaces another.
template <class Method, class... Args>
void CallOnGlThread(std::weak_ptr<DepositComp> target, Method method, Args... args)
{
    Engine::FrameLoop::Instance().RunOnGlThread([=] {
        if (const auto deposit = target.lock())
            std::invoke(method, *deposit, args...);
    });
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
    m_store->SetCallBack(weak_from_this());
}

void DepositComp::ReleaseStore()
{
    if (const auto store = std::exchange(m_store, nullptr))
    {
        store->NoticeEndedWaits(); // A check that a lost session cannot answer is answered now.
        store->ClearCallBacks();
    }
}

void DepositComp::Process(float)
{
    if (m_store)
        m_store->NoticeEndedWaits();

    const DEPOSIT_STATE state = m_state.Tick();
    if (!m_state.IsJustEntered())
        return;

    if (state == DEPOSIT_STATE_REQUEST_LIST)
        OnRequestList();
    else if (state == DEPOSIT_STATE_LIST_FAILED)
        OnProductListFail();
    else if (state == DEPOSIT_STATE_LIST_ARRIVED)
        OnListArrived();
}

void DepositComp::OnRequestList()
{
    // A store client that has no list asks for it, and calls back.
    if (!m_store->GetProductListV2().listV2.products.empty())
        m_state = DEPOSIT_STATE_LIST_ARRIVED;
}

void DepositComp::OnListArrived()
{
    Vek::ProductGroups groups;
    m_store->GetProductGroup(groups);
    std::vector<Vek::ProductInfo> money;
    groups.Find(Vek::PRIZE_KIND_MONEY, money);

    ReportProducts(true, money);
    RestUnlessRequested();
}

bool DepositComp::BuyProductWithName(const std::string& productName)
{
    if (!CanBuy(productName))
        return false;

    m_isBuying = true;
    m_productName = productName;
    m_store->SendVerifyQuotaCheck(productName, MakeQuotaFunction());
    return true;
}

bool DepositComp::CanBuy(const std::string& productName) const
{
    if (!m_store || m_state.Current() != DEPOSIT_STATE_READY)
        return false;

    if (m_isBuying)
    {
        Tezzo::Report::Warning("BuyProductWithName", "A purchase is under way")
            .Detail("  buying: %s, refused: %s", m_productName, productName);
        return false;
    }
    if (!m_store->IsLinked())
    {
        Tezzo::Report::Warning("BuyProductWithName", "No session to buy with").Detail("  refused: %s", productName);
        return false;
    }
    return true;
}

/// Made even without a table, since the component must hear when the purchase ends.
Vek::GooglePlayModel::QuotaCallback DepositComp::MakeQuotaFunction()
{
    return [self = weak_from_this(), callbacks = m_callbacks](std::int32_t code) {
        CallOnGlThread(self, &DepositComp::OnQuotaResult, callbacks, code);
    };
}

void DepositComp::OnQuotaResult(const LuaRef& callbacks, std::int32_t code)
{
    if (!m_store)
        return;

    // An approved purchase runs on until its outcome.
    if (code != Vek::APP_STORE_PURCHASE_GRANTED)
        m_isBuying = false;
    if (callbacks.IsNil())
        return;
    CallScriptMethod(callbacks, "OnQuotaCheckResult", code);
    RestUnlessRequested();
}

/// The store sells what the server's answer names, which may not be what was asked for: that is what is reported.
bool DepositComp::PurchaseItem(const std::string& productId)
{
    CallOnGlThread(weak_from_this(), &DepositComp::OnSaleStarted, productId);
    const bool hasStarted = PurchaseCross::Purchase(productId);
    if (!hasStarted)
        OnBuyResult(false, {});
    return hasStarted;
}

void DepositComp::OnBuyResult(bool ok, const std::string&)
{
    CallOnGlThread(weak_from_this(), &DepositComp::OnOutcome, ok);
}

void DepositComp::OnSaleStarted(const std::string& productId)
{
    m_productName = productId;
}

void DepositComp::OnOutcome(bool ok)
{
    m_isBuying = false;
    Interject(ok ? DEPOSIT_STATE_PURCHASE_SUCCEEDED : DEPOSIT_STATE_PURCHASE_FAILED);
    ReportPurchase(ok, ok ? m_productName : "");
    m_productName.clear();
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
                                    {"ProductName", FormEncode(m_productName)},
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
