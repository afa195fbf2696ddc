#pragma once

#include <string>

namespace Kestrin
{

/// Notifications that the device shows by itself, through the Java side. Any thread.
class LocalPushCross
{
public:
    // Scripts and the Java side know it by this spelling.
    static void AddNoticfy(const std::string& title, const std::string& text, int delay, int id, int interval);
    static void CancelNotify(int id);
};

} // namespace Kestrin
