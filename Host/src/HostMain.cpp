// kestrin-host: plays the platform's part for libKestrin.so. Its main thread is the GL thread.

#include "DesktopJava.h"
#include "Options.h"

#include <Engine/Application.h>
#include <Engine/FileSystem.h>
#include <Engine/FrameLoop.h>
#include <Engine/Shutdown.h>
#include <Kestrin/core/Dari.h>

#include <csignal>
#include <iostream>
#include <thread>

namespace
{

using Host::HostOptions;

std::atomic<bool> g_isInterrupted = false;

/// The first signal asks for an orderly end. A second one ends a script that never returns.
void CatchStopSignals()
{
    struct sigaction action = {};
    action.sa_handler = [](int) { g_isInterrupted = true; };
    action.sa_flags = static_cast<int>(SA_RESETHAND | SA_RESTART);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

/// Keeps frames an interval apart. Time that a slow frame loses is not made up for.
class Pacer
{
public:
    void AwaitFrame()
    {
        const std::chrono::duration<float> interval(Engine::FrameLoop::Instance().GetFrameInterval());
        std::this_thread::sleep_until(m_due);
        m_due = std::max(m_due + std::chrono::duration_cast<Clock::duration>(interval), Clock::now());
    }

private:
    using Clock = std::chrono::steady_clock;

    Clock::time_point m_due = Clock::now();
};

int RunFrames(const HostOptions& options)
{
    auto& loop = Engine::FrameLoop::Instance();
    Pacer pacer;
    for (std::uint64_t done = 0; done != options.frames && !loop.GetExitCode() && !g_isInterrupted; ++done)
    {
        if (!options.fast)
            pacer.AwaitFrame();
        loop.RunFrame();
    }
    return loop.GetExitCode().value_or(EXIT_SUCCESS);
}

int RunApp(const HostOptions& options)
{
    Tezzo::Trace::ChangeListenerMinLevel(Tezzo::Trace::GetDebuggerListener(), options.trace);
    Engine::FileSystem::Instance().SetResourceRoot(options.root);
    Engine::FileSystem::Instance().SetWritablePath(options.writable);

    std::optional<Host::DesktopJava> java;
    if (options.java)
        java.emplace();
    else
        Engine::OnLibraryLoaded();
    CatchStopSignals();

    const int status = Engine::Application::Current().Launch() ? RunFrames(options) : EXIT_FAILURE;
    java.reset();
    Kestrin::Dari::Instance()->Finalize();
    Engine::Shutdown();
    return status;
}

} // namespace

int main(int argc, char** argv)
try
{
    // Each printed line shows at once, also through a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    return RunApp(Host::ReadHostOptions(argc, argv));
}
catch (const std::exception& error)
{
    std::cerr << "kestrin-host: " << error.what() << '\n';
    return EXIT_FAILURE;
}
