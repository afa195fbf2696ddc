// Connecting, sending, and the pass with its timers.

#include <Vek/Legacy/Transmitter.h>

#include <Tezzo/Report.h>
#include <Tezzo/ThisThread.h>

#include <algorithm>
#include <cerrno>

namespace VekLegacy
{

using Tezzo::Report;

void Transmitter::SetRemoteAddress(const std::string& host, std::uint16_t port)
{
    constexpr std::size_t MAX_HOST_LENGTH = 255;
    m_host = host.substr(0, MAX_HOST_LENGTH);
    m_port = port;
}

VekStatus Transmitter::Connect(bool isScrambled, std::int16_t protocolVersion, bool isNonBlocking,
                               std::int32_t socketBufferCount, std::int32_t connectTimeout)
{
    if (!isNonBlocking)
        Tezzo::Trace::WriteWarning("bNonBlock do not use!");
    return Connect({isScrambled, protocolVersion, socketBufferCount, connectTimeout});
}

VekStatus Transmitter::Connect(const TransmitterConnectParameters& parameters)
{
    CalculateAbsoluteTime();
    m_protocolVersion = parameters.protocolVersion;
    m_isScrambled = parameters.isScrambled;
    // Runs before the attempt, so that reconnecting can be withdrawn in HostInitialize() and
    // IsReconnectable() below sees it when this very attempt fails.
    HostInitialize();

    if (m_connector.Start(m_host.c_str(), m_port, parameters.socketBufferCount, m_isScrambled,
                          parameters.connectTimeout, parameters.isVerbose) == VEK_DONE)
        return SendLoginInformation();

    if (IsReconnectable())
        m_status = TS_WAIT_RECONNECT;

    constexpr char REASON[] = "Connect to remote server failed";
    (parameters.isVerbose ? Report::Verbose("Connect", REASON) : Report::Info("Connect", REASON))
        .Detail("  ip: %s, port: %u", m_host, m_port);
    return VEK_FAILED;
}

VekStatus Transmitter::SendLoginInformation()
{
    LoginInformation();
    m_block.marker = LoginInformationBlock::MARKER;
    m_block.alwaysOne = 1;
    m_block.reserved = 0;
    // The version travels in the permission field; a zero version leaves the field as it was.
    if (m_protocolVersion != 0)
        m_block.permission = static_cast<PERMISSION_TYPE>(m_protocolVersion);

    if (!SendBlock(FRAME_LOGIN, m_block))
    {
        Report::Warning("Connect", "Send login information failed").Detail("  ip: %s, port: %u", m_host, m_port);
        m_status = TS_CLOSING;
        return VEK_FAILED;
    }

    // Puts a permission back where the version was. CheckLoginPermission() therefore has to
    // overwrite this value when the answer is no valid login block.
    m_block.permission = PERMISSION_TYPE_OK;
    m_status = TS_WAIT_PERMISSION;
    EnableTimeout(PERMISSION_TIMEOUT);
    // Start of the schedule that ReceiveCMD() advances by one KEEP_ALIVE_INTERVAL for each keep
    // alive received.
    m_echoDueTime = Age();
    return VEK_DONE;
}

bool Transmitter::SendBlock(FrameType type, const LoginInformationBlock& block)
{
    // Goes to the connector directly, because SendData() refuses everything before TS_READY and
    // these blocks are what leads there.
    return m_connector.SendData(0, type, &block, sizeof block) == VEK_DONE;
}

void Transmitter::Disconnect()
{
    // Only asks for the close; HalfClose() does it in the next StatusProcess(), after flushing
    // what is queued.
    if (IsLive())
        m_status = TS_CLOSING;
    else
        Report::Warning("Disconnect", "Not connecting or connected").Detail("  State: %u", m_status);
}

VekStatus Transmitter::SendData(std::uint8_t type, const void* payload, std::uint16_t length, std::uint8_t serial)
{
    return m_status == TS_READY ? m_connector.SendData(serial, type, payload, length) : VEK_FAILED;
}

void Transmitter::SendCommand(const Vek::Command& command)
{
    const auto length = static_cast<std::uint16_t>(command.GetContentLength());
    const VekStatus result = SendData(command.GetType(), command.GetContent(), length, command.GetSerial());
    if (result != VEK_DONE)
        Report::Warning("SendCommand", "SendData() failed")
            .Detail("  cmdType: %u, result: %u", command.GetType(), result);
}

VekStatus Transmitter::ForceFlushData(bool force)
{
    // A socket that would block or a transient error keeps the status, and a later pass tries
    // again. A spent budget is treated the same but also told to OnOverFlow(). Other failures end
    // in TS_CLOSED.
    switch (m_connector.FlushData(force))
    {
    case VEK_DONE:
        return VEK_DONE;
    case VEK_BUDGET_SPENT:
        OnOverFlow();
        return VEK_WOULD_BLOCK;
    case VEK_WOULD_BLOCK:
    case VEK_TRANSIENT_ERROR:
        return VEK_WOULD_BLOCK;
    case VEK_FAILED:
        Report::Warning("ForceFlushData", "Send data after socket shutdown");
        [[fallthrough]];
    default:
        m_status = TS_CLOSED;
        return VEK_FAILED;
    }
}

void Transmitter::MainProcess()
{
    const Tezzo::ThisThread::BusyRegionGuard busy("MainProcess");

    // Input comes before the status step, so that frames and socket errors which arrive now are
    // handled in this pass. The flush comes after it, so that replies can leave in the same pass.
    if (m_status != TS_IDLE)
        ReceivePacket();
    StatusProcess();
    if (m_status != TS_IDLE && m_status != TS_CLOSED)
        ForceFlushData(false);
    if (IsLive())
        TimerProcess();
    CalculateAbsoluteTime();
}

void Transmitter::ReceivePacket()
{
    const VekStatus status = m_connector.ReceivePacket();
    if (status == VEK_FATAL_ERROR)
    {
        // With a deadline set, this side began the close, so a broken connection is expected and
        // not passed on as a network failure. Dropping the deadline below lets TearDown() finish
        // in the same pass instead of waiting it out.
        if (!m_shutdownDeadline)
            OnNetworkFail();
        m_status = TS_CLOSED;
    }
    if (status == VEK_FATAL_ERROR || status == VEK_FAILED)
        m_shutdownDeadline.reset();
}

void Transmitter::TimerProcess()
{
    // A timeout ends the timer work of this pass. OnTimeout() only sets TS_TIMEOUT; the next pass
    // moves it to TS_CLOSED, and the one after that tears down.
    if (m_deadline && m_now >= *m_deadline)
    {
        OnTimeout();
        DisableTimeout();
        return;
    }

    if (m_now - m_lastKeepAliveTime >= KEEP_ALIVE_INTERVAL)
    {
        KeepAlivePulse();
        m_lastKeepAliveTime = m_now;
    }
    m_connector.FlowControlRefresh(m_now);
}

void Transmitter::KeepAlivePulse()
{
    if (!m_isKeepAliveDisabled && m_connector.SendData(0, FRAME_KEEP_ALIVE, &m_now, sizeof m_now) != VEK_DONE)
        Report::Warning("KeepAlivePulse", "Send keep alive failed");
}

void Transmitter::OnTimeout()
{
    Report::Warning("OnTimeout", "Connection timeout")
        .Detail("  userName: %s", m_isUserNameSecret ? "***" : m_block.GetUserName());
    m_status = TS_TIMEOUT;
}

std::uint64_t Transmitter::Age() const
{
    // Whole milliseconds since m_creationTime, so 2.7 ms gives 2.
    return (Tezzo::Clock::Steady() - m_creationTime) / std::chrono::milliseconds(1);
}

DISCNT_STATUS Transmitter::LastNetworkError() const
{
    // These errors all count as DISCNT_TIMEOUT. ECONNRESET gives that, ESHUTDOWN gives
    // DISCNT_ACCESS_DENIED, and an unlisted one such as EPIPE gives DISCNT_NETWORK_FAILED.
    static constexpr int LOST[] = {EACCES,    EFAULT,       EINVAL,     ENOTSOCK, EMSGSIZE,     ENETDOWN,
                                   ENETRESET, ECONNABORTED, ECONNRESET, ENOTCONN, EHOSTUNREACH, ETIMEDOUT};

    const int error = GetLastSocketError();
    if (std::ranges::count(LOST, error) != 0)
        return DISCNT_TIMEOUT;
    return error == ESHUTDOWN ? DISCNT_ACCESS_DENIED : DISCNT_NETWORK_FAILED;
}

} // namespace VekLegacy
