#pragma once

#include <map>
#include <string>

namespace Kestrin
{

/// Install attribution, through the Java side. Any thread.
class AppsFlyerCross
{
public:
    using Info = std::map<std::string, std::string>;

    // These four report in the production environment only.
    static void SetCurrencyCode(const std::string& code);
    static void SendEvent(const std::string& name, const std::string& value);
    static void SetUserId(const std::string& id);
    static void SendPurchaseEvent(const std::string& product, const std::string& amount, const std::string& currency);

    /// Of equal keys, the first counts.
    static Info GetAppsFlyerInfo();
    static std::string GetUID();

    // This platform has nothing to do for these.
    static void Initialize() {}
    static void AppLaunch() {}
    static void SetAppsFlyerData(const std::string&, const std::string&) {}
    static void ShowReviewAlert() {}
};

} // namespace Kestrin
