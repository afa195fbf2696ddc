#pragma once

#include <jni.h>

namespace Kestrin
{

/// Points the bridges at the machine that has loaded the library, and lets the engine ask its Java side for the device
/// language and to open URLs. Its store starts with no sale under way.
void ConnectJavaPlatform(JavaVM* vm);

} // namespace Kestrin
