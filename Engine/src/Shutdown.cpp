#include <Engine/Shutdown.h>

#include <Engine/Audio.h>
#include <Engine/FrameLoop.h>
#include <Engine/HttpClient.h>
#include <Engine/LuaStack.h>
#include <Engine/Scheduler.h>
#include <Engine/Stage.h>
#include <Tezzo/Report.h>

namespace Engine
{

void Shutdown()
{
    Stage::Instance().Reset();
    if (auto* lua = LuaStack::Instance())
        lua->Close();
    Scheduler::Instance().Reset();
    HttpClient::DestroyShared();
    FrameLoop::Instance().Reset();
    Audio::Instance().Shutdown();
    Tezzo::Report::TellRepeats();
}

} // namespace Engine
