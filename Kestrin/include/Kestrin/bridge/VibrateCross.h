#pragma once

namespace Kestrin
{

/// The device's vibrator, through the Java side. Any thread.
class VibrateCross
{
public:
    static void vibrate(int duration);
};

} // namespace Kestrin
