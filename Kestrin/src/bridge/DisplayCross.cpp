/*
 * Turns the screen through the Java activity, but only when the frame isn't already in the wanted
 * shape. Both methods return false when no turn was needed or the call failed.
 */
#include <Kestrin/bridge/DisplayCross.h>

#include "JavaSide.h"

#include <Engine/Stage.h>

namespace Kestrin
{
namespace
{

constexpr int ORIENTATION_LANDSCAPE = 1;
constexpr int ORIENTATION_PORTRAIT = 2;

Engine::Size GetFrameSize()
{
    const Engine::View* view = Engine::Stage::Instance().GetView();
    return view ? view->frameSize : Engine::Size();
}

bool SetOrientation(int orientation)
{
    return Java::Call(APP_ACTIVITY, "setOrientation", orientation);
}

} // namespace

bool DisplayCross::SetOrientationToLandscape()
{
    const Engine::Size frame = GetFrameSize();
    // A frame of 1080 by 1920 is turned, one of 1920 by 1080 is not. A square one is turned by
    // neither method.
    return frame.width < frame.height && SetOrientation(ORIENTATION_LANDSCAPE);
}

bool DisplayCross::SetOrientationToPortrait()
{
    const Engine::Size frame = GetFrameSize();
    return frame.width > frame.height && SetOrientation(ORIENTATION_PORTRAIT);
}

} // namespace Kestrin
