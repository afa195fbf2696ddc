// Queueing, writing and flow control.

#include <Vek/Legacy/Connector.h>

#include "Poll.h"

#include <Tezzo/Report.h>

#include <cstdio>

#include <sys/socket.h>

namespace VekLegacy
{

using Tezzo::Report;
using Tezzo::Trace::WriteWarning;

// Only queues the frame; FlushData does the writing. The lock covers both the choice of buffer and
// the copy, so frames from several threads can't mix.
VekStatus Connector::SendData(std::uint8_t serial, std::uint8_t type, const void* payload, std::uint16_t length)
{
    if (length > MAX_PAYLOAD_LENGTH)
    {
        Report::Warning("SendData", "Command length overflow").Detail("  cmdType: %u, length: %u", type, length);
        return VEK_FAILED;
    }

    const std::lock_guard lock(m_connection.mutex);
    const std::size_t frameSize = PacketHeader::SIZE + length;
    BufferElem* const buffer = FindAvailableBuffer(frameSize);
    if (!buffer)
    {
        Report::Warning("SendData", "Out of socket buffers").Detail("  cmdType: %u", type);
        return VEK_FAILED;
    }

    Tezzo::MemoryWriter writer(buffer->write, frameSize);
    PacketHeader{serial, length, type}.WriteToStream(writer);
    writer.Write(payload, length);
    // Works on the finished frame in place, and must precede the advance of the write position,
    // which still marks the frame's start.
    if (m_isScrambled)
        Encrypt(buffer->write);
    buffer->write += frameSize;

    m_connection.framesSent.Add(1);
    m_connection.bytesSent.Add(frameSize);
    return VEK_DONE;
}

BufferElem* Connector::FindAvailableBuffer(std::size_t frameSize)
{
    BufferChain& chain = m_connection.sendChain;
    // A frame is never split: if 40 bytes are left and 50 are needed, the 40 stay unused and a new
    // element is taken.
    if (chain.last && chain.last->Room() >= frameSize)
        return chain.last;

    // A new element is not checked for room, so this relies on the length limit in SendData.
    // Without a pool, before the first Start, there is no buffer either.
    BufferElem* const buffer = m_pool ? chain.Extend(*m_pool) : nullptr;
    if (!buffer)
        WriteWarning("%s()-> No empty send buffer", "FindAvailableBuffer");
    return buffer;
}

VekStatus Connector::FlushData(bool force)
{
    if (!m_isConnected)
        return VEK_WOULD_BLOCK;

    const std::lock_guard lock(m_connection.mutex);
    const VekStatus status = WriteChain(force);
    // A flush that empties the queue or merely finds the socket full shows that the connection
    // works, so the period of transient errors ends. A spent budget proves nothing and leaves it
    // running.
    if (status == VEK_DONE || status == VEK_WOULD_BLOCK)
        m_connection.firstTransientError.reset();
    return status;
}

VekStatus Connector::WriteChain(bool force)
{
    while (BufferElem* const buffer = m_connection.sendChain.first)
    {
        // Tested before each write and not against its size, so a window can overshoot. With a
        // budget of 1000 and exactly 1000 bytes counted, one more element still goes out.
        if (!force && m_connection.isFlowControlled && m_connection.bytesInWindow > m_connection.budget)
            return VEK_BUDGET_SPENT;
        if (m_lastError == ECONNREFUSED)
            return VEK_FATAL_ERROR;

        // A broken connection gives EPIPE, and no signal that would end the process.
        const ssize_t written = send(m_socket, buffer->read, buffer->Size(), MSG_NOSIGNAL);
        if (written < 0)
            return OnSendError();

        // Forced writes skip the budget test but are counted here, so they use up the window for
        // later ones.
        if (m_connection.isFlowControlled)
            m_connection.bytesInWindow += written;
        buffer->read += written;
        // A partial write means that the system's buffer is full. The rest stays in the element
        // and the next flush continues from the read position.
        if (buffer->Size() != 0)
            return VEK_WOULD_BLOCK;
        m_connection.sendChain.ReleaseFirst(*m_pool);
    }
    return VEK_DONE;
}

VekStatus Connector::OnSendError()
{
    const VekStatus status = Classify(errno, {ENOTSOCK, ENETDOWN, ENETRESET, ECONNABORTED, ECONNRESET, ETIMEDOUT},
                                      {EACCES, EFAULT, EINVAL, EMSGSIZE, ENOTCONN, EHOSTUNREACH});
    // A lack of system buffers is treated like a full socket: the data stays queued for a later
    // flush.
    if (m_lastError == EWOULDBLOCK || m_lastError == ENOBUFS)
        return VEK_WOULD_BLOCK;

    if (m_lastError == EPIPE)
        std::printf("%d\n", m_lastError);
    if (status != VEK_TRANSIENT_ERROR)
        WriteWarning("%s()-> Socket send() error code : %d\n", "FlushData", m_lastError);
    // ESHUTDOWN is in neither list above, so it gets its own status here.
    return m_lastError == ESHUTDOWN ? VEK_FAILED : status;
}

VekStatus Connector::WaitWriteEnable()
{
    constexpr std::chrono::seconds TIMEOUT(6);

    if (m_socket < 1)
        return VEK_PEER_CLOSED;

    const int events = Poll(m_socket, POLLOUT | POLLPRI, TIMEOUT);
    // Copied before a warning can change it.
    const int error = errno;
    if (events < 0)
        WriteWarning("%s()-> select() failed, ERROR=%d", "WaitWriteEnable", error);
    else if (events == 0)
        WriteWarning("%s()-> select() TIMEOUT, SOCKET=%d", "WaitWriteEnable", m_socket);
    else if (events & (POLLOUT | POLLERR))
        return VEK_DONE;
    else if (events & POLLPRI)
        WriteWarning("[!] %s()-> Meets exception. SOCKET=%d, ERROR=%d", "WaitWriteEnable", m_socket, error);
    else
        return VEK_FAILED;
    return VEK_BUDGET_SPENT;
}

bool Connector::SetFlowControl(bool isOn, std::int32_t budget)
{
    const std::lock_guard lock(m_connection.mutex);
    // Settings are refused without a connection, and SetNewConnection replaces them for each new
    // one.
    if (!m_isConnected)
        return false;

    m_connection.isFlowControlled = isOn;
    m_connection.budget = budget;
    return true;
}

void Connector::FlowControlRefresh(std::uint64_t now)
{
    constexpr std::uint64_t WINDOW = 1000;

    // The first window starts on the process-wide tick. An owner's younger clock wraps the difference, which ends it.
    const std::lock_guard lock(m_connection.mutex);
    // A difference of exactly 1000 stays in the old window; 1001 opens a new one. Unused budget is
    // not carried over.
    if (m_connection.isFlowControlled && now - m_connection.windowStart > WINDOW)
    {
        m_connection.windowStart = now;
        m_connection.bytesInWindow = 0;
    }
}

} // namespace VekLegacy
