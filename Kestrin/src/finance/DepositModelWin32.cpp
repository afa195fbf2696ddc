#include <Kestrin/finance/DepositModelWin32.h>

#include <BuildSettings.h>
#include <Kestrin/core/Environment.h>
#include <Kestrin/core/FindComp.h>
#include <Kestrin/core/utils/UrlEncoding.h>
#include <Kestrin/files/ResourceManager.h>
#include <Tezzo/Sprintf.h>
#include <Tezzo/Unicode.h>

namespace Kestrin
{
namespace
{

using Tezzo::Sprintf;

constexpr std::int32_t ALLOWED_AMOUNTS[] = {30, 150, 450, 900, 1500, 2000, 3000};
constexpr char DESKTOP_MARK[] = "054";

bool IsAllowedAmount(std::int32_t amount)
{
    return std::ranges::count(ALLOWED_AMOUNTS, amount) != 0;
}

bool HasDesktopMark(const std::string& shortName)
{
    using enum Tezzo::TextEncodingType;
    return Tezzo::ConvertString(shortName, Utf8, Big5).find(DESKTOP_MARK) != std::string::npos;
}

struct Sites
{
    std::string member; ///< Ends in "/".
    std::string main;   ///< Scheme and host.
};

Sites SelectSites()
{
    const auto environment = FindComp<Environment>();
    if (environment && (environment->IsDelvelop() || environment->IsTesting()))
        return {BuildSettings::TEST_MEMBER_SITE, Sprintf("http://%s", BuildSettings::TEST_MAIN_HOST)};
    return {BuildSettings::MEMBER_SITE, Sprintf("https://%s", BuildSettings::MAIN_HOST)};
}

} // namespace

DepositModelWin32::DepositModelWin32(std::shared_ptr<Vek::IUserClient> session, DepositModelWin32Callback& callback)
    : WebDepositModel(std::move(session),
                      {.readsPrizeId = false, .allowsAmount = IsAllowedAmount, .allowsShortName = HasDesktopMark}),
      m_callback(callback)
{}

void DepositModelWin32::RequestProductList(Vek::PrizeKind kind)
{
    const std::weak_ptr weakSelf = std::static_pointer_cast<DepositModelWin32>(shared_from_this());
    if (!BeginListRequest())
        return;

    const auto resources = FindComp<ResourceManager>();
    if (!resources)
        return OnListReply(kind, std::nullopt);

    const auto reply = [weakSelf, kind](const std::optional<std::string>& document) {
        if (const auto self = weakSelf.lock())
            self->OnListReply(kind, document);
    };
    const auto onResponse = [reply](const Engine::HttpResponse& response) {
        reply(response.IsAccepted() ? std::optional(response.body) : std::nullopt);
    };
    resources->LoadHttpRequest({.url = GetProductListUrl(),
                                .logToAnalytics = true,
                                .onResponse = onResponse,
                                .onDropped = std::bind_front(reply, std::nullopt)});
}

void DepositModelWin32::OnListReply(Vek::PrizeKind kind, const std::optional<std::string>& document)
{
    if (!document || !ParseProductList(kind, *document))
    {
        m_state = STATE_LIST_FAILED;
        return m_callback.OnProductListFailed(kind);
    }

    OnProductListSuccess(kind);
    m_state = STATE_READY;
    m_callback.OnProductListReady(kind);
}

std::string DepositModelWin32::GetProductListUrl() const
{
    std::string url = SelectSites().member + "common/receive/Product/GetProducts.aspx?";
    url += "q_nGameServerGroupNo=10&q_nPlatformNo=0&q_nTransOptionNo=41";
    url += "&q_nVIPLevel=" + std::to_string(m_vipLevel);
    url += "&q_strAppID=" + m_packageName;
    url += "&q_strGroupID=GLIMMOOR_GOLD";
    url += "&q_nMemberNo=" + std::to_string(m_session->GetAccountId());
    return url;
}

std::string DepositModelWin32::GetProductItemUrl(const Vek::ProductInfo& product, const std::string& text) const
{
    // The page to return to is encoded already, so none of its pieces can serve as a format.
    const Sites sites = SelectSites();
    std::string page = "hhh" + FormEncode(sites.main) + text;
    page += "%2fGames%2fGlimmoor%2fInGame%2fBank%2fChoiceChannel.aspx";
    page += "%3fq_strAppID%3d" + m_packageName;
    page += "%26q_nGameServerGroupNo%3d10%26q_nTransOptionNo%3d41";
    page += "%26q_strCurrencyID%3dTWD%26q_strGroupId%3dGLIMMOOR_GOLD";
    page += "%26q_dAmount%3d" + Sprintf("%f", product.price);
    page += "%26q_nPoint%3d" + std::to_string(product.points);
    return Sprintf("%scommon/al.aspx?lc=%s&re=%s", sites.member, m_encodedLoginCode, page);
}

} // namespace Kestrin
