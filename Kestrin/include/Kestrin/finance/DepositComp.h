#pragma once

#include <Kestrin/core/Component.h>
#include <Kestrin/finance/StorePurchase.h>
#include <LuaBinding/LuaRef.h>
#include <Tezzo/FiniteState.h>
#include <Vek/GooglePlayModel.h>

namespace Kestrin
{

/// Sells gold coins through the app store: shows the script the products, has the server approve the one it chooses,
/// starts the purchase on the Java side and reports the outcome. It credits nothing; that is the server's business.
/// GL thread only, except where noted.
class DepositComp : public Component<CompId::DEPOSIT>,
                    public ILuaBridge,
                    public IProcess,
                    public Vek::GooglePlayModelCallback,
                    public std::enable_shared_from_this<DepositComp>
{
public:
    bool IsReadyToStart() override;
    void OnStart() override;
    void OnStop() override;
    /// The scene that asked is going: a purchase that the server has not approved is abandoned, also when the next
    /// scene sells, and its late reply starts nothing. One that is approved runs on.
    void OnChangeSceneStart(int fromScene, int toScene) override;
    void Process(float seconds) override;
    void RegisterLua() override;

    /// The table's methods are "OnProductList", "OnPurchaseResult" and, if it likes, "OnQuotaCheckResult".
    void SetCallback(luabridge::LuaRef table) { m_callbacks = std::move(table); }
    void ClearCallback() { m_callbacks = {}; }

    /// Answered in "OnProductList" within the store client's bound of 30 s; without a session, at once.
    void RequestProductList() { m_state = DEPOSIT_STATE_REQUEST_LIST; }
    /// False, with a warning that says why, until a list has been reported, while a purchase of the session runs (from
    /// its quota check to its outcome, in whatever scene once approved) or the store sells for any session, and without
    /// a session. Each purchase ends in one quota result that refuses it, in one outcome, or unapproved at a scene
    /// change, which abandons it.
    bool BuyProductWithName(const std::string& productName);
    void SetUserVerified(bool) {}

    /// Moves to the store client of the current session. Does nothing without a session, or when it is the same.
    void Reconnect();

    // From the store client, on the session's worker thread.
    void OnProductSuccessCallback() override { m_state = DEPOSIT_STATE_LIST_ARRIVED; }
    void OnProductErrorCallback() override { m_state = DEPOSIT_STATE_LIST_FAILED; }
    /// Fails only a request of this component's: the store client's wait may have begun in an earlier scene.
    void OnProductListWaitEnded() override;
    void ShowLog(const std::string&) override {}
    bool PurchaseItem(const std::string& productId) override;

    // From the Java side, on any thread.
    /// The outcome of the app's sale under way (`StoreSale`), unless `data` names another product. It is reported once,
    /// after the quota result that led to it, by the deposit component that runs, or else by the next one of the
    /// session that bought; never in another session.
    static void OnBuyResult(bool ok, const std::string& data);
    void WebViewClosed() {}
    void CancelRegister() {}
    void SuccessRegister(const std::string&) {}

    /// Takes one event of the store client. The server's answer to a receipt counts as the outcome of a purchase.
    void CheckStoreProcess();
    void SendLogToWebService(const std::string& transactionId, const std::string& info,
                             const std::string& receipt) const;
    void OnProductListFail() const { ReportProducts(false, {}); }

    std::int32_t GetAccountId() const { return m_accountId; }
    /// That of the purchase under way.
    std::string GetProductName() const { return m_purchase ? m_purchase->GetProductName() : ""; }
    /// Empty without the device utility.
    static std::string GetNewDeviceId();

private:
    enum DEPOSIT_STATE
    {
        DEPOSIT_STATE_IDLE = 0,
        DEPOSIT_STATE_REQUEST_LIST = 1,
        DEPOSIT_STATE_LIST_FAILED = 2,
        DEPOSIT_STATE_LIST_ARRIVED = 3,
        DEPOSIT_STATE_READY = 4,
        DEPOSIT_STATE_PURCHASE_SUCCEEDED = 6,
        DEPOSIT_STATE_PURCHASE_FAILED = 10,
    };

    void ReleaseStore();
    std::shared_ptr<StorePurchase> GetPurchase() const;
    bool CanBuy(const std::string& productName);
    bool IsNewRefusal(const char* cause);
    void OnRequestList();
    void OnListArrived();
    Vek::GooglePlayModel::QuotaCallback MakeQuotaFunction(const std::string& productName);
    void OnQuotaResult(const luabridge::LuaRef& callbacks, std::int32_t code);
    static void Finish(const std::shared_ptr<StorePurchase>& purchase, bool ok);
    static void Deliver(const std::shared_ptr<StorePurchase>& purchase, const StorePurchase::Outcome& outcome);
    void ReportKeptOutcomes();
    void OnOutcome(const StorePurchase::Outcome& outcome);
    void Interject(DEPOSIT_STATE state);
    void RestUnlessRequested();

    void ReportProducts(bool ok, const std::vector<Vek::ProductInfo>& products) const;
    static void ReportQuota(const luabridge::LuaRef& callbacks, std::int32_t code);
    void ReportPurchase(bool ok, const std::string& productName) const;

    std::int32_t m_accountId = 0;
    Tezzo::FiniteState<DEPOSIT_STATE> m_state;
    luabridge::LuaRef m_callbacks;
    std::shared_ptr<Vek::GooglePlayModel> m_store; ///< Held from the start to the stop.
    /// The session's, held with the store. The store's thread reads it under the lock.
    std::shared_ptr<StorePurchase> m_purchase;
    mutable Tezzo::SimpleMutex m_purchaseMutex;
    bool m_isSessionWaitReported = false;
    bool m_hasList = false;                    ///< A list has been reported, and no failure since.
    bool m_isUnlinkedListTold = false;         ///< A request without a session has been warned of.
    std::atomic<bool> m_isListAwaited = false; ///< A request has gone to the server and is not yet answered.
    const char* m_toldRefusal = nullptr;       ///< The cause of the refused buys since the last accepted one.
};

} // namespace Kestrin
