// The status machine: one function for each status.

#include <Vek/Legacy/Transmitter.h>

#include <Tezzo/Report.h>

#include <cstring>

#include <sys/socket.h>

namespace VekLegacy
{

using Tezzo::Report;

// Takes one step for the current status, so a login needs at least three passes to get from
// TS_WAIT_PERMISSION through TS_RECEIVE_REMOTE_STATUS and TS_SEND_READY to TS_READY.
void Transmitter::StatusProcess()
{
    switch (m_status)
    {
    case TS_IDLE:
        return;
    case TS_WAIT_PERMISSION:
        return CheckLoginPermission();
    case TS_RECEIVE_REMOTE_STATUS:
        return ReceiveRemoteStatus();
    case TS_SEND_READY:
        return SendReady();
    case TS_READY:
        return ReceiveCommands();
    case TS_WAIT_RECONNECT:
        return WaitReconnect();
    case TS_TIMEOUT:
        m_status = TS_CLOSED;
        return;
    case TS_CLOSING:
        return HalfClose();
    case TS_CLOSED:
        return TearDown();
    }
}

// Takes the next frame into m_frame, where its payload stays until the following call. An empty
// result can also mean that the peer closed, in which case m_status is already TS_CLOSING.
std::optional<PacketHeader> Transmitter::ReceiveCMD()
{
    const VekStatus status = m_connector.ReceiveCMD(m_frame);
    if (status == VEK_PEER_CLOSED)
        m_status = TS_CLOSING;
    if (status != VEK_DONE)
        return std::nullopt;

    const PacketHeader header = Connector::HeaderOf(m_frame.data());
    if (header.type == FRAME_KEEP_ALIVE)
    {
        // The due time advances by whole intervals from the login, so the drift adds up over the
        // connection. If the interval were 5000 ms and the login at age 1000, a first keep alive
        // at 6040 would give 40, and one at 5990 would give -10 through the signed cast.
        m_echoDueTime += KEEP_ALIVE_INTERVAL;
        m_drift = static_cast<std::int64_t>(Age() - m_echoDueTime);
    }
    return header;
}

bool Transmitter::TakeBlock(const PacketHeader& header)
{
    if (header.length < sizeof m_block)
        return false;

    std::memcpy(&m_block, Payload(), sizeof m_block);
    return true;
}

void Transmitter::CheckLoginPermission()
{
    const auto header = ReceiveCMD();
    if (!header || header->type == FRAME_KEEP_ALIVE)
        return;

    // Anything but a complete login block counts as a refusal. The permission must be overwritten
    // then, because SendLoginInformation() left PERMISSION_TYPE_OK in m_block and the check below
    // would let the login pass.
    if (header->type == FRAME_LOGIN && TakeBlock(*header))
        m_checkKey = m_block.checkKey;
    else
        m_block.permission = PERMISSION_TYPE_UNKNOWN_USER;

    if (m_block.permission == PERMISSION_TYPE_OK)
    {
        OnConnect();
        m_status = TS_RECEIVE_REMOTE_STATUS;
    }
    else
    {
        OnAccessDenied(m_block.permission);
        m_status = TS_CLOSING;
    }
}

void Transmitter::ReceiveRemoteStatus()
{
    VekStatus status = VEK_DONE;
    if (IsReceiveRemoteStatus())
    {
        const auto header = ReceiveCMD();
        status = header ? ServerStatusCommandProcess(header->type, Payload(), header->length) : VEK_WOULD_BLOCK;
    }

    // VEK_WOULD_BLOCK changes nothing, which also preserves a TS_CLOSING that ReceiveCMD() has
    // just set.
    if (status == VEK_DONE)
        m_status = TS_SEND_READY;
    else if (status == VEK_FATAL_ERROR)
        m_status = TS_CLOSING;
}

void Transmitter::SendReady()
{
    if (IsSendReadyToRemote())
    {
        if (!CheckReadyCondition())
            return;

        LoginInformationBlock ready = m_block;
        ready.permission = PERMISSION_TYPE_OK;
        if (!SendBlock(FRAME_READY, ready))
        {
            Report::Warning("StatusProcess", "Send ready command failed");
            m_status = TS_CLOSING;
            return;
        }
    }

    // Set before OnReady(), so that a SendData() from there is accepted.
    m_status = TS_READY;
    OnReady();
}

/// The parts of a dropped list are read on in the same pass, as many as have come, so that a flood of them does not
/// hold back what follows it.
void Transmitter::ReceiveCommands()
{
    // The status is checked for each frame because Dispatch() can leave TS_READY. With a limit of
    // 2, two dropped parts followed by three commands mean four frames read in this pass.
    for (std::int32_t count = 0; count < m_receiveLimit && m_status == TS_READY;)
    {
        const auto header = ReceiveCMD();
        if (!header)
            return;

        EnableTimeout(RECEIVE_TIMEOUT);
        if (!IsDroppedPart(header->type, Payload(), header->length))
            ++count;
        Dispatch(*header);
    }
}

void Transmitter::Dispatch(const PacketHeader& header)
{
    if (header.type == FRAME_KEEP_ALIVE || header.type == FRAME_IGNORED)
        return;

    if (header.type == FRAME_LOGOUT)
    {
        // A short block leaves m_block as it was; the logout is obeyed either way.
        TakeBlock(header);
        Tezzo::Trace::WriteInfo("Receive LOGOUT command from server");
        m_status = TS_CLOSING;
    }
    else if (!OnCommand(header.type, Payload(), header.length))
    {
        Report::Warning("StatusProcess", "Invalid command")
            .Detail("  command: %u, length: %u", header.type, header.length);
        m_status = TS_CLOSING;
    }
}

void Transmitter::WaitReconnect()
{
    if (!IsReconnectable())
    {
        m_status = TS_IDLE;
    }
    else if (m_now - m_lastReconnectTime > m_reconnectInterval)
    {
        // Stamped before the attempt, so that a failed one also waits a full interval.
        m_lastReconnectTime = m_now;
        if (Connect({.isScrambled = m_isScrambled, .protocolVersion = m_protocolVersion}) == VEK_DONE)
            OnReconnect();
    }
}

void Transmitter::HalfClose()
{
    // Queued data has to go out before SHUT_WR ends sending. Receiving goes on in TS_CLOSED, where
    // TearDown() waits until the connection ends or the deadline passes.
    ForceFlushData(true);
    m_connector.Shutdown(SHUT_WR);
    m_shutdownDeadline = Age() + CLOSE_TIMEOUT;
    m_status = TS_CLOSED;
}

void Transmitter::CloseAtOnce()
{
    if (m_status == TS_IDLE || m_status == TS_WAIT_RECONNECT)
        return;
    if (IsLive())
        ForceFlushData(true);
    // Without a deadline TearDown() does not wait for the peer.
    m_shutdownDeadline.reset();
    TearDown();
}

void Transmitter::TearDown()
{
    if (m_shutdownDeadline && m_now < *m_shutdownDeadline)
        return;

    m_shutdownDeadline.reset();
    m_connector.Disconnect();
    OnDisconnect();
    // Evaluated after OnDisconnect(), so a change made there to reconnecting still counts.
    m_status = IsReconnectable() ? TS_WAIT_RECONNECT : TS_IDLE;
}

} // namespace VekLegacy
