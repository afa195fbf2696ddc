#include <Kestrin/finance/ProductListInfo.h>

#include <boost/lexical_cast.hpp>
#include <tinyxml2.h>

namespace Kestrin
{
namespace
{

using tinyxml2::XMLElement;

std::string ReadText(const XMLElement& element)
{
    return element.GetText() ? element.GetText() : "";
}

std::int32_t ReadNumber(const XMLElement& element)
{
    return boost::lexical_cast<std::int32_t>(ReadText(element));
}

std::optional<Vek::ProductInfo> ReadProduct(const XMLElement& element, Vek::PrizeKind kind, const ProductRules& rules)
{
    Vek::ProductInfo product;
    product.prizeKind = kind;
    bool isAllowed = true;
    for (const auto* field = element.FirstChildElement(); field; field = field->NextSiblingElement())
    {
        const std::string_view name = field->Name();
        if (name == "NAME")
            product.productName = ReadText(*field);
        else if (name == "PRIZE_ID" && rules.readsPrizeId)
            product.extra = ReadText(*field);
        else if (name == "Point")
            product.points = ReadNumber(*field);
        else if (name == "CurrencyID")
            product.currency = ReadText(*field);
        else if (name == "ShortName")
        {
            product.description = ReadText(*field);
            isAllowed &= !rules.allowsShortName || rules.allowsShortName(product.description);
        }
        else if (name == "Amount")
        {
            const std::int32_t amount = ReadNumber(*field);
            product.price = static_cast<float>(amount);
            isAllowed &= !rules.allowsAmount || rules.allowsAmount(amount);
        }
    }
    return isAllowed ? std::optional(product) : std::nullopt;
}

void ReadListField(const XMLElement& field, const ProductRules& rules, ProductListInfo& list)
{
    const std::string_view name = field.Name();
    if (name == "AppID")
        list.appId = ReadText(field);
    else if (name == "GroupID")
        list.groupId = ReadText(field);
    else if (name == "VIPLevel")
        list.vipLevel = ReadNumber(field);
    else if (name == "PlatformNo")
        list.platformNo = ReadNumber(field);
    else if (name == "TransOptionNo")
        list.transOptionNo = ReadNumber(field);
    else if (name == "GameServerGroupNo")
        list.gameServerGroupNo = ReadNumber(field);
    else if (name == "Product")
    {
        if (const auto product = ReadProduct(field, list.prizeKind, rules))
            list.products.push_back(*product);
    }
}

} // namespace

std::optional<ProductListInfo> ReadProductList(const std::string& text, Vek::PrizeKind kind, const ProductRules& rules)
try
{
    tinyxml2::XMLDocument document;
    if (document.Parse(text.c_str()) != tinyxml2::XML_SUCCESS)
        return std::nullopt;

    ProductListInfo list;
    list.prizeKind = kind;
    if (const auto* root = document.RootElement())
        for (const auto* field = root->FirstChildElement(); field; field = field->NextSiblingElement())
            ReadListField(*field, rules, list);
    return list;
}
catch (const boost::bad_lexical_cast&)
{
    return std::nullopt;
}

} // namespace Kestrin
