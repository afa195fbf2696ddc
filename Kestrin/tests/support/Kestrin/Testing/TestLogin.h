#pragma once

#include <Kestrin/Testing/TestFramework.h>
#include <Kestrin/net/NetComp.h>
#include <Sandbox/GuestService.h>
#include <Sandbox/Lobby.h>
#include <Sandbox/MemberService.h>
#include <Sandbox/Verifier.h>
#include <Tezzo/Testing/WaitUntil.h>
#include <Tezzo/ThreadStatus.h>

#include <iostream>

namespace Kestrin::Testing
{

/// The platform's servers and the member web services.
struct TestServers
{
    using Settings = std::map<std::string, std::string>;

    TestServers()
    {
        platform.AddAccount("alice", "secret");
        Sandbox::GuestService::Mount(web);
        Sandbox::MemberService::Mount(web, platform);
    }

    /// A released session logs out behind its traffic, on threads of its own: the servers answer it until it has
    /// stopped, so that nothing of it reaches the next test's trace.
    ~TestServers()
    {
        if (!Tezzo::Testing::WaitUntil([] { return !HasSessionThread(); }))
            std::cerr << "A platform session still runs 30 s after its release\n";
    }

    /// Whether a thread of a platform session runs, or of one that is still stopping after its release.
    static bool HasSessionThread()
    {
        for (auto threads = Tezzo::ThreadManaging::GetThreadsStatus(); threads.MoveNext();)
            if (threads.Current().Name().starts_with("UserClient"))
                return true;
        return false;
    }

    /// Those given, and the ones that lead a client here.
    Settings CompleteSettings(Settings settings)
    {
        settings.insert({{"loginIP", "127.0.0.1"},
                         {"loginPort", std::to_string(platform.FirstStageServer().GetPort())},
                         {"verifyIp1", "127.0.0.1"},
                         {"verifyIp2", "127.0.0.1"},
                         {"verifyPort", std::to_string(verifier.Server().GetPort())},
                         {"initGameName", "Lobby"},
                         {"gameKind", "300"}});
        settings.merge(Sandbox::GuestService::GetSettings(web));
        settings.merge(Sandbox::MemberService::GetSettings(web));
        return settings;
    }

    Sandbox::Platform platform;
    Sandbox::Lobby& lobby = platform.Add<Sandbox::Lobby>();
    Sandbox::Verifier& verifier = platform.Add<Sandbox::Verifier>();
    Sandbox::FrameServer& base = platform.BaseServer();
    Sandbox::WebServer web;
};

/// The framework, and servers that outlive it:
///
///     BootOnline();
///     LogIn();
///     base.Push({200, Sandbox::Writer().Text("{}")});
///
/// Scripts have the network component as `net`, and its callbacks are recorded. A guest's identity needs a `TestJava`.
class TestLogin : public TestServers, public TestFramework
{
public:
    TestLogin() { Vek::Configuration::GetSection("UserClient").SetUintValue("SocketPollingInterval", 1); }

    void BootOnline(Settings settings = {}, std::shared_ptr<CompFactory> factory = nullptr)
    {
        WriteSettings(CompleteSettings(std::move(settings)));
        Boot(QUIET_MAIN, std::move(factory));
        RunScript("net = Kestrin.GetNetComp(); net:RegisterCallback(Recorder())");
    }

    /// Runs the script and waits for the connection. It leaves no record of "OnConnected".
    static void LogIn(const std::string& script = "net:StartLoginByAccount('alice', 'secret', '0')")
    {
        RunScript(script);
        if (!RunUntil([] { return Net()->IsConnected(); }))
            throw std::runtime_error("The log-in does not connect: " + Eval("table.concat(records, ', ')"));
        RunScript("for i = #records, 1, -1 do if records[i] == 'OnConnected' then table.remove(records, i) end end");
    }

    /// By way of the log-in scene, from which it returns to an empty one.
    static void LogOut()
    {
        EnterScene(NetComp::LOGIN_SCENE);
        EnterScene(NetComp::LOGIN_SCENE + 1);
    }

    /// Runs the script, waits until something is recorded and no log-in is under way, and takes the records as one
    /// text.
    static std::string Outcome(const std::string& script = {})
    {
        RunScript(script);
        const bool hasEnded = RunUntil([] {
            const NetComp::STATE state = Net()->GetState();
            return Eval<bool>("#records > 0") && (state == NetComp::STATE_IDLE || state == NetComp::STATE_CONNECTED ||
                                                  state == NetComp::STATE_VERIFY_CODE_INPUT);
        });
        const std::string outcome = Eval("table.concat(records, ', ')");
        TakeRecords();
        return hasEnded ? outcome : outcome + " (still in state " + std::to_string(Net()->GetState()) + ')';
    }

    static std::shared_ptr<NetComp> Net() { return FindComp<NetComp>(); }
};

} // namespace Kestrin::Testing
