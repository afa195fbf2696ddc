#pragma once

#include <Vek/DiagnosticInfo.h>
#include <Vek/Legacy/Connector.h>
#include <Vek/Legacy/LoginInformationBlock.h>

namespace VekLegacy
{

/// A connection to a platform server: the log-in handshake, commands both ways, keep-alives, deadlines, the orderly
/// close and reconnects. It has no thread and no lock: its owner calls everything from one thread, and `MainProcess`
/// regularly. What a hook throws passes through `MainProcess`. Times are in milliseconds.
class Transmitter
{
public:
    enum TRANSMIT_STATUS : std::uint32_t
    {
        TS_IDLE = 0,
        TS_WAIT_PERMISSION = 1,
        TS_RECEIVE_REMOTE_STATUS = 2,
        TS_SEND_READY = 3,
        TS_READY = 4, ///< Commands flow both ways.
        TS_WAIT_RECONNECT = 5,
        TS_TIMEOUT = 6,
        TS_CLOSING = 7, ///< About to flush and half-close.
        TS_CLOSED = 8,  ///< Waiting for the peer's close, then tearing down.
    };

    struct TransmitterConnectParameters
    {
        bool isScrambled = true;
        std::int16_t protocolVersion = 0;
        std::int32_t socketBufferCount = 30;
        std::int32_t connectTimeout = 0; ///< 0 waits as long as the system does.
        bool isVerbose = false;
    };

    virtual ~Transmitter() = default;

    void SetRemoteAddress(const std::string& host, std::uint16_t port);

    /// Connects, which blocks, and queues the log-in block. `VEK_DONE` or `VEK_FAILED`.
    VekStatus Connect(const TransmitterConnectParameters& parameters);
    VekStatus Connect(bool isScrambled, std::int16_t protocolVersion, bool isNonBlocking,
                      std::int32_t socketBufferCount, std::int32_t connectTimeout);

    /// Begins the orderly close, which ends with `OnDisconnect`.
    virtual void Disconnect();

    /// Ends the connection now, as the orderly close ends once the peer has had its time: with `OnDisconnect`.
    void CloseAtOnce();

    /// One pass: receive, one step of the status machine, flush, timers.
    virtual void MainProcess();

    /// Queues a frame for the next pass. It fails unless the connection is ready.
    VekStatus SendData(std::uint8_t type, const void* payload, std::uint16_t length, std::uint8_t serial = 0);

    /// The same for a command; a failure is traced.
    void SendCommand(const Vek::Command& command);

    /// This transport carries no diagnostics.
    void SendDiagnosticCommand(const Vek::DiagnosticInfo&) {}
    void ReceiveDiagnosticCommand(std::uint8_t, const std::uint8_t*, std::uint16_t) {}

    /// Has no effect: flow control is the connector's.
    std::int32_t ActiveFlowControl(std::int32_t) { return 0; }

    /// Flushes now. A failure closes the connection.
    VekStatus ForceFlushData(bool force);

    void SetKeepAliveDisabled(bool isDisabled) { m_isKeepAliveDisabled = isDisabled; }
    void TakeMomentTrafficStats(Vek::TrafficVector4I32& traffic) { m_connector.TakeMomentTrafficStats(traffic); }

    TRANSMIT_STATUS GetTransmitStatus() const { return m_status; }

    /// What was sent, until the server's reply replaces it.
    const LoginInformationBlock& GetLoginBlock() const { return m_block; }

    /// The check key of the last permission reply.
    std::uint32_t GetCheckKey() const { return m_checkKey; }

    /// How far the last keep-alive echo lagged behind the five-second rhythm that began with the log-in.
    std::int64_t GetDrift() const { return m_drift; }

    /// An `errno`.
    int GetLastSocketError() const { return m_connector.GetLastError(); }

    /// The last socket error as a cause of disconnection.
    DISCNT_STATUS LastNetworkError() const;

protected:
    /// Called as every `Connect` begins.
    virtual void HostInitialize() {}

    /// The last chance to fill the block: the socket is connected.
    virtual void LoginInformation() = 0;

    /// Permission is granted.
    virtual void OnConnect() = 0;
    virtual void OnAccessDenied(PERMISSION_TYPE permission) = 0;
    virtual void OnReady() {}

    /// The payload lasts for the call. False closes the connection.
    virtual bool OnCommand(std::uint8_t type, const std::uint8_t* payload, std::uint16_t length) = 0;
    /// Whether the command is a part of a list that is being dropped: it is still handed on, but costs the pass
    /// nothing of its `m_receiveLimit`.
    virtual bool IsDroppedPart(std::uint8_t, const std::uint8_t*, std::uint16_t) const { return false; }
    virtual void OnReceiveDiagnosticCommand(const Vek::DiagnosticInfo&) {}

    /// A flush has stopped at the flow-control budget.
    virtual void OnOverFlow() {}
    virtual void OnTimeout();
    virtual void OnNetworkFail() {}

    /// The connection has been torn down.
    virtual void OnDisconnect() = 0;

    virtual bool IsReconnectable() const { return false; }

    /// A reconnect attempt has connected and queued its block.
    virtual void OnReconnect() {}

    /// Whether the server reports its status after the permission. Those frames go to `ServerStatusCommandProcess`,
    /// until it returns `VEK_DONE` to go on or `VEK_FATAL_ERROR` to close.
    virtual bool IsReceiveRemoteStatus() const { return false; }
    virtual VekStatus ServerStatusCommandProcess(std::uint8_t, const std::uint8_t*, std::uint16_t) { return VEK_DONE; }

    /// Whether the server expects the ready frame, and whether it may be sent yet.
    virtual bool IsSendReadyToRemote() const { return true; }
    virtual bool CheckReadyCondition() { return true; }

    virtual void StatusProcess();
    virtual void KeepAlivePulse();

    void EnableTimeout(std::uint32_t timeout) { m_deadline = m_now + timeout; }
    void DisableTimeout() { m_deadline.reset(); }

    std::int16_t GetProtocolVersion() const { return m_protocolVersion; }

    Connector m_connector;
    LoginInformationBlock m_block;
    bool m_isUserNameSecret = false; ///< The block holds an identity, which must stay out of the trace.
    std::int32_t m_receiveLimit = 1; ///< Frames handled per pass.
    std::uint32_t m_reconnectInterval = 0;

private:
    static constexpr std::uint32_t KEEP_ALIVE_INTERVAL = 5000;
    static constexpr std::uint32_t PERMISSION_TIMEOUT = 60000;
    static constexpr std::uint32_t RECEIVE_TIMEOUT = 120000;
    static constexpr std::uint32_t CLOSE_TIMEOUT = 5000;

    enum FrameType : std::uint8_t
    {
        FRAME_LOGIN = 1,
        FRAME_KEEP_ALIVE = 2,
        FRAME_READY = 4,  ///< To the server.
        FRAME_LOGOUT = 4, ///< From the server.
        FRAME_IGNORED = 8,
    };

    bool IsLive() const { return TS_WAIT_PERMISSION <= m_status && m_status <= TS_READY; }
    std::uint64_t Age() const;
    void CalculateAbsoluteTime() { m_now = Age(); }

    VekStatus SendLoginInformation();
    bool SendBlock(FrameType type, const LoginInformationBlock& block);
    void ReceivePacket();
    void TimerProcess();

    /// Takes the next frame into `m_frame`, and keeps the books on echoes and on the peer's close.
    std::optional<PacketHeader> ReceiveCMD();
    const std::uint8_t* Payload() const { return m_frame.data() + PacketHeader::SIZE; }
    bool TakeBlock(const PacketHeader& header);

    void CheckLoginPermission();
    void ReceiveRemoteStatus();
    void SendReady();
    void ReceiveCommands();
    void Dispatch(const PacketHeader& header);
    void WaitReconnect();
    void HalfClose();
    void TearDown();

    TRANSMIT_STATUS m_status = TS_IDLE;
    std::string m_host;
    std::uint16_t m_port = 0;
    bool m_isScrambled = false;
    std::int16_t m_protocolVersion = -1;
    std::uint32_t m_checkKey = 0;
    bool m_isKeepAliveDisabled = false;
    Connector::FrameBuffer m_frame{};

    // Times count from the creation.
    const Tezzo::Clock::Duration m_creationTime = Tezzo::Clock::Steady();
    std::uint64_t m_now = 0; ///< As of the end of the last pass.
    std::optional<std::uint64_t> m_deadline;
    std::optional<std::uint64_t> m_shutdownDeadline; ///< Set while the peer's close is awaited.
    std::uint64_t m_lastKeepAliveTime = 0;
    std::uint64_t m_lastReconnectTime = 0;
    std::uint64_t m_echoDueTime = 0; ///< When the last echo was due; before the first, the time of the log-in.
    std::int64_t m_drift = 0;
};

} // namespace VekLegacy
