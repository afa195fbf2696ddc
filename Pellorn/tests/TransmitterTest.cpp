#include "Transport.h"

namespace
{

using namespace Sandbox;
using namespace Tezzo::Testing;
using namespace Vek::Testing;
using namespace VekLegacy;
using namespace std::literals;
using enum Transmitter::TRANSMIT_STATUS;

/// Writes down its hooks. It refuses command 99.
struct Client : Transmitter
{
    void LoginInformation() override { m_block.SetAccount("alice", "secret"); }
    void OnConnect() override { events += "connect "; }
    void OnAccessDenied(PERMISSION_TYPE permission) override { events += "denied" + std::to_string(permission) + " "; }
    void OnReady() override { events += "ready "; }
    void OnOverFlow() override { hasOverflowed = true; }
    void OnNetworkFail() override { events += "failure "; }
    void OnDisconnect() override { events += "disconnect"; }
    bool IsReceiveRemoteStatus() const override { return expectsStatus; }

    VekStatus ServerStatusCommandProcess(std::uint8_t type, const std::uint8_t*, std::uint16_t) override
    {
        return static_cast<VekStatus>(type - 100);
    }

    bool OnCommand(std::uint8_t type, const std::uint8_t* payload, std::uint16_t length) override
    {
        events += std::string(payload, payload + length) + " ";
        return type != 99;
    }

    std::string events;
    bool hasOverflowed = false;
    bool expectsStatus = false;
};

struct TransmitterTest : testing::Test
{
    void Connect()
    {
        client.events.clear();
        client.SetRemoteAddress("127.0.0.1", server.GetPort());
        ASSERT_EQ(client.Connect(true, 3, true, 30, 30000), VEK_DONE);
    }

    void LogIn()
    {
        server.ClearFrames();
        Connect();
        Deliver(client, server, FRAME_READY);
    }

    /// A pass acts on the time at which the pass before it ended.
    void Wait(std::chrono::milliseconds time)
    {
        clock.Advance(time);
        client.MainProcess();
        client.MainProcess();
    }

    FakeClock clock;
    TraceCapture trace;
    FrameServer server;
    Client client;
};

TEST_F(TransmitterTest, LogsInWithItsBlockAndAnswersWithTheServers)
{
    server.SplitWrites(3);
    const Bytes granted = Login{.userName = "bob", .checkKey = 77}.ToBlock(PERMISSION_OK);
    server.On(FRAME_LOGIN, InTurn({Reply({FRAME_KEEP_ALIVE}), Reply({FRAME_LOGIN, granted})}));
    EXPECT_EQ(client.SendData(20, "early", 5), VEK_FAILED);
    LogIn();

    const Bytes request = "\x10\0alice"s + Bytes(12, '\0') + "secret" + Bytes(20, '\0') + "\x03\x01\0"s;
    EXPECT_EQ(server.GetFrames(), (std::vector<Frame>{{1, request}, {4, granted}}));
    EXPECT_EQ(client.events, "connect ready ");
    EXPECT_EQ(client.GetCheckKey(), 77u);
    EXPECT_EQ(client.GetLoginBlock().GetUserName(), "bob");
}

TEST_F(TransmitterTest, EveryEndOfAConnectionLeadsBackToIdle)
{
    const Bytes block = Login{}.ToBlock(PERMISSION_OK);
    const std::tuple<FrameType, Handler, const char*> cases[] = {
        {FRAME_LOGIN, Refuse(9), "denied9 disconnect"},
        {FRAME_LOGIN, Reply({3, block}), "denied2 disconnect"},
        {FRAME_LOGIN, Reply({FRAME_LOGIN, block.substr(0, 47)}), "denied2 disconnect"},
        {FRAME_LOGIN, CloseConnection(), "disconnect"},
        {FRAME_LOGIN, ResetConnection(), "failure disconnect"},
        {FRAME_READY, InTurn({Reply({8, "ignored"}), Reply({20, "last"}), CloseConnection()}),
         "connect ready last disconnect"},
        {FRAME_READY, InTurn({Reply({99, "bad"}), Reply({20, "unread"})}), "connect ready bad disconnect"},
        {FRAME_READY, ReplyBytes("\xFF\xFF\xFF\xFF"), "connect ready failure disconnect"},
        {FRAME_READY, Reply({FRAME_LOGOUT, block}), "connect ready disconnect"},
    };
    for (const auto& [step, handler, events] : cases)
    {
        server.Once(step, handler);
        Connect();
        ASSERT_TRUE(PumpTo(client, TS_IDLE));
        EXPECT_EQ(client.events, events);
    }
}

TEST_F(TransmitterTest, OnlyAWholeLogoutReplacesTheBlockWhoseTextsNeedNoTerminator)
{
    for (const auto& [length, name, password] :
         {std::tuple(47, "alice"s, "secret"s), {48, Bytes(16, 'x'), Bytes(14, 'x')}})
    {
        server.Once(FRAME_READY, Reply({FRAME_LOGOUT, Bytes(length, 'x')}));
        Connect();
        ASSERT_TRUE(PumpTo(client, TS_IDLE));
        EXPECT_EQ(client.GetLoginBlock().GetUserName(), name);
        EXPECT_EQ(client.GetLoginBlock().GetPassword(), password);
    }
}

TEST_F(TransmitterTest, TheStatusExchangeDecidesWhetherToGoOn)
{
    client.expectsStatus = true;
    for (const auto& [verdict, status] : {std::pair(VEK_FATAL_ERROR, TS_IDLE), {VEK_DONE, TS_READY}})
    {
        server.Once(FRAME_LOGIN,
                    InTurn({AdmitAnyone(), Reply({100 + VEK_WOULD_BLOCK}), Reply({std::uint8_t(100 + verdict)})}));
        Connect();
        EXPECT_TRUE(PumpTo(client, status));
    }
}

TEST_F(TransmitterTest, APassDeliversOneCommand)
{
    LogIn();
    server.PushBytes(Encode({20, "a"}) + Encode({20, "b"}));
    ASSERT_TRUE(PumpUntil(client, [&] { return client.events.ends_with("a "); }));
    client.MainProcess();
    EXPECT_EQ(client.events, "connect ready a b ");
}

TEST_F(TransmitterTest, KeepAlivesGoOutEveryFiveSecondsWhateverTheWallClockSays)
{
    LogIn();
    clock.SetLocal(2100y / 1 / 1);
    Wait(4999ms);
    Wait(1ms);
    clock.SetLocal(2000y / 1 / 1);
    Wait(5000ms);
    client.SetKeepAliveDisabled(true);
    Wait(5000ms);

    client.SendData(20, nullptr, 0);
    Deliver(client, server, 20);
    EXPECT_EQ(server.GetFrames(2), (std::vector<Frame>{{2, Writer().U64(5000)}, {2, Writer().U64(10000)}}));
}

TEST_F(TransmitterTest, SilenceTimesOutAMinuteAfterTheLoginOrTwoAfterAFrame)
{
    server.On(FRAME_KEEP_ALIVE, StaySilent());
    for (const auto limit : {60s, 120s})
    {
        LogIn();
        if (limit == 120s)
            PushAndPump(server, client, {8});
        Wait(limit - 1ms);
        EXPECT_EQ(client.GetTransmitStatus(), TS_READY);
        Wait(1ms);
        EXPECT_EQ(client.GetTransmitStatus(), TS_TIMEOUT);
        ASSERT_TRUE(PumpTo(client, TS_IDLE));
    }
    EXPECT_TRUE(trace.Contains("Connection timeout\n  userName: alice"));
}

TEST_F(TransmitterTest, DisconnectFlushesAndWaitsFiveSecondsAtMostForThePeer)
{
    server.NeverClose();
    LogIn();
    client.SendData(21, nullptr, 0);
    client.Disconnect();
    Deliver(client, server, 21);

    Wait(4999ms);
    EXPECT_EQ(client.GetTransmitStatus(), TS_CLOSED);
    Wait(1ms);
    EXPECT_EQ(client.events, "connect ready disconnect");

    client.Disconnect();
    EXPECT_TRUE(trace.Contains("Not connecting or connected\n  State: 0"));
}

TEST_F(TransmitterTest, ABurstBeyondTheBudgetWaitsForTheNextSecond)
{
    LogIn();
    const Bytes payload(2556, 'x');
    for (int i = 0; i < 20; ++i)
        client.SendData(20, payload.data(), payload.size());

    Deliver(client, server, 20, 12);
    ASSERT_TRUE(PumpUntil(client, [&] { return client.hasOverflowed; }));
    EXPECT_LT(server.GetFrames(20).size(), 20u);
    Wait(1001ms);
    Deliver(client, server, 20, 20);
}

} // namespace
