/*
 * Has the Java activity add a local notification or cancel one, which both calls name by its id.
 */
#include <Kestrin/bridge/LocalPushCross.h>

#include "JavaSide.h"

namespace Kestrin
{

void LocalPushCross::AddNoticfy(const std::string& title, const std::string& text, int delay, int id, int interval)
{
    Java::Call(APP_ACTIVITY, "AddNoticfy", title, text, delay, id, interval);
}

void LocalPushCross::CancelNotify(int id)
{
    Java::Call(APP_ACTIVITY, "CancelNotify", id);
}

} // namespace Kestrin
