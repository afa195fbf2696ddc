#pragma once

#include <Sandbox/Platform.h>
#include <Tezzo/Testing/FakeClock.h>
#include <Tezzo/Testing/TraceCapture.h>
#include <Tezzo/Testing/WaitUntil.h>
#include <Vek/Transceiver.h>

#include <gmock/gmock.h>

namespace Vek::Testing
{

/// Runs passes until the condition holds.
template <class Condition>
[[nodiscard]] bool PumpUntil(VekLegacy::Transmitter& client, Condition condition)
{
    return Tezzo::Testing::WaitUntil([&] { return condition() || (client.MainProcess(), condition()); });
}

[[nodiscard]] inline bool PumpTo(VekLegacy::Transmitter& client, VekLegacy::Transmitter::TRANSMIT_STATUS status)
{
    return PumpUntil(client, [&] { return client.GetTransmitStatus() == status; });
}

[[nodiscard]] inline bool PumpTo(Transceiver& client, ConnectState state)
{
    return PumpUntil(client, [&] { return client.GetConnectState() == state; });
}

/// Runs passes until the server has `count` frames of the type, and returns the last.
inline Sandbox::Frame Deliver(VekLegacy::Transmitter& client, Sandbox::Dispatcher& server, std::uint8_t type,
                              std::size_t count = 1)
{
    const bool hasArrived = PumpUntil(client, [&] { return server.GetFrames(type).size() >= count; });
    EXPECT_TRUE(hasArrived) << "Frames of type " << int(type);
    return hasArrived ? server.GetFrames(type).back() : Sandbox::Frame();
}

/// Sends a frame from the server, and runs passes until the client has taken it.
inline void PushAndPump(Sandbox::FrameServer& server, VekLegacy::Transmitter& client, const Sandbox::Frame& frame)
{
    TrafficVector4I32 traffic;
    client.TakeMomentTrafficStats(traffic);
    server.Push(frame);
    ASSERT_TRUE(PumpUntil(client, [&] {
        client.TakeMomentTrafficStats(traffic);
        return traffic.framesReceived != 0;
    }));
}

inline ConnectParameters ParametersFor(const Sandbox::FrameServer& server)
{
    ConnectParameters parameters;
    parameters.m_userName = "alice";
    parameters.m_password = "secret";
    parameters.m_loginServer = {Tezzo::IpAddress::Loopback(), server.GetPort()};
    parameters.m_checkKey = 0x04030201;
    return parameters;
}

} // namespace Vek::Testing
