#pragma once

namespace Kestrin
{

/// Turns the screen. Each operation is true when it asked the Java side for a turn, which it does only while the view
/// lies the other way. GL thread only.
class DisplayCross
{
public:
    static bool SetOrientationToLandscape();
    static bool SetOrientationToPortrait();
};

} // namespace Kestrin
