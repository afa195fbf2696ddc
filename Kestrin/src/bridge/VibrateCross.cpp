#include <Kestrin/bridge/VibrateCross.h>

#include "JavaSide.h"

namespace Kestrin
{

void VibrateCross::vibrate(int duration)
{
    Java::Call(APP_ACTIVITY, "vibrate", duration);
}

} // namespace Kestrin
