#include "ThreadCpu.h"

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

/// Counts what arrives, at whichever level it is plugged in, and wakes a waiter once a batch is in.
struct Counter : IUserClientCallbacks, IGameClientCallbacks, IBaseTransceiverOwner
{
    void OnCommand(const Command&) override { Count(); }
    void OnCommand(std::uint8_t, const std::uint8_t*, std::uint16_t) override { Count(); }

    void Count()
    {
        if (++commands == batchSize)
            commands.notify_all();
    }

    /// Without a spin, which would take a core from the threads that are measured.
    void AwaitBatch()
    {
        for (int seen = commands; seen < batchSize; seen = commands)
            commands.wait(seen);
    }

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
    int batchSize = BATCH_SIZE;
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

/// `pass` runs until the batch is in.
void RunBatches(benchmark::State& state, Sandbox::FrameServer& server, Counter& counter, auto pass)
{
    Sandbox::Bytes batch;
    for (int i = 0; i < counter.batchSize; ++i)
        batch += Encode(Sandbox::Channel::Game(0).Wrap({5, std::string(64, 'x')}));

    while (state.KeepRunningBatch(counter.batchSize))
    {
        counter.commands = 0;
        server.PushBytes(batch);
        pass();
    }
}

/// `threads` counts the session's own.
struct JoinedSession
{
    JoinedSession()
    {
        platform.Add<Sandbox::Lobby>();
        threads = ThreadCpu();
        session->Connect(ParametersFor(platform.LoginServer()));
        game->Join("Echo", {});
        while (!game->IsJoined())
            std::this_thread::yield();
    }

    /// The session may still tell the game of its end once the counter is gone.
    ~JoinedSession() { game->DetachCallbacks(); }

    JoinedSession(const JoinedSession&) = delete;
    JoinedSession& operator=(const JoinedSession&) = delete;

    Sandbox::Platform platform;
    ThreadCpu threads;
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

    RunBatches(state, server, counter, [&] {
        while (counter.commands < counter.batchSize)
            base.MainProcess();
    });
}
BENCHMARK(GameCommand_Transport)->UseRealTime();

/// The socket thread polls without a pause, and reads a whole batch in a pass.
void GameCommand_Session(benchmark::State& state)
{
    SetPolling(0, BATCH_SIZE);
    JoinedSession joined;
    RunBatches(state, joined.platform.BaseServer(), joined.counter, [&] { joined.counter.AwaitBatch(); });
}
BENCHMARK(GameCommand_Session)->UseRealTime();

/// As it comes: a pass each 20 ms, and a frame in each, which is the floor. With the processor time of the session's
/// threads per command.
void GameCommand_SessionAtDefaultPolling(benchmark::State& state)
{
    constexpr int DEFAULT_BATCH_SIZE = 10;
    SetPolling(20, 1);
    JoinedSession joined;
    joined.counter.batchSize = DEFAULT_BATCH_SIZE;
    joined.threads.Start();
    RunBatches(state, joined.platform.BaseServer(), joined.counter, [&] { joined.counter.AwaitBatch(); });
    state.counters["session_cpu_us"] = {static_cast<double>(joined.threads.Used()) / 1e3,
                                        benchmark::Counter::kAvgIterations};
}
BENCHMARK(GameCommand_SessionAtDefaultPolling)->UseRealTime()->Unit(benchmark::kMillisecond);

/// The share of a core that the session's own threads take, at the default polling.
void Idle_Session(benchmark::State& state)
{
    SetPolling(20, 1);
    JoinedSession joined;
    joined.threads.Start();
    for (auto _ : state)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    state.counters["percent_of_core"] = joined.threads.PercentOfCore();
}
BENCHMARK(Idle_Session)->UseRealTime();

} // namespace
