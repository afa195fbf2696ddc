#pragma once

#include <Engine/Application.h>
#include <Engine/FileSystem.h>
#include <Engine/FrameLoop.h>
#include <Engine/KeyValueStore.h>
#include <Engine/Shutdown.h>
#include <Tezzo/Testing/TempFolder.h>
#include <Tezzo/Testing/WaitUntil.h>

namespace Engine::Testing
{

/// Gives the engine an empty resource root and writable folder while it lives, and shuts the engine down afterwards.
/// The test's thread is the GL thread. One at a time, as a local, a member or a base of a fixture.
class TestEngine
{
public:
    TestEngine()
    {
        FileSystem::Instance().SetResourceRoot(resources.Path());
        FileSystem::Instance().SetWritablePath(writable.Path());
    }

    ~TestEngine()
    {
        Shutdown();
        KeyValueStore::Instance().Unload();
        Application::SetLanguageTagSource(nullptr);
        Application::SetUrlOpener(nullptr);
    }

    static void RunFrames(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            FrameLoop::Instance().RunFrame();
    }

    /// Runs frames until the condition holds; false when it does not in time.
    template <class Condition>
    [[nodiscard]] static bool RunUntil(Condition condition)
    {
        return condition() || Tezzo::Testing::WaitUntil([&] {
                   RunFrames();
                   return condition();
               });
    }

    const Tezzo::Testing::TempFolder resources;
    const Tezzo::Testing::TempFolder writable;
};

} // namespace Engine::Testing
