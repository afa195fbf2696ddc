#include "Transport.h"

#include <Tezzo/Testing/ThrowsTezzo.h>
#include <Vek/BaseTransceiver.h>
#include <Vek/LoginTransceiver.h>
#include <Vek/VekLoginTransceiver.h>

#include <random>

namespace
{

using namespace Sandbox;
using namespace Tezzo::Testing;
using namespace Vek;
using namespace Vek::Testing;
using namespace std::literals;
using enum LoginTransceiver::TransferState;
using testing::HasSubstr;
using VekLegacy::Transmitter;

/// Keeps what the Base server sends, and throws for the payload "bad".
struct Owner : IBaseTransceiverOwner
{
    void OnCommand(std::uint8_t type, const std::uint8_t* payload, std::uint16_t length) override
    {
        commands.push_back({type, Bytes(payload, payload + length)});
        if (commands.back().payload == "bad")
            throw std::runtime_error("Unreadable");
    }

    void OnReceiveDiagnosticCommand(const DiagnosticInfo&) override {}

    std::vector<Frame> commands;
};

/// `server` only lets clients in; `platform` leads them through a log-in.
struct TransceiverTest : testing::Test
{
    template <class T>
    void LogIn(T& client)
    {
        client.Connect(ParametersFor(server));
        ASSERT_TRUE(PumpTo(client, CS_CONNECTED));
    }

    /// Runs a check on a new transceiver of each kind.
    void ForEachKind(auto check)
    {
        check(VekLoginTransceiver());
        check(LoginTransceiver());
        check(BaseTransceiver(owner));
    }

    FakeClock clock;
    TraceCapture trace;
    FrameServer server;
    Platform platform;
    Owner owner;
};

using VekLoginTransceiverTest = TransceiverTest;
using LoginTransceiverTest = TransceiverTest;

struct BaseTransceiverTest : TransceiverTest
{
    ~BaseTransceiverTest() override
    {
        config.SetUintValue("NumReceivePackets", 1);
        config.SetBoolValue("DisabledFlowControl", false);
    }

    ConfigSection config = Configuration::GetSection("BaseTransceiver");
};

TEST_F(TransceiverTest, ALoginLeadsThroughAllThreeServersAndTracesNoPassword)
{
    for (FrameServer* const stage : {&platform.FirstStageServer(), &platform.LoginServer(), &platform.BaseServer()})
        stage->SplitWrites(7);
    platform.AddAccount("a-name-of-twenty", "0123456789abcd");
    auto parameters = ParametersFor(platform.FirstStageServer());
    parameters.m_userName = "a-name-of-twenty-one";
    parameters.m_password = "0123456789abcdefghij";

    VekLoginTransceiver first;
    first.SetRequestTransfer({.gameKind = 7, .clientVersion = "1.2", .deviceId = "dev"});
    first.Connect(parameters);
    ASSERT_TRUE(PumpUntil(first, [&] { return first.IsLoggedIn() && first.IsRedirected(); }));
    EXPECT_EQ(platform.FirstStageServer().GetFrames(31).at(0).payload,
              Bytes(Writer().U32(1).Zeros(68).U16(7).U16(257).U8(0).Field("1.2", 16).Field("dev", 19)));
    first.Disconnect();
    ASSERT_TRUE(PumpTo(first, CS_DISCONNECTED));

    LoginTransceiver login;
    login.Connect(first.GetParameters());
    ASSERT_TRUE(PumpTo(login, CS_CONNECTED));
    EXPECT_EQ(Login::FromBlock(platform.LoginServer().GetFrames(1).at(0).payload).checkKey, first.GetCheckKey());
    login.RequestTransfer("lobby");
    ASSERT_TRUE(PumpUntil(login, [&] { return login.GetTransferState() == TRANSFER_PERMITTED; }));

    BaseTransceiver base(owner);
    base.Connect(login.GetBaseParameters());
    ASSERT_TRUE(PumpTo(base, CS_CONNECTED));
    base.SendCommand(Command(22));
    base.MainProcess();
    ASSERT_TRUE(PumpTo(login, CS_DISCONNECTED));
    EXPECT_EQ(login.GetTransferState(), TRANSFER_COMPLETED);
    base.SendCommand(Command(21));
    ASSERT_TRUE(PumpTo(base, CS_DISCONNECTED));

    EXPECT_TRUE(trace.Contains("length: 20, maxLength: 14"));
    EXPECT_FALSE(trace.Contains("0123456789"));
}

TEST_F(TransceiverTest, EachServerHasItsOwnDenyCodes)
{
    // The permission, then the codes of the first stage, the login server and the Base server.
    const std::array<std::uint8_t, 4> cases[] = {
        {2, 2, 2, 2},      {3, 3, 3, 3},      {4, 4, 255, 255},   {5, 5, 5, 5},
        {9, 9, 9, 9},      {20, 20, 20, 20},  {21, 21, 255, 255}, {22, 22, 22, 255},
        {24, 24, 24, 255}, {33, 33, 33, 255}, {40, 40, 255, 255},
    };
    for (const auto& codes : cases)
    {
        server.On(FRAME_LOGIN, Refuse(codes[0]));
        std::size_t column = 0;
        ForEachKind([&](auto&& client) {
            client.Connect(ParametersFor(server));
            ASSERT_TRUE(PumpTo(client, Transmitter::TS_IDLE));
            EXPECT_EQ(client.GetConnectState(), CS_ACCESS_DENIED);
            EXPECT_EQ(client.GetAccessDenyCode(), codes[++column]);
        });
    }
}

TEST_F(TransceiverTest, APeerThatBreaksOffFailsTheConnectOrEndsTheConnection)
{
    for (const Handler& fault : {CloseConnection(), ResetConnection(), ReplyBytes("HTTP/1.1 400 Bad Request\r\n")})
        for (const auto& [step, state] : {std::pair(FRAME_LOGIN, CS_CONNECT_FAILED), {FRAME_READY, CS_DISCONNECTED}})
            ForEachKind([&](auto&& client) {
                server.Once(step, fault);
                client.Connect(ParametersFor(server));
                EXPECT_TRUE(PumpTo(client, state));
            });

    server.SetListening(false);
    ForEachKind([&](auto&& client) {
        client.Connect(ParametersFor(server));
        EXPECT_EQ(client.GetConnectState(), CS_CONNECT_FAILED);
        EXPECT_THAT([&] { client.Connect(ParametersFor(server)); }, ThrowsTezzo(HasSubstr("S_INITIAL == m_")));
    });
}

TEST_F(TransceiverTest, RandomCommandsThrowNothing)
{
    std::mt19937 random(2);
    Bytes garbage;
    for (int i = 0; i < 300; ++i)
    {
        Frame frame{std::uint8_t(11 + random() % 21), Bytes(random() % 60, '\0')};
        std::ranges::generate(frame.payload, std::ref(random));
        garbage += Encode(frame);
    }
    server.On(FRAME_READY, InTurn({ReplyBytes(garbage), CloseConnection()}));
    ForEachKind([&](auto&& client) {
        client.Connect(ParametersFor(server));
        EXPECT_TRUE(PumpTo(client, Transmitter::TS_IDLE));
    });
}

TEST_F(VekLoginTransceiverTest, AnIdentityIsExchangedForAnAccount)
{
    const std::string identity = "0123456789abcdef0123456789ABCDEF";
    platform.AddAccount("bob", "issued");
    platform.AddIdentity(identity, "bob");
    auto parameters = ParametersFor(platform.FirstStageServer());
    parameters.m_userName = identity + "cut";
    parameters.m_loginOption = LOGIN_OPTION_CODE;

    VekLoginTransceiver client;
    client.FacebookConnect(parameters);
    ASSERT_TRUE(PumpUntil(client, [&] { return client.IsRedirected(); }));
    EXPECT_EQ(platform.FirstStageServer().GetFrames(1).at(0).payload,
              "\x10\0"s + identity + Bytes(10, '\0') + "\x16\0\x01\0"s);
    EXPECT_EQ(client.GetParameters().m_userName, "bob");
    EXPECT_EQ(client.GetParameters().m_password, "issued");

    VekLoginTransceiver unanswered;
    platform.FirstStageServer().On(FRAME_LOGIN, StaySilent());
    unanswered.FacebookConnect(parameters);
    clock.Advance(60s);
    ASSERT_TRUE(PumpTo(unanswered, CS_CONNECT_FAILED));
    EXPECT_TRUE(trace.Contains("Connection timeout"));
    EXPECT_FALSE(trace.Contains("0123456789"));
}

TEST_F(VekLoginTransceiverTest, AcceptanceBringsACheckKeyAndIsAcknowledged)
{
    VekLoginTransceiver client;
    client.ProceedConnectWithCheckKey(ParametersFor(server));
    EXPECT_THAT(Login::FromBlock(Deliver(client, server, FRAME_READY).payload),
                testing::FieldsAre("alice", "", "alice", 0x04030201, 1));

    PushAndPump(server, client, {11, Bytes(43, 'x')});
    EXPECT_FALSE(client.IsLoggedIn());
    PushAndPump(server, client, {11, Writer().Zeros(40).U32(99)});
    EXPECT_TRUE(client.IsLoggedIn());
    EXPECT_EQ(client.GetParameters().m_checkKey, 99u);
    EXPECT_EQ(Deliver(client, server, 12).payload, Bytes(4, '\0'));
}

TEST_F(VekLoginTransceiverTest, OnlyAWholeRedirectWithTheProductTagAndAnAddressIsTaken)
{
    const Frame good = Platform::Redirect("Pellorn", "10.0.0.9", 7001);
    const std::pair<Frame, ConnectState> cases[] = {
        {Platform::Redirect("Pellorn2", "10.0.0.9", 7001), CS_CONNECTED},
        {{good.type, good.payload.substr(0, 49)}, CS_CONNECTED},
        {Platform::Redirect("Pellorn", "no.address.at.all", 7001), CS_CONNECT_FAILED},
        {good, CS_CONNECTED},
    };
    for (const auto& [frame, state] : cases)
    {
        VekLoginTransceiver client;
        LogIn(client);
        PushAndPump(server, client, frame);
        EXPECT_EQ(client.GetConnectState(), state);
        EXPECT_EQ(client.IsRedirected(), frame == good);
        EXPECT_EQ(client.GetParameters().m_loginServer.ToString() == "10.0.0.9:7001", frame == good);
    }
}

TEST_F(VekLoginTransceiverTest, RefusingResultsSetTheDenyCode)
{
    const std::tuple<Bytes, ConnectState, std::uint32_t, const char*> cases[] = {
        {"", CS_CONNECTED, 0, ""},
        {"\x09", CS_CONNECTED, 9, ""},
        {"\x22", CS_ACCESS_DENIED, 34, ""},
        {"\x23", CS_ACCESS_DENIED, 30, ""},
        {"\x23...code", CS_ACCESS_DENIED, 30, "code"},
        {"\x23...code\0more"s, CS_ACCESS_DENIED, 30, "code"},
        {"\xC8", CS_ACCESS_DENIED, 200, ""},
    };
    for (const auto& [payload, state, code, loginCode] : cases)
    {
        VekLoginTransceiver client;
        LogIn(client);
        PushAndPump(server, client, {200, "stale bytes in the frame buffer"});
        PushAndPump(server, client, {31, payload});
        EXPECT_EQ(client.GetConnectState(), state);
        EXPECT_EQ(client.GetAccessDenyCode(), code);
        EXPECT_EQ(client.GetLoginCode(), loginCode);
        EXPECT_EQ(client.IsVersionRefused(), code == 9);
        EXPECT_FALSE(client.IsLoggedIn());
    }
}

TEST_F(VekLoginTransceiverTest, ReconnectsAtItsIntervalUpToItsLimit)
{
    auto parameters = ParametersFor(server);
    parameters.m_maxReconnects = 2;
    parameters.m_reconnectInterval = 1000;
    server.SetListening(false);
    VekLoginTransceiver client;
    client.Connect(parameters);

    server.SetListening(true);
    clock.Advance(1000ms);
    client.MainProcess();
    client.MainProcess();
    EXPECT_EQ(client.GetConnectState(), CS_CONNECT_FAILED);
    clock.Advance(1ms);
    ASSERT_TRUE(PumpTo(client, CS_CONNECTED));

    server.Stop();
    ASSERT_TRUE(PumpTo(client, CS_DISCONNECTED));
    clock.Advance(1001ms);
    ASSERT_TRUE(PumpTo(client, Transmitter::TS_IDLE));
    EXPECT_EQ(client.GetConnectState(), CS_RECONNECT_EXHAUSTED);
}

TEST_F(LoginTransceiverTest, TheTransferRequestCarriesTheBaseIdAndTheGameName)
{
    LoginTransceiver client;
    LogIn(client);
    while (Command().GetSerial() != 0)
        continue;
    client.RequestTransfer("ab");
    EXPECT_EQ(Encode(Deliver(client, server, 17)), "\x01\x08\x00\x11\x01\x01\x01\x01\xFE\x00\x9F\x9E"s);
}

TEST_F(LoginTransceiverTest, TheTransferFollowsOnlyTheCommandsThatFitItsState)
{
    const Frame permit = Platform::TransferPermit(0, "10.0.0.9", 7001);
    const std::tuple<std::vector<Frame>, LoginTransceiver::TransferState, const char*> cases[] = {
        {{Platform::TransferPermit(2)}, TRANSFER_REJECTED, "alice, result: TRANSFER_RESULT_DENIED_FULL"},
        {{{17, permit.payload.substr(0, 12)}}, TRANSFER_REJECTED, "Check failed"},
        {{Platform::TransferPermit(0, "base.invalid", 1)}, TRANSFER_REJECTED, "address: base.invalid"},
        {{{20}}, TRANSFER_REQUESTED, "Unexpected command L2U_COMPLETE_TRANSFER"},
        {{permit, Platform::TransferPermit(2)}, TRANSFER_PERMITTED, "Unexpected command L2U_PERMIT_TRANSFER"},
        {{permit, {19}, {50}}, TRANSFER_CANCELED, "Unknown command\n  commandType: 50"},
        {{permit, {20}, {19}}, TRANSFER_COMPLETED, "Unexpected command L2U_CANCEL_TRANSFER"},
    };
    for (const auto& [frames, state, traced] : cases)
    {
        const TraceCapture lines;
        LoginTransceiver client;
        LogIn(client);
        client.RequestTransfer("lobby");
        for (const Frame& frame : frames)
            PushAndPump(server, client, frame);
        EXPECT_EQ(client.GetTransferState(), state);
        EXPECT_THAT(lines.Text(), HasSubstr(traced));
    }
}

TEST_F(BaseTransceiverTest, CommandsForGamesAndServicesTravelInEnvelopes)
{
    FrameServer& base = platform.BaseServer();
    base.On(FRAME_LOGIN, AdmitAnyone());
    const Command command(7, std::uint16_t(0x0201));
    BaseTransceiver client(owner);
    client.Connect(ParametersFor(base));
    client.SendCommandToService(SERVICE_FINANCE, command);
    EXPECT_TRUE(trace.Contains("SendCommandToService - Not connected\n  state: 2, serviceType: 5, cmdType: 7"));

    ASSERT_TRUE(PumpTo(client, CS_CONNECTED));
    client.SendCommandToGame(3, command);
    client.SendPassCommandToGame(4, command);
    client.SendCommandToService(SERVICE_FINANCE, command);
    client.SendPassCommandToService(SERVICE_MESSAGE, command);
    for (const Channel channel : {Channel::Game(3), Channel::GamePass(4), Channel::Service(5), Channel::ServicePass(1)})
        EXPECT_EQ(Deliver(client, platform.Behind(channel), 7), (Frame{7, "\x01\x02", command.GetSerial()}));
    EXPECT_EQ(base.GetFrames(168).size(), 1u);
}

TEST_F(BaseTransceiverTest, UserInfoCountsOnlyWhenTheOwnerTakesIt)
{
    BaseTransceiver client(owner);
    LogIn(client);
    PushAndPump(server, client, {37});
    server.Push({38, "bad"});
    ASSERT_TRUE(PumpTo(client, CS_DISCONNECTED));
    EXPECT_FALSE(client.HasUserInfo());
    EXPECT_TRUE(trace.Contains("Callbacks process command failed\n  commandType: 38, length: 3"));

    LogIn(client);
    PushAndPump(server, client, {38, "good"});
    EXPECT_TRUE(client.HasUserInfo());

    server.ResetAll();
    ASSERT_TRUE(PumpTo(client, CS_DISCONNECTED));
    EXPECT_EQ(client.GetLastSocketError(), ECONNRESET);
}

TEST_F(BaseTransceiverTest, NetworkQualityGradesTheLagOfTheEchoes)
{
    BaseTransceiver client(owner);
    client.SetKeepAliveDisabled(true);
    LogIn(client);
    int lastDrift = 0;
    for (const auto& [drift, grade] :
         {std::pair(-30, 0u), {69, 0}, {70, 1}, {119, 1}, {120, 2}, {349, 2}, {350, 3}, {699, 3}, {700, 4}})
    {
        clock.Advance(5000ms + 1ms * (drift - std::exchange(lastDrift, drift)));
        PushAndPump(server, client, {FRAME_KEEP_ALIVE});
        EXPECT_EQ(client.GetNetworkQuality(), grade) << drift;
    }
}

TEST_F(BaseTransceiverTest, TheConfigurationLiftsTheLimitsOnBothDirections)
{
    config.SetUintValue("NumReceivePackets", 0);
    EXPECT_THAT([&] { BaseTransceiver client(owner); }, ThrowsTezzo("Invalid argument"));

    config.SetUintValue("NumReceivePackets", 2);
    config.SetBoolValue("DisabledFlowControl", true);
    BaseTransceiver client(owner);
    LogIn(client);
    server.PushBytes(Encode({50}) + Encode({51}) + Encode({52}));
    ASSERT_TRUE(PumpUntil(client, [&] { return !owner.commands.empty(); }));
    EXPECT_EQ(owner.commands.size(), 2u);

    for (int i = 0; i < 50; ++i)
        client.SendCommand(Command(60, Bytes(2000, 'x')));
    Deliver(client, server, 60, 50);
}

} // namespace
