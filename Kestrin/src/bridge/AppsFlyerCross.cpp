/*
 * Passes events, purchases, the currency and the user's id to the Java class in
 * `APPSFLYER_MANAGER`, and reads its data and UID back. What is sent goes out only while the
 * production environment is selected; the two getters ask Java in any environment. The helpers in
 * the unnamed namespace make the Java calls, and the public methods add the check.
 */
#include <Kestrin/bridge/AppsFlyerCross.h>

#include "JavaSide.h"

#include <Kestrin/core/Environment.h>

namespace Kestrin
{
namespace
{

void SetCurrencyCodeWithJava(const std::string& code)
{
    Java::Call(APPSFLYER_MANAGER, "SetCurrencyCode", code);
}

void SendEventWithJava(const std::string& name, const std::string& value)
{
    Java::Call(APPSFLYER_MANAGER, "SendEvent", name, value);
}

void SetUserIdWithJava(const std::string& id)
{
    Java::Call(APPSFLYER_MANAGER, "SendUserId", id);
}

void SendPurchaseEventWithJava(const std::string& product, const std::string& amount, const std::string& currency)
{
    Java::Call(APPSFLYER_MANAGER, "SendPurchaseEvent", product, amount, currency);
}

AppsFlyerCross::Info GetAppsFlyerInfoWithJava()
{
    AppsFlyerCross::Info info;
    // A failed call counts as no rows and gives an empty result. `value_or` returns the rows by
    // value, so they live as long as the loop.
    for (const auto& pair : Java::Call<Java::TextRows>(APPSFLYER_MANAGER, "getDataInfo").value_or(Java::TextRows()))
        if (pair.size() >= 2)
            info.emplace(pair[0], pair[1]);
    return info;
}

std::string GetUIDWithJava()
{
    return AskText(APPSFLYER_MANAGER, "getAppsFlyerUID");
}

} // namespace

void AppsFlyerCross::SetCurrencyCode(const std::string& code)
{
    // In other environments the call does nothing, and the caller isn't told.
    if (Environment::IsProductionSelected())
        SetCurrencyCodeWithJava(code);
}

void AppsFlyerCross::SendEvent(const std::string& name, const std::string& value)
{
    if (Environment::IsProductionSelected())
        SendEventWithJava(name, value);
}

void AppsFlyerCross::SetUserId(const std::string& id)
{
    if (Environment::IsProductionSelected())
        SetUserIdWithJava(id);
}

void AppsFlyerCross::SendPurchaseEvent(const std::string& product, const std::string& amount,
                                       const std::string& currency)
{
    if (Environment::IsProductionSelected())
        SendPurchaseEventWithJava(product, amount, currency);
}

AppsFlyerCross::Info AppsFlyerCross::GetAppsFlyerInfo()
{
    return GetAppsFlyerInfoWithJava();
}

std::string AppsFlyerCross::GetUID()
{
    return GetUIDWithJava();
}

} // namespace Kestrin
