#include <Engine/RefCounted.h>

#include <Engine/FrameLoop.h>
#include <Engine/Scheduler.h>

namespace Engine
{

RefCounted::~RefCounted()
{
    Scheduler::Instance().Unschedule(*this);
}

void RefCounted::release()
{
    if (--m_referenceCount == 0)
        delete this;
}

void RefCounted::ReleaseAtFrameEnd()
{
    FrameLoop::Instance().KeepToFrameEnd(Retained<RefCounted>(this, false));
}

} // namespace Engine
