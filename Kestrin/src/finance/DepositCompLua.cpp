#include <Kestrin/finance/DepositComp.h>

#include <Kestrin/core/Script.h>

#include <cmath>

namespace Kestrin
{
namespace
{

LuaRef MakeScriptProductEntry(const Vek::ProductInfo& product, int position)
{
    return LuaRef::NewTable(Engine::LuaState())
        .Set("prizeId", product.productName)
        .Set("amount", std::round(product.price))
        .Set("pictureId", position)
        .Set("tipStr", product.description);
}

/// For a method that the table must have: its absence is traced like any other script error.
template <class... Args>
void CallRequiredMethod(const LuaRef& table, std::string_view name, const Args&... args)
{
    if (!table.IsNil())
        RunScriptCall([&] { table.CallMethod(name, args...); });
}

/// For a method that the table may leave out.
template <class... Args>
void CallOptionalMethod(const LuaRef& table, std::string_view name, const Args&... args)
{
    LuaRef method;
    if (RunScriptCall([&] { method = table[name]; }))
        CallScript(method, table, args...);
}

} // namespace

void DepositComp::RegisterLua()
{
    RegisterComp<DepositComp>("DepositComp", "GetDepositComp")
        .Method("SetCallback", &DepositComp::SetCallback)
        .Method("ClearCallback", &DepositComp::ClearCallback)
        .Method("RequestProductList", &DepositComp::RequestProductList)
        .Method("BuyProductWithName", &DepositComp::BuyProductWithName)
        .Method("SetUserVerified", &DepositComp::SetUserVerified)
        .Method("Reconnect", &DepositComp::Reconnect);
}

void DepositComp::ReportProducts(bool ok, const std::vector<Vek::ProductInfo>& products) const
{
    const LuaRef list = LuaRef::NewTable(Engine::LuaState());
    for (const auto& product : products)
        list.Append(MakeScriptProductEntry(product, list.Length() + 1));
    CallRequiredMethod(m_callbacks, "OnProductList", ok, list);
}

void DepositComp::ReportQuota(const LuaRef& callbacks, std::int32_t code)
{
    CallOptionalMethod(callbacks, "OnQuotaCheckResult", code);
}

void DepositComp::ReportPurchase(bool ok, const std::string& productName) const
{
    CallRequiredMethod(m_callbacks, "OnPurchaseResult", ok, productName);
}

} // namespace Kestrin
