#include <Kestrin/finance/DepositModelAndroid.h>

#include <Kestrin/core/Environment.h>
#include <Kestrin/core/utils/UrlEncoding.h>
#include <Tezzo/Sprintf.h>

namespace Kestrin
{

using Tezzo::Sprintf;

std::string DepositModelAndroid::GetProductListUrl() const
{
    return Sprintf(ReadSetting(SettingXML::TAG_ANDROID_PRODUCT_LIST), m_vipLevel, m_packageName,
                   m_session->GetAccountId());
}

std::string DepositModelAndroid::GetProductItemUrl(const Vek::ProductInfo& product, const std::string& text) const
{
    const std::string page = Sprintf(ReadSetting(SettingXML::TAG_ANDROID_BUY_PRODUCT_REFER), m_packageName,
                                     product.price, product.points, product.extra);
    return Sprintf(ReadSetting(SettingXML::TAG_ANDROID_BUY_PRODUCT), m_encodedLoginCode, FormEncode(page) + text);
}

} // namespace Kestrin
