#include <Kestrin/finance/DepositComp.h>

#include <Engine/FrameLoop.h>
#include <Kestrin/bridge/PurchaseCross.h>
#include <Kestrin/core/Environment.h>
#include <Kestrin/core/Script.h>
#include <Kestrin/core/utils/UrlEncoding.h>
#include <Kestrin/device/DeviceUtility.h>
#include <Kestrin/files/ResourceManager.h>
#include <Kestrin/net/FindSession.h>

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

    ReleaseStore();
    m_store = session->RequireGooglePlayModel();
    m_store->SetCallBack(weak_from_this());
}

void DepositComp::ReleaseStore()
{
    if (const auto store = std::exchange(m_store, nullptr))
        store->ClearCallBacks();
}

void DepositComp::Process(float)
{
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
    if (!m_store || m_state.Current() != DEPOSIT_STATE_READY)
        return false;

    m_store->SendVerifyQuotaCheck(productName, MakeQuotaFunction());
    m_productName = productName;
    return true;
}

Vek::GooglePlayModel::QuotaCallback DepositComp::MakeQuotaFunction()
{
    if (m_callbacks.IsNil())
        return nullptr;

    return [self = weak_from_this(), callbacks = m_callbacks](std::int32_t code) {
        CallOnGlThread(self, &DepositComp::OnQuotaResult, callbacks, code);
    };
}

void DepositComp::OnQuotaResult(const LuaRef& callbacks, std::int32_t code)
{
    if (!m_store)
        return;

    CallScriptMethod(callbacks, "OnQuotaCheckResult", code);
    RestUnlessRequested();
}

bool DepositComp::PurchaseItem(const std::string& productId)
{
    const bool hasStarted = PurchaseCross::Purchase(productId);
    if (!hasStarted)
        OnBuyResult(false, {});
    return hasStarted;
}

void DepositComp::OnBuyResult(bool ok, const std::string&)
{
    CallOnGlThread(weak_from_this(), &DepositComp::OnOutcome, ok);
}

void DepositComp::OnOutcome(bool ok)
{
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
