#include <Sandbox/Lobby.h>
#include <Vek/BaseTransceiver.h>
#include <Vek/IGameClient.h>
#include <Vek/IUserClient.h>

#include <benchmark/benchmark.h>

#include <thread>

namespace
{

using namespace Vek;

constexpr int BATCH_SIZE = 2000;

/// Counts what arrives, at whichever level it is plugged in.
struct Counter : IUserClientCallbacks, IGameClientCallbacks, IBaseTransceiverOwner
{
    void OnCommand(const Command&) override { ++commands; }
    void OnCommand(std::uint8_t, const std::uint8_t*, std::uint16_t) override { ++commands; }

    void OnConnectFailed(bool&, std::uint32_t&) override {}
    void OnConnected() override {}
    void OnFoundThemes(const std::vector<ThemeInfo>&) override {}
    void OnReplyWebPage(const std::string&, WebPageKind, bool) override {}
    void OnReplyLcEncode(const std::string&, std::uint8_t, bool) override {}
    void OnAccessDenied() override {}
    void OnDisconnected() override {}
    void OnServiceEvent(const std::shared_ptr<ServiceEvent>&) override {}
    void OnReplyCareerStats(const CareerStats&) override {}
    void OnJoined() override {}
    void OnJoinFailed() override {}
    void OnLeft() override {}
    void OnCurrencyExchanged(const ExchangeReply&) override {}
    void OnPassCommand(const Command&) override {}
    void OnReceiveDiagnosticCommand(const DiagnosticInfo&) override {}

    std::atomic<int> commands = 0;
};

ConnectParameters ParametersFor(const Sandbox::FrameServer& server)
{
    ConnectParameters parameters;
    parameters.m_userName = "bench";
    parameters.m_loginServer = {Tezzo::IpAddress::Loopback(), server.GetPort()};
    return parameters;
}

void SetPolling(std::uint32_t interval, std::uint32_t framesPerPass)
{
    Configuration::GetSection("UserClient").SetUintValue("SocketPollingInterval", interval);
    Configuration::GetSection("BaseTransceiver").SetUintValue("NumReceivePackets", framesPerPass);
}

void RunBatches(benchmark::State& state, Sandbox::FrameServer& server, Counter& counter, auto pass)
{
    Sandbox::Bytes batch;
    for (int i = 0; i < BATCH_SIZE; ++i)
        batch += Encode(Sandbox::Channel::Game(0).Wrap({5, std::string(64, 'x')}));

    while (state.KeepRunningBatch(BATCH_SIZE))
    {
        counter.commands = 0;
        server.PushBytes(batch);
        while (counter.commands < BATCH_SIZE)
            pass();
    }
}

struct JoinedSession
{
    JoinedSession()
    {
        platform.Add<Sandbox::Lobby>();
        session->Connect(ParametersFor(platform.LoginServer()));
        game->Join("Echo", {});
        while (!game->IsJoined())
            std::this_thread::yield();
    }

    Sandbox::Platform platform;
    Counter counter;
    std::shared_ptr<IUserClient> session = IUserClient::Create(&counter, false);
    std::shared_ptr<IGameClient> game = session->CreateGameClient(&counter);
};

void GameCommand_Transport(benchmark::State& state)
{
    SetPolling(0, BATCH_SIZE);
    Sandbox::FrameServer server;
    Counter counter;
    BaseTransceiver base(counter);
    base.Connect(ParametersFor(server));
    while (base.GetState() == BaseTransceiver::S_CONNECTING)
        base.MainProcess();

    RunBatches(state, server, counter, [&] { base.MainProcess(); });
}
BENCHMARK(GameCommand_Transport)->UseRealTime();

void GameCommand_Session(benchmark::State& state)
{
    SetPolling(0, BATCH_SIZE);
    JoinedSession joined;
    RunBatches(state, joined.platform.BaseServer(), joined.counter, std::this_thread::yield);
}
BENCHMARK(GameCommand_Session)->UseRealTime();

/// The processor time over the real time is the share of a core.
void Idle_Session(benchmark::State& state)
{
    SetPolling(20, 1);
    const JoinedSession joined;
    for (auto _ : state)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
}
BENCHMARK(Idle_Session)->UseRealTime()->MeasureProcessCPUTime();

} // namespace
