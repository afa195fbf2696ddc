#include "Transport.h"

#include <Vek/Legacy/Connector.h>

#include <random>

#include <arpa/inet.h>
#include <sys/resource.h>
#include <unistd.h>

// Present under the sanitizers.
extern "C" [[gnu::weak]] int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                                       void (*)(const volatile void*));

namespace
{

using namespace VekLegacy;
using namespace Tezzo::Testing;
using namespace std::literals;
using Sandbox::Bytes;
using Sandbox::Encode;
using Sandbox::Frame;

/// A socket on a free port of 127.0.0.1.
struct BoundSocket
{
    explicit BoundSocket(int type = SOCK_STREAM) : descriptor(socket(AF_INET, type, 0))
    {
        socklen_t size = sizeof address;
        EXPECT_EQ(bind(descriptor, Address(), size), 0);
        getsockname(descriptor, Address(), &size);
    }

    ~BoundSocket() { close(descriptor); }

    sockaddr* Address() { return reinterpret_cast<sockaddr*>(&address); }
    std::uint16_t Port() const { return ntohs(address.sin_port); }

    sockaddr_in address{AF_INET, 0, {htonl(INADDR_LOOPBACK)}, {}};
    int descriptor;
};

/// The descriptor that the next socket will get.
int NextDescriptor()
{
    const int descriptor = dup(STDERR_FILENO);
    close(descriptor);
    return descriptor;
}

/// A connector whose peer is a plain socket, so that the test decides every read and write.
struct ConnectorTest : testing::Test
{
    ~ConnectorTest() override { close(peer); }

    void Connect(std::int32_t bufferCount = 30, const char* host = "127.0.0.1", std::int32_t timeout = 30000)
    {
        listen(listener.descriptor, 1);
        close(peer);
        connector.Disconnect();
        descriptor = NextDescriptor();
        ASSERT_EQ(connector.Start(host, listener.Port(), bufferCount, true, timeout), VEK_DONE);
        peer = accept(listener.descriptor, nullptr, nullptr);
    }

    void Write(std::string_view bytes) { ASSERT_EQ(write(peer, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

    Bytes Read(std::size_t size, int flags = MSG_WAITALL)
    {
        Bytes bytes(size, '\0');
        bytes.resize(std::max<ssize_t>(recv(peer, bytes.data(), size, flags), 0));
        return bytes;
    }

    VekStatus Send(const Frame& frame)
    {
        return connector.SendData(frame.serial, frame.type, frame.payload.data(), frame.payload.size());
    }

    /// Takes the whole frames that are there, and returns why it stopped.
    VekStatus Take()
    {
        VekStatus status;
        while ((status = connector.ReceiveCMD(buffer)) == VEK_DONE)
        {
            received.push_back(Sandbox::Reader({reinterpret_cast<char*>(buffer.data()), buffer.size()}).Command());
            EXPECT_EQ(buffer[4 + received.back().payload.size()], 0);
        }
        return status;
    }

    bool ReceiveUntil(VekStatus status)
    {
        return WaitUntil([&] { return connector.ReceivePacket() == status; });
    }

    FakeClock clock;
    TraceCapture trace;
    BoundSocket listener;
    Connector connector;
    int descriptor = -1;
    int peer = -1;
    Connector::FrameBuffer buffer;
    std::vector<Frame> received;
};

TEST_F(ConnectorTest, PayloadsAreScrambledByTheirSerial)
{
    Connect(1, "localhost", 0);
    Send({7, "\x00\x01\xFF\x41"s, 5});
    Send({9, "", 0});
    EXPECT_EQ(connector.WaitWriteEnable(), VEK_DONE);
    EXPECT_EQ(connector.FlushData(false), VEK_DONE);
    EXPECT_EQ(Read(12), "\x05\x04\x00\x07\x04\x03\x05\xC3\x00\x00\x00\x09"s);

    Vek::TrafficVector4I32 traffic;
    connector.TakeMomentTrafficStats(traffic);
    EXPECT_THAT(traffic, testing::FieldsAre(2, 0, 12, 0));
}

TEST_F(ConnectorTest, FramesArriveWholeHoweverTheStreamIsSplit)
{
    std::mt19937 random(1);
    std::vector<Frame> frames;
    for (std::size_t length = 0; length <= 2556; ++length)
    {
        frames.push_back({std::uint8_t(random()), Bytes(length, '\0'), std::uint8_t(length)});
        std::ranges::generate(frames.back().payload, std::ref(random));
    }
    std::ranges::shuffle(frames, random);

    Bytes stream;
    for (const Frame& frame : frames)
        stream += Encode(frame);

    Connect();
    for (std::string_view rest = stream; !rest.empty();)
    {
        const auto piece = rest.substr(0, 1 + random() % (random() % 2 ? 6 : 6000));
        Write(piece);
        rest.remove_prefix(piece.size());
        ASSERT_EQ(connector.ReceivePacket(), VEK_WOULD_BLOCK);
        if (random() % 4 == 0)
            Take();
    }
    shutdown(peer, SHUT_WR);
    ASSERT_TRUE(ReceiveUntil(VEK_FAILED));
    EXPECT_EQ(Take(), VEK_PEER_CLOSED);
    EXPECT_TRUE(received == frames);
}

TEST_F(ConnectorTest, LongestFramesSurvivePartialWrites)
{
    Connect();
    Bytes expected;
    for (int i = 0; i < 140; ++i)
        for (const Frame& frame : {Frame{1, Bytes(2554 + i % 7, char(i)), 3}, Frame{2, Bytes(600, 'x')}})
        {
            ASSERT_EQ(Send(frame), VEK_DONE);
            expected += Encode(frame);
        }
    EXPECT_EQ(Send({1, Bytes(2561, 'x')}), VEK_FAILED);
    EXPECT_TRUE(trace.Contains("Command length overflow\n  cmdType: 1, length: 2561"));

    EXPECT_EQ(connector.FlushData(true), VEK_WOULD_BLOCK);
    Bytes stream;
    ASSERT_TRUE(WaitUntil([&] {
        connector.FlushData(true);
        return (stream += Read(50000, MSG_DONTWAIT)).size() >= expected.size();
    }));
    EXPECT_TRUE(stream == expected);
}

TEST_F(ConnectorTest, AnEmptyPoolDelaysReceivingAndRefusesSending)
{
    Connect(0);
    const Frame frame{1, Bytes(2556, 'x')};
    for (int i = 0; i < 11; ++i)
        Write(Encode(frame));
    ASSERT_TRUE(WaitUntil([&] { return connector.ReceivePacket(), trace.Contains("No empty receive buffer"); }));
    EXPECT_EQ(Send(frame), VEK_FAILED);
    EXPECT_TRUE(trace.Contains("Out of socket buffers"));
    for (int read = 0; read < 3; ++read)
        connector.ReceivePacket();
    ASSERT_TRUE(WaitUntil([&] { return connector.ReceivePacket(), Take(), received.size() == 11; }));

    // Told once, and with a count once the reading has caught up.
    EXPECT_EQ(trace.Count("No empty receive buffer"), 1u);
    EXPECT_TRUE(trace.Contains("ReceivePacket()-> The receive buffers were full for "));

    Connect();
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Send({1, Bytes(1200, 'x')}), VEK_DONE);
    EXPECT_EQ(Send({1, Bytes(200, 'x')}), VEK_FAILED);
}

TEST_F(ConnectorTest, TheBudgetHoldsBackWritesUntilTheNextWindow)
{
    Connect();
    connector.SetFlowControl(true, 2560);
    connector.FlowControlRefresh(1000000);
    for (int i = 0; i < 5; ++i)
        Send({1, Bytes(2556, 'x')});

    for (const std::uint64_t now : {1001000, 1001001})
    {
        connector.FlowControlRefresh(now);
        EXPECT_EQ(connector.FlushData(false), VEK_BUDGET_SPENT);
        EXPECT_EQ(Read(5120).size(), 5120u);
        EXPECT_EQ(Read(1, MSG_DONTWAIT), "");
    }
    EXPECT_EQ(connector.FlushData(true), VEK_DONE);
}

TEST_F(ConnectorTest, TheEndOfTheStreamFollowsTheLastWholeFrame)
{
    const Frame full{1, Bytes(2556, 'x')};
    for (const Bytes& tail : {""s, "\x01"s, Encode(full).substr(0, 100)})
    {
        Connect();
        received.clear();
        Write(Encode(full) + tail);
        shutdown(peer, SHUT_WR);
        ASSERT_TRUE(ReceiveUntil(VEK_FAILED));
        EXPECT_EQ(Take(), VEK_PEER_CLOSED);
        EXPECT_EQ(received, std::vector{full});
    }
}

TEST_F(ConnectorTest, AFrameTooLargeToHoldIsFatalAfterTheFramesBeforeIt)
{
    for (const std::size_t length : {0, 2554, 2556})
    {
        Connect();
        received.clear();
        const Frame before{1, Bytes(length, 'x')};
        Write(Encode(before) + Encode({2, Bytes(2557, 'y')}) + Bytes(5000, 'z'));
        ASSERT_TRUE(WaitUntil([&] {
            EXPECT_EQ(connector.ReceivePacket(), VEK_WOULD_BLOCK);
            return Take(), !received.empty();
        }));
        EXPECT_TRUE(ReceiveUntil(VEK_FATAL_ERROR));
        EXPECT_EQ(received, std::vector{before});
    }
    EXPECT_TRUE(trace.Contains("cmdType: 2, length: 2557"));
}

TEST_F(ConnectorTest, AnUrgentByteIsDiscardedAndWarnedOfOncePerConnection)
{
    const auto receiveUntil = [&](std::size_t count) {
        return WaitUntil([&] { return connector.ReceivePacket(), Take(), received.size() >= count; });
    };
    for (int connection = 0; connection < 2; ++connection)
    {
        Connect();
        received.clear();
        Write(Encode({1, "before"}));
        ASSERT_EQ(send(peer, "!", 1, MSG_OOB), 1);
        Write(Encode({2, "after"}));
        ASSERT_TRUE(receiveUntil(2));
        ASSERT_EQ(send(peer, "?", 1, MSG_OOB), 1);
        Write(Encode({3}));
        ASSERT_TRUE(receiveUntil(3));

        EXPECT_EQ(received, (std::vector<Frame>{{1, "before"}, {2, "after"}, {3}}));
        EXPECT_EQ(connector.ReceivePacket(), VEK_WOULD_BLOCK);
    }
    const auto lines = trace.Lines();
    EXPECT_EQ(std::ranges::count_if(
                  lines, [](const auto& line) { return line.find("Occurs exception") != std::string::npos; }),
              2);
}

TEST_F(ConnectorTest, WritingToABrokenConnectionRaisesNoSignal)
{
    Connect();
    connector.Shutdown(SHUT_WR);
    Send({1});
    EXPECT_EQ(connector.FlushData(false), VEK_SOCKET_ERROR);
    EXPECT_EQ(connector.GetLastError(), EPIPE);
}

TEST_F(ConnectorTest, TransientErrorsTurnFatalAfterTenSecondsWithoutAFlush)
{
    Connect();
    const BoundSocket unconnected(SOCK_STREAM | SOCK_NONBLOCK);
    dup2(unconnected.descriptor, descriptor);

    EXPECT_EQ(connector.ReceivePacket(), VEK_TRANSIENT_ERROR);
    clock.Advance(9s);
    EXPECT_EQ(connector.FlushData(false), VEK_DONE);
    EXPECT_EQ(connector.ReceivePacket(), VEK_TRANSIENT_ERROR);
    clock.Advance(10s);
    EXPECT_EQ(connector.ReceivePacket(), VEK_TRANSIENT_ERROR);
    clock.Advance(1ms);
    EXPECT_EQ(connector.ReceivePacket(), VEK_FATAL_ERROR);
}

TEST_F(ConnectorTest, FlushingAfterARefusalIsFatal)
{
    // A datagram socket reports a refusal on an established descriptor, when its peer takes only others' datagrams.
    Connect();
    BoundSocket refusing(SOCK_DGRAM), refused(SOCK_DGRAM | SOCK_NONBLOCK);
    ASSERT_EQ(connect(refusing.descriptor, refusing.Address(), sizeof refusing.address), 0);
    ASSERT_EQ(connect(refused.descriptor, refusing.Address(), sizeof refusing.address), 0);
    dup2(refused.descriptor, descriptor);

    Send({1});
    connector.FlushData(false);
    ASSERT_TRUE(ReceiveUntil(VEK_SOCKET_ERROR));
    Send({1});
    EXPECT_EQ(connector.FlushData(false), VEK_FATAL_ERROR);
}

TEST_F(ConnectorTest, AConnectThatIsRefusedOrTimesOutFailsAndLeavesNoSocket)
{
    const int next = NextDescriptor();
    for (const int timeout : {0, 30000})
        EXPECT_EQ(connector.Start("127.0.0.1", listener.Port(), 1, true, timeout), VEK_FATAL_ERROR);

    // The system ignores connects to a listener whose queue is full.
    listen(listener.descriptor, 0);
    EXPECT_TRUE(
        WaitUntil([&] { return connector.Start("127.0.0.1", listener.Port(), 1, true, 50) == VEK_FATAL_ERROR; }));
    EXPECT_TRUE(trace.Contains("connect() failed. ERROR=" + std::to_string(ETIMEDOUT)));
    EXPECT_EQ(NextDescriptor(), next);
    EXPECT_EQ(connector.FlushData(true), VEK_WOULD_BLOCK);
}

TEST_F(ConnectorTest, WorksOnDescriptorsBeyond1024)
{
    rlimit limit;
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 4096);
    if (limit.rlim_cur < 1200 || setrlimit(RLIMIT_NOFILE, &limit) != 0)
        GTEST_SKIP() << "Too few descriptors";

    std::vector<int> fillers(1100);
    std::ranges::generate(fillers, [] { return dup(STDERR_FILENO); });
    Connect();
    std::ranges::for_each(fillers, close);

    Write(Encode({1, "high"}));
    EXPECT_TRUE(WaitUntil([&] { return connector.ReceivePacket(), Take(), received.size() == 1; }));
    EXPECT_EQ(connector.WaitWriteEnable(), VEK_DONE);
}

TEST_F(ConnectorTest, CommandsTravelWithoutAllocatingOnceWarm)
{
    static thread_local int allocations = 0;
    if (!__sanitizer_install_malloc_and_free_hooks)
        GTEST_SKIP() << "Only the asan and tsan builds count allocations; kestrin-bench counts them in release";
    __sanitizer_install_malloc_and_free_hooks([](const volatile void*, std::size_t) { ++allocations; },
                                              [](const volatile void*) {});

    Connect();
    for (int round = 0; round < 100; ++round)
    {
        if (round == 1)
            allocations = 0;

        const Vek::OutputRedirectCommand sent(136, 1, Vek::Command(7, std::uint32_t(round)));
        connector.SendData(sent.GetSerial(), sent.GetType(), sent.GetContent(), sent.GetContentLength());
        connector.FlushData(true);
        char frame[16];
        recv(peer, frame, sizeof frame, MSG_WAITALL);
        send(peer, frame, sizeof frame, 0);
        ASSERT_TRUE(WaitUntil([&] { return connector.ReceivePacket(), connector.ReceiveCMD(buffer) == VEK_DONE; }));
        ASSERT_EQ(Vek::Command(buffer[3], &buffer[4], 12).GetBytes(), sent.GetBytes());
    }
    EXPECT_EQ(allocations, 0);
}

} // namespace
