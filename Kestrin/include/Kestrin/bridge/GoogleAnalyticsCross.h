#pragma once

#include <string>

namespace Kestrin
{

/// Google Analytics, through the Java side. Any thread.
class GoogleAnalyticsCross
{
public:
    /// The Java side starts the tracker by itself.
    static void Launch() {}

    static void SendViewTracker(const std::string& view);
    static void SendEventTracker(const std::string& category, const std::string& action, const std::string& label,
                                 int value);
    static void SetUserID(int id);
};

} // namespace Kestrin
