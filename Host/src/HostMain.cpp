// kestrin-host: plays the platform's part for libKestrin.so. Its main thread is the GL thread.

#include "DesktopJava.h"
#include "Options.h"
#include "ReportListener.h"
#include "StopSignals.h"

#include <Engine/Application.h>
#include <Engine/FileSystem.h>
#include <Engine/FrameLoop.h>
#include <Engine/LuaStack.h>
#include <Engine/Shutdown.h>
#include <Kestrin/core/Dari.h>
#include <Kestrin/core/ModuleMgr.h>

#include <iostream>
#include <thread>
#include <vector>

namespace
{

using Host::HostOptions;
using Host::StopSignals;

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

/// Why the main script could not run, once that is known. An app on a device would go on without it; a host ends.
std::string FindBootFailure()
{
    const auto modules = Kestrin::Dari::Instance()->GetModuleMgr();
    return modules ? modules->GetBootFailure() : std::string();
}

/// Prints the scripts' errors, but none that a stop signal caused. Until the main script has been tried they wait:
/// when it fails, the host's one line tells why, and the error is not told twice.
class ScriptErrors
{
public:
    ScriptErrors()
    {
        Engine::LuaStack::Instance()->SetErrorLog([this](const std::string& report) { Take(report); });
    }

    ~ScriptErrors()
    {
        if (auto* const lua = Engine::LuaStack::Instance())
            lua->SetErrorLog(nullptr);
    }

    /// After each frame.
    void Release()
    {
        const auto modules = Kestrin::Dari::Instance()->GetModuleMgr();
        if (!m_isHolding || !(modules && modules->HasTriedMainScript()))
            return;

        m_isHolding = false;
        const std::string& failure = modules->GetBootFailure();
        for (const std::string& report : std::exchange(m_held, {}))
            if (failure.empty() || !report.starts_with(failure))
                Engine::LuaStack::WriteToStandardError(report);
    }

private:
    void Take(const std::string& report)
    {
        if (m_isHolding)
            m_held.push_back(report);
        else if (!StopSignals::IsInterruption(report))
            Engine::LuaStack::WriteToStandardError(report);
    }

    bool m_isHolding = true;
    std::vector<std::string> m_held;
};

int RunFrames(const HostOptions& options, ScriptErrors& errors)
{
    auto& loop = Engine::FrameLoop::Instance();
    Pacer pacer;
    for (std::uint64_t done = 0; done != options.frames && !loop.GetExitCode() && !StopSignals::IsRequested(); ++done)
    {
        if (!options.fast)
            pacer.AwaitFrame();
        loop.RunFrame();
        errors.Release();
        if (const std::string failure = FindBootFailure(); !failure.empty() && !StopSignals::IsRequested())
        {
            std::cerr << "kestrin-host: " << failure << '\n';
            return EXIT_FAILURE;
        }
    }
    return loop.GetExitCode().value_or(EXIT_SUCCESS);
}

int RunApp(const HostOptions& options)
{
    if (options.trace != Tezzo::Trace::LEVEL_SILENT)
        Tezzo::Trace::AddListener(new Host::ReportListener(options.trace), Tezzo::Trace::LEVEL_VERBOSE);
    Engine::FileSystem::Instance().SetResourceRoot(options.root);
    Engine::FileSystem::Instance().SetWritablePath(options.writable);

    std::optional<Host::DesktopJava> java;
    if (options.java)
        java.emplace();
    else
        Engine::OnLibraryLoaded();

    // An interrupted start is a stop that was asked for, not a failure.
    ScriptErrors errors;
    StopSignals::InterruptScriptsOf(Engine::LuaState());
    const bool launched = Engine::Application::Current().Launch();
    const int status = launched ? RunFrames(options, errors) : StopSignals::IsRequested() ? EXIT_SUCCESS : EXIT_FAILURE;
    StopSignals::InterruptScriptsOf(nullptr);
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
    const Host::HostOptions options = Host::ReadHostOptions(argc, argv);
    const Host::StopSignals signals;
    return RunApp(options);
}
catch (const std::exception& error)
{
    std::cerr << "kestrin-host: " << error.what() << '\n';
    return EXIT_FAILURE;
}
