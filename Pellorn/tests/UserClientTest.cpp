/*
 * Drives client sessions against servers that run in the same process, and checks the callbacks,
 * frames, traces and threads that result. A test sets up handlers, parameters or a fake clock,
 * connects, provokes an ending, and compares the entries that the app recorded. The failures
 * during a log-in share one parameterized test, fed by a table of faults. Several checks come
 * after the session's release, because they look for what arrives late or stays alive.
 */
#include "Bytes.h"
#include "Session.h"

#include <Tezzo/Testing/ThrowsTezzo.h>
#include <Tezzo/ThreadPool/ThreadPool.h>

#include <filesystem>

using namespace Vek;
using namespace Vek::Testing;
using namespace Sandbox;
using namespace Tezzo::Testing;
using namespace std::literals;

namespace
{

// The iterator's own descriptor on the folder is counted too. As this happens in every call, two
// counts can still be compared.
auto CountDescriptors()
{
    return std::ranges::distance(std::filesystem::directory_iterator("/proc/self/fd"));
}

bool SessionThreadsEnd()
{
    return WaitUntil([] { return !HasThread("UserClient"); });
}

} // namespace

TEST_F(SessionTest, RequestsMadeBeforeTheLogInLeaveInOrderAfterIt)
{
    const TraceCapture trace;
    std::map<std::string, std::thread::id> threads;
    // Callbacks come on more than one thread, so the map needs a lock. A mutex can be neither
    // copied nor moved; holding it by shared pointer keeps the lambda copyable.
    app.onNote = [&, mutex = std::make_shared<std::mutex>()](const std::string& entry) {
        const std::lock_guard lock(*mutex);
        threads[entry] = std::this_thread::get_id();
    };
    parameters.m_clientKey = {7, CLIENT_TYPE_ANDROID, 3};
    session->LaunchWebPage(WebPageKind(9), 3);
    session->FindThemes("Lobby");
    session->QueryLcEncode(4, true);
    LogIn();

    EXPECT_EQ(app.Next(), "Themes:Echo:Dice");
    EXPECT_EQ(app.Next(), "Code(code-alice,4,1)");
    EXPECT_EQ(session->GetNickname(), L"Player 1001");
    EXPECT_THAT([&] { session->Connect(parameters); }, ThrowsTezzo("Invalid operation"));

    session->Disconnect();
    EXPECT_EQ(app.Next(), "Disconnected");
    EXPECT_EQ(session->GetDisconnectReason(), 24);
    session->ForceDisconnect();
    session.reset();

    std::string sent;
    // Types 1, 2 and 4 (log-in, keep-alive, ready) are left out, so the number of keep-alives
    // cannot change the result. The expected string also shows that neither ForceDisconnect nor
    // the release sends anything after the final 21.
    for (const auto& frame : base.GetFrames())
        if (frame.type > FRAME_READY)
            sent += Tezzo::Sprintf("%u:%s|", frame.type, Hex(frame.payload));
    EXPECT_EQ(sent, "22:05 00 4C 6F 62 62 79 07 00 21 04 03|29:01 09|17:05 00 4C 6F 62 62 79|40:01 04 01|21:|");
    EXPECT_EQ(app.Rest(), "");
    EXPECT_EQ(threads["Connected"], threads["Themes:Echo:Dice"]);
    EXPECT_NE(threads["Connected"], threads["Disconnected"]);
    EXPECT_FALSE(trace.Contains("secret") || trace.Contains("code-alice"));
}

namespace
{

struct Fault
{
    // Becomes the end of the test's name, so it must be unique and consist of letters, digits or
    // underscores.
    const char* name;
    std::function<void(Platform&)> arrange;
    // The exact sequence, each entry followed by a space; an empty string means that no callback
    // may come at all.
    const char* callbacks;
    std::uint32_t denyReason = 0;

    /// The server that keeps the session waiting, once it has a frame of this type; then time is made to pass.
    FrameServer& (Platform::*silentServer)() = nullptr;
    std::uint8_t lastFrame = 0;
};

auto Login(std::uint8_t type, Handler handler)
{
    return [=](Platform& platform) { platform.LoginServer().On(type, handler); };
}

auto Base(std::uint8_t type, Handler handler)
{
    return [=](Platform& platform) { platform.BaseServer().On(type, handler); };
}

auto AtRegistration(std::function<void(FrameServer&)> action)
{
    return [=](Platform& platform) {
        // The platform is captured by reference, since a plain [=] would copy the object behind
        // the parameter. This handler replaces the standing one and answers nothing, so the
        // registration is still pending when the Login server acts.
        platform.BaseServer().On(BASE_REGISTER,
                                 [=, &platform](Connection&, const Frame&) { action(platform.LoginServer()); });
    };
}

// A refusal's permission comes out as the deny reason: PERMISSION_DUPLICATE gives 3,
// PERMISSION_ACCESS_DENIED gives 5. A transfer that is rejected or unanswered, or a Base that
// cannot be reached or closes at its log-in, gives 27; failures from the ready frame onwards give
// 28.
const Fault FAULTS[] = {
    {"LoginUnreachable", [](Platform& platform) { platform.LoginServer().SetListening(false); },
     "Retry ConnectFailed "},
    {"LoginResets", Login(FRAME_LOGIN, ResetConnection()), "Retry ConnectFailed "},
    {"LoginSilent", Login(FRAME_LOGIN, StaySilent()), "Retry ConnectFailed ", 0, &Platform::LoginServer, FRAME_LOGIN},
    {"LoginRefuses", Login(FRAME_LOGIN, Refuse(PERMISSION_DUPLICATE)), "Denied ", 3},
    {"TransferRejected", Login(LOGIN_REQUEST_TRANSFER, Reply(Platform::TransferPermit(2))), "Denied ", 27},
    {"TransferSilent", Login(LOGIN_REQUEST_TRANSFER, StaySilent()), "Denied ", 27, &Platform::LoginServer,
     LOGIN_REQUEST_TRANSFER},
    {"TransferCloses", Login(LOGIN_REQUEST_TRANSFER, CloseConnection()), ""},
    {"BaseUnreachable", [](Platform& platform) { platform.BaseServer().SetListening(false); },
     "Retry ConnectFailed Denied ", 27},
    {"BaseCloses", Base(FRAME_LOGIN, CloseConnection()), "Retry ConnectFailed Denied ", 27},
    {"BaseRefuses", Base(FRAME_LOGIN, Refuse(PERMISSION_ACCESS_DENIED)), "Denied ", 5},
    {"BaseResetsWhenReady", Base(FRAME_READY, ResetConnection()), "Denied ", 28},
    {"RegistrationCloses", Base(BASE_REGISTER, CloseConnection()), "Denied ", 28},
    {"RegistrationSilent", Base(BASE_REGISTER, StaySilent()), "Denied ", 28, &Platform::BaseServer, BASE_REGISTER},
    {"UserInfoIsNoJson", Base(BASE_REGISTER, Reply({38, Writer().Text("{")})), "Denied ", 28},
    {"TransferCanceled", AtRegistration([](FrameServer& login) { login.Push({LOGIN_CANCEL_TRANSFER}); }), ""},
    {"LoginLeavesEarly", AtRegistration([](FrameServer& login) { login.CloseAll(); }), "Retry ConnectFailed "},
};

struct SessionFaultTest : SessionTest, testing::WithParamInterface<Fault>
{};

} // namespace

TEST_P(SessionFaultTest, TheLogInEnds)
{
    const auto& fault = GetParam();
    FakeClock clock;
    fault.arrange(platform);
    // One reconnect is why a failing connection shows exactly one "Retry" before "ConnectFailed".
    parameters.m_maxReconnects = 1;
    session->Connect(parameters);

    ASSERT_TRUE(WaitUntil([&] {
        // Time stands still until the silent server has recorded the frame, so the limit that
        // expires is the one for this step and not an earlier one. Each further poll adds 500 ms.
        if (fault.silentServer && !(platform.*fault.silentServer)().GetFrames(fault.lastFrame).empty())
            clock.Advance(500ms);
        return session->IsDisconnected();
    }));

    std::string callbacks;
    // Takes only as many entries as the expected text needs: "Retry ConnectFailed " has 20
    // characters, so two entries of 6 and 14 end the loop. Anything beyond them is caught by Rest
    // after the release.
    while (callbacks.size() < std::strlen(fault.callbacks))
        callbacks += app.Next() + ' ';
    EXPECT_EQ(session->GetAccessDenyReason(), fault.denyReason);
    session.reset();
    EXPECT_EQ(callbacks + app.Rest(), fault.callbacks);
}

INSTANTIATE_TEST_SUITE_P(, SessionFaultTest, testing::ValuesIn(FAULTS),
                         [](const auto& info) { return info.param.name; });

TEST_F(SessionTest, AResetEndsTheGamesAndThenTheSession)
{
    LogIn();
    const auto game = Join(first);
    base.ResetAll();

    EXPECT_EQ(app.Next(), "Disconnected");
    EXPECT_EQ(first.Rest(), "Left ");
    EXPECT_EQ(game->GetLeaveReason(), 3);
    EXPECT_EQ(session->GetDisconnectReason(), 6);
}

TEST_F(SessionTest, ALogOutEndsEvenWhenTheServerIgnoresIt)
{
    FakeClock clock;
    base.On(BASE_LOG_OUT, StaySilent());
    // Nothing here calls Disconnect: the exception thrown out of the "Connected" callback is what
    // brings on the log-out.
    app.onNote = [](const std::string& entry) { entry == "Connected" ? throw 1 : void(); };
    LogIn();

    // Waiting for the frame first makes the ten seconds count against the log-out, not against the
    // log-in.
    Await(base, BASE_LOG_OUT);
    clock.Advance(10s);
    EXPECT_EQ(app.Next(), "Disconnected");
}

TEST_F(SessionTest, ForcingEndsItOnceAndForGood)
{
    IUserClient::Create(&app, false)->ForceDisconnect();
    LogIn();
    session->ForceDisconnect();
    session->ForceDisconnect();

    EXPECT_EQ(app.Next(), "Disconnected");
    EXPECT_TRUE(WaitUntil([&] { return session->IsDisconnected(); }));
    session.reset();
    EXPECT_EQ(app.Rest(), "");
}

TEST_F(SessionTest, ItMayBeReleasedInsideACallbackOnEitherThread)
{
    const auto descriptors = CountDescriptors();
    for (const std::string releaser : {"Command(200,)", "Stats(0,0)"})
    {
        // The release happens on the very thread that makes the callback, which cannot wait for
        // its own end.
        app.onNote = [&](const std::string& entry) { entry == releaser ? session.reset() : void(); };
        session = IUserClient::Create(&app, false);
        LogIn();
        base.Push(releaser == "Stats(0,0)" ? Frame{31, Writer().Text("").U8(0).U16(0)} : Frame{200});

        EXPECT_EQ(app.Next(), releaser);
        ASSERT_TRUE(SessionThreadsEnd());
        app.Rest();
    }
    // The servers' ends of the connections are in this process too and may close a little later,
    // hence the wait.
    EXPECT_TRUE(WaitUntil([&] { return CountDescriptors() <= descriptors; }));
}

TEST_F(SessionTest, ReleasingItDoesNotWaitForALogIn)
{
    const TraceCapture trace;
    for (const auto& handler : {StaySilent(), CloseConnection()})
    {
        // Without this, the second round's Await could be satisfied by the first round's log-in
        // frame.
        platform.LoginServer().ClearFrames();
        platform.LoginServer().On(FRAME_LOGIN, handler);
        // Keeps the session retrying after each close, so it cannot give up by itself before the
        // release.
        parameters.m_maxReconnects = UINT32_MAX;
        session = IUserClient::Create(&app, false);
        session->Connect(parameters);
        Await(platform.LoginServer(), FRAME_LOGIN);
        session.reset();
    }
    EXPECT_TRUE(SessionThreadsEnd());
    EXPECT_FALSE(trace.Contains("WaitToStop"));
}

TEST_F(SessionTest, ReleasingItConnectedUnderTrafficReturnsAtOnceAndItStillStops)
{
    const TraceCapture trace(Tezzo::Trace::LEVEL_WARNING);
    FakeClock clock;
    std::atomic<bool> isReleased = false;
    std::atomic<int> lateCallbacks = 0;
    // Adds 1 for a callback that comes once the flag is set, and 0 before.
    app.onNote = [&](const std::string&) { lateCallbacks += isReleased; };
    LogIn();
    Bytes traffic;
    for (int i = 0; i < 50000; ++i)
        traffic += Encode({200});
    base.PushBytes(traffic);
    ASSERT_EQ(app.Next(), "Command(200,)");

    session.reset();
    isReleased = true;
    // The socket thread still runs after the release has returned, which shows that the release
    // did not join it.
    EXPECT_TRUE(HasThread("UserClient[alice].SocketThread"));
    EXPECT_EQ(Await(base, BASE_LOG_OUT), "");

    // The Base's close waits behind the traffic, so the log-out ends at its limits.
    EXPECT_TRUE(WaitUntil([&] { return clock.Advance(100ms), !HasThread("UserClient"); }));
    EXPECT_EQ(lateCallbacks, 0);
    EXPECT_FALSE(trace.Contains("Join socket thread timeout"));
}

TEST_F(SessionTest, ALogInCodeStaysOutOfTraceAndThreadNames)
{
    const TraceCapture trace;
    parameters.m_userName = "K7Q2X9PXD4M8R3TW6Y";
    parameters.m_loginOption = LOGIN_OPTION_CODE;
    LogIn();
    EXPECT_TRUE(HasThread("UserClient[***].SocketThread"));
    session->Disconnect();
    EXPECT_EQ(app.Next(), "Disconnected");

    platform.LoginServer().On(FRAME_LOGIN, Refuse(PERMISSION_DUPLICATE));
    session = IUserClient::Create(&app, false);
    session->Connect(parameters);
    EXPECT_EQ(app.Next(), "Denied");

    EXPECT_TRUE(trace.Contains("*** disconnected, reason: 24"));
    EXPECT_TRUE(trace.Contains("userName: ***, permissionType: 3"));
    // The first four characters are enough to find a shortened code as well.
    EXPECT_FALSE(trace.Contains("K7Q2"));
}

TEST_F(SessionTest, ReleasingItUnderAFloodFreesIt)
{
    const TraceCapture trace(Tezzo::Trace::LEVEL_WARNING);
    Configuration::GetSection("BaseTransceiver").SetUintValue("NumReceivePackets", 1000);
    LogIn();
    const auto game = Join(first);
    Bytes flood;
    // Wrapped for game 0, the commands go to the game's callbacks instead of the session's.
    for (int i = 0; i < 20000; ++i)
        flood += Encode(Channel::Game(0).Wrap({5, "x"}));
    base.PushBytes(flood);

    EXPECT_EQ(first.Next(), "Command(5,x)");
    session.reset();
    EXPECT_TRUE(SessionThreadsEnd());
    EXPECT_FALSE(trace.Contains("timeout"));

    // The caller's game outlives the session without keeping it alive. The calls after this one
    // must simply return, with no session behind them.
    EXPECT_THROW(game->GetParent(), std::bad_weak_ptr);
    game->SendCommand(Command(1), false);
    game->ExchangeCurrencyAll(CURRENCY_CHIPS, CURRENCY_GOLD_COINS);
    game->Leave();
    // The setting outlasts this test, so it is set to 1 for those that follow. A failed EXPECT
    // does not leave the test, so this line is still reached.
    Configuration::GetSection("BaseTransceiver").SetUintValue("NumReceivePackets", 1);
}

TEST_F(SessionTest, InThreadPoolModeItsOwnerDrivesIt)
{
    Tezzo::ThreadPool::Startup(2);
    session = IUserClient::Create(&app, true);
    // The session has no thread of its own in this mode, so every poll must call MainProcess
    // before it looks at the condition; otherwise nothing would advance.
    const auto driveUntil = [&](auto condition) {
        return WaitUntil([&] { return session->MainProcess(), std::invoke(condition, *session); });
    };

    session->Connect(parameters);
    ASSERT_TRUE(driveUntil(&IUserClient::IsConnected));
    EXPECT_TRUE(SessionThreadsEnd());
    EXPECT_FALSE(session->CanDelete());

    session->Disconnect();
    // Disconnecting needs driving too. The pool is shut down only after CanDelete has turned true.
    ASSERT_TRUE(driveUntil(&IUserClient::CanDelete));
    EXPECT_EQ(app.Rest(), "UserInfo Connected Disconnected ");
    Tezzo::ThreadPool::Shutdown();
}
