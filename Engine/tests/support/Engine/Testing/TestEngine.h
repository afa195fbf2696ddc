#pragma once

#include <Engine/Application.h>
#include <Engine/FileSystem.h>
#include <Engine/FrameLoop.h>
#include <Engine/KeyValueStore.h>
#include <Engine/Shutdown.h>
#include <Tezzo/Testing/TempFolder.h>
#include <Tezzo/Testing/WaitUntil.h>

#include <algorithm>
#include <chrono>
#include <utility>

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
        {
            const auto start = std::chrono::steady_clock::now();
            FrameLoop::Instance().RunFrame();
            s_longestFrame = std::max(s_longestFrame, std::chrono::steady_clock::now() - start);
        }
    }

    /// The longest time that one frame of `RunFrames` has held the GL thread since the last call, as the machine
    /// measures it.
    static std::chrono::milliseconds TakeLongestFrame()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::exchange(s_longestFrame, std::chrono::steady_clock::duration::zero()));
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

private:
    static inline std::chrono::steady_clock::duration s_longestFrame{};
};

} // namespace Engine::Testing
