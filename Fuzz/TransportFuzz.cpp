// What a server sends to each of the three transceivers, over a real socket. The first byte picks the transceiver and
// the reading of the rest: the stream as it stands, or frames (type, length, payload) behind a granted log-in.

#include "Target.h"

#include <Sandbox/Handlers.h>
#include <Tezzo/Testing/FakeClock.h>
#include <Vek/BaseTransceiver.h>
#include <Vek/LoginTransceiver.h>
#include <Vek/VekLoginTransceiver.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

using namespace Vek;

/// A server that writes and never reads, on the caller's thread.
class Server
{
public:
    Server()
    {
        sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
        socklen_t size = sizeof address;
        auto* const generic = reinterpret_cast<sockaddr*>(&address);
        TEZZO_CHECK(bind(m_listener, generic, size) == 0 && listen(m_listener, 1) == 0);
        TEZZO_CHECK(getsockname(m_listener, generic, &size) == 0);
        m_port = ntohs(address.sin_port);
    }

    ~Server() { close(m_listener); }

    Tezzo::IpEndpoint Endpoint() const { return {Tezzo::IpAddress(INADDR_LOOPBACK), m_port}; }

    /// Accepts a client, sends the bytes and the end of the stream, and resets the connection after `meanwhile`.
    void Serve(std::string_view bytes, const std::function<void()>& meanwhile) const
    {
        const int client = accept(m_listener, nullptr, nullptr);
        const linger reset{.l_onoff = 1, .l_linger = 0};
        setsockopt(client, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        shutdown(client, SHUT_WR);
        meanwhile();
        close(client);
    }

private:
    int m_listener = socket(AF_INET, SOCK_STREAM, 0);
    std::uint16_t m_port = 0;
};

Sandbox::Bytes AsFrames(std::string_view input)
{
    auto stream = Encode(Sandbox::Frame{Sandbox::FRAME_LOGIN, Sandbox::Login().ToBlock(Sandbox::PERMISSION_OK)});
    while (!input.empty())
        stream += Encode(Sandbox::Frame{Fuzz::TakeByte(input), Sandbox::Bytes(Fuzz::TakePiece(input))});
    return stream;
}

struct Transport final : IBaseTransceiverOwner
{
    void Take(std::string_view input)
    {
        const auto choice = Fuzz::TakeByte(input);
        const auto stream = choice & 4 ? Sandbox::Bytes(input) : AsFrames(input);

        if (VekLoginTransceiver client; choice % 4 == 0)
            Run(client, stream, [] {});
        else if (LoginTransceiver login; choice % 4 == 1)
            Run(login, stream, [&] { login.RequestTransfer("Lobby"); });
        else
        {
            BaseTransceiver base(*this);
            Run(base, stream, [&] { base.SendCommandToGame(0, Command(1)); });
        }
    }

    void Run(auto& client, const Sandbox::Bytes& stream, const std::function<void()>& onReady)
    {
        ConnectParameters parameters;
        parameters.m_loginServer = server.Endpoint();
        client.Connect(parameters);

        // Time passes, so every deadline is reached: a connection that never ends is a hang.
        server.Serve(stream, [&] {
            for (bool wasReady = false; client.GetTransmitStatus() != Transceiver::TS_IDLE;)
            {
                client.MainProcess();
                clock.Advance(std::chrono::milliseconds(200));
                if (client.GetConnectState() == CS_CONNECTED && !std::exchange(wasReady, true))
                    onReady();
            }
        });
    }

    void OnCommand(std::uint8_t, const std::uint8_t* payload, std::uint16_t length) override
    {
        lastPayload.assign(payload, payload + length);
    }

    void OnReceiveDiagnosticCommand(const DiagnosticInfo&) override {}

    Tezzo::Testing::FakeClock clock;
    Server server;
    Sandbox::Bytes lastPayload;
};

} // namespace

Fuzz::Target Fuzz::MakeTarget()
{
    return WithFixture<Transport>();
}
