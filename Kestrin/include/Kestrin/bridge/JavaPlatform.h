#pragma once

#include <jni.h>

namespace Kestrin
{

/// Points the bridges at the machine that has loaded the library, and lets the engine ask its Java side for the device
/// language and to open URLs.
void ConnectJavaPlatform(JavaVM* vm);

} // namespace Kestrin
