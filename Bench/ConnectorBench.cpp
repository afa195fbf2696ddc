/*
 * Measures a frame's round trip over a loopback TCP connection, through `Connector` and through a
 * bare socket. The benchmark's thread plays both ends in turn: the client sends, `EchoPeer` reads
 * the whole frame and writes it back, and the client reads it. The peer must be listening before
 * the client connects, and must accept before the first echo.
 */
#include "Allocations.h"

#include <Vek/Legacy/Connector.h>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <unistd.h>

namespace
{

using namespace VekLegacy;

/// A loopback peer that the benchmark drives itself, so that no thread's waking is measured.
class EchoPeer
{
public:
    EchoPeer()
    {
        socklen_t size = sizeof m_address;
        // Binding to port 0 lets the system choose a free port, and getsockname then writes the
        // chosen one into m_address for Port and Address. If bind or listen fails, the port stays
        // 0 and the benchmark ends with "No connection".
        if (bind(m_listener, Address(), size) == 0 && listen(m_listener, 1) == 0)
            getsockname(m_listener, Address(), &size);
    }

    ~EchoPeer()
    {
        close(m_socket);
        close(m_listener);
    }

    sockaddr* Address() { return reinterpret_cast<sockaddr*>(&m_address); }
    std::uint16_t Port() const { return ntohs(m_address.sin_port); }
    void Accept() { m_socket = WithoutDelay(accept(m_listener, nullptr, nullptr)); }

    void Echo(std::size_t size)
    {
        // TCP may hand over a frame in pieces, so MSG_WAITALL holds the call until all of `size`
        // has come.
        recv(m_socket, m_buffer.data(), size, MSG_WAITALL);
        send(m_socket, m_buffer.data(), size, 0);
    }

    // Turns off Nagle's algorithm, which can hold back a small write until earlier data is
    // acknowledged and would distort the timing.
    static int WithoutDelay(int socket)
    {
        const int on = 1;
        setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        return socket;
    }

private:
    sockaddr_in m_address{AF_INET, 0, {htonl(INADDR_LOOPBACK)}, {}};
    int m_listener = socket(AF_INET, SOCK_STREAM, 0);
    int m_socket = -1;
    Connector::FrameBuffer m_buffer;
};

/// One frame out and back through the connector, with the heap allocations that the connector's thread makes for a
/// frame once it is warm.
void FrameThroughConnector(benchmark::State& state)
{
    const auto length = static_cast<std::uint16_t>(state.range(0));
    EchoPeer peer;
    Connector connector;
    if (connector.Start("127.0.0.1", peer.Port(), 30, true, 0) != VEK_DONE)
        return state.SkipWithError("No connection");
    connector.SetFlowControl(false, 0);
    // The kernel completes the connection through the listen backlog, so the client can connect
    // before this same thread accepts.
    peer.Accept();

    Connector::FrameBuffer frame{};
    const auto roundTrip = [&] {
        connector.SendData(5, 20, frame.data(), length);
        connector.FlushData(false);
        peer.Echo(PacketHeader::SIZE + length);
        do
            connector.ReceivePacket();
        while (connector.ReceiveCMD(frame) != VEK_DONE);
    };
    constexpr int WARMING_FRAMES = 100;
    // These frames run before the count is taken, which leaves out allocations made only once at
    // the start.
    for (int i = 0; i < WARMING_FRAMES; ++i)
        roundTrip();

    const auto before = AllocationsOnThisThread();
    for (auto _ : state)
        roundTrip();
    // kAvgIterations divides the difference by the iterations: 500 allocations over 250 frames
    // show as 2.
    if (before)
        state.counters["allocations_per_frame"] = {static_cast<double>(*AllocationsOnThisThread() - *before),
                                                   benchmark::Counter::kAvgIterations};
}

/// The baseline: the same writes on a bare socket.
void FrameThroughSocket(benchmark::State& state)
{
    const std::size_t size = PacketHeader::SIZE + static_cast<std::size_t>(state.range(0));
    EchoPeer peer;
    const int client = EchoPeer::WithoutDelay(socket(AF_INET, SOCK_STREAM, 0));
    if (connect(client, peer.Address(), sizeof(sockaddr_in)) != 0)
        return state.SkipWithError("No connection");
    peer.Accept();

    Connector::FrameBuffer frame{};
    for (auto _ : state)
    {
        send(client, frame.data(), size, 0);
        peer.Echo(size);
        recv(client, frame.data(), size, MSG_WAITALL);
    }
    close(client);
}

BENCHMARK(FrameThroughConnector)->Arg(16)->Arg(2000);
BENCHMARK(FrameThroughSocket)->Arg(16)->Arg(2000);

} // namespace
