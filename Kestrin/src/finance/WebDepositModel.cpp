#include <Kestrin/finance/WebDepositModel.h>

#include <Kestrin/core/FindComp.h>
#include <Kestrin/core/utils/UrlEncoding.h>
#include <Kestrin/device/DeviceUtility.h>
#include <Kestrin/net/NetComp.h>

namespace Kestrin
{
namespace
{

constexpr Tezzo::TimeSpan LIST_LIFETIME = std::chrono::minutes(2);

std::string ReadPackageName()
{
    const auto device = FindComp<DeviceUtility>();
    return device ? device->GetPackageName() : "";
}

} // namespace

WebDepositModel::WebDepositModel(std::shared_ptr<Vek::IUserClient> session, const ProductRules& rules)
    : m_session(std::move(session)), m_vipLevel(m_session->GetUserStatus().vipLevel), m_packageName(ReadPackageName()),
      m_rules(rules)
{}

bool WebDepositModel::BeginListRequest()
{
    if (m_state == STATE_LIST_REQUESTED)
        return false;

    m_lists.clear();
    m_state = STATE_LIST_REQUESTED;
    return true;
}

bool WebDepositModel::ParseProductList(Vek::PrizeKind kind, const std::string& text)
{
    const auto list = ReadProductList(text, kind, m_rules);
    if (list)
        m_lists[kind] = *list;
    return list.has_value();
}

void WebDepositModel::OnProductListSuccess(Vek::PrizeKind kind)
{
    ProductListInfo& list = m_lists[kind];
    list.prizeKind = kind;
    list.updateTime = Tezzo::DateTime::Now();
}

bool WebDepositModel::HasProductList(Vek::PrizeKind kind) const
{
    const auto list = m_lists.find(kind);
    return list != m_lists.end() && !list->second.products.empty() &&
           Tezzo::DateTime::Now() - list->second.updateTime < LIST_LIFETIME;
}

bool WebDepositModel::GetProductList(Vek::PrizeKind kind, std::vector<Vek::ProductInfo>& products) const
{
    const auto list = m_lists.find(kind);
    if (list == m_lists.end())
        return false;

    products = list->second.products;
    return true;
}

void WebDepositModel::CheckProductListState(Vek::PrizeKind kind)
{
    if ((m_state != STATE_READY && m_state != STATE_PURCHASE_FAILED) || HasProductList(kind))
        return;

    m_lists.clear();
    m_state = STATE_IDLE;
}

bool WebDepositModel::BuyProduct(const Vek::ProductInfo& product, const std::string& text)
{
    const auto net = FindComp<NetComp>();
    if (m_state == STATE_AWAITING_CODE || !net || !net->GetUserClient())
        return false;

    net->QueryLcEncode("BuyProductWithName",
                       [weakSelf = std::weak_ptr(shared_from_this()), text](const std::string& code) {
                           if (const auto self = weakSelf.lock())
                               self->OnLoginCode(code, text);
                       });
    m_currentProduct = product;
    m_state = STATE_AWAITING_CODE;
    return true;
}

void WebDepositModel::OnLoginCode(const std::string& code, const std::string& text)
{
    if (m_state != STATE_AWAITING_CODE)
        return;
    if (code.empty())
        return static_cast<void>(PurchaseResponse(false, {}));

    m_encodedLoginCode = FormEncode(code);
    OnPurchasePageBuilt(GetProductItemUrl(m_currentProduct, text));
}

bool WebDepositModel::PurchaseResponse(bool ok, const std::string&)
{
    m_state = ok ? STATE_READY : STATE_PURCHASE_FAILED;
    return ok;
}

bool WebDepositModel::WebViewClosed()
{
    return PurchaseResponse(m_state == STATE_READY, {});
}

} // namespace Kestrin
