/*
 * Forwards page views, events and the user's id for Google Analytics to the Java activity; the
 * outcome of the calls is ignored, so a failure doesn't reach the caller.
 */
#include <Kestrin/bridge/GoogleAnalyticsCross.h>

#include "JavaSide.h"

namespace Kestrin
{

void GoogleAnalyticsCross::SendViewTracker(const std::string& view)
{
    Java::Call(APP_ACTIVITY, "SendGoogleAnalyticsViewTracker", view);
}

void GoogleAnalyticsCross::SendEventTracker(const std::string& category, const std::string& action,
                                            const std::string& label, int value)
{
    Java::Call(APP_ACTIVITY, "SendGoogleAnalyticsEventTracker", category, action, label, value);
}

void GoogleAnalyticsCross::SetUserID(int id)
{
    Java::Call(APP_ACTIVITY, "SetGoogleAnalyticsUserID", id);
}

} // namespace Kestrin
