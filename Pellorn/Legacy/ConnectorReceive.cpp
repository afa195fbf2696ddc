// Reading. No frame spans two elements of the chain, and only the last element can end in an incomplete one.

#include <Vek/Legacy/Connector.h>

#include "Poll.h"

#include <Tezzo/Report.h>

#include <algorithm>
#include <utility>

#include <sys/socket.h>

namespace VekLegacy
{
namespace
{

using Tezzo::Report;
using Tezzo::Trace::WriteWarning;

/// Whether the element's next frame could never be completed in one.
bool StartsWithOversizeFrame(const BufferElem* buffer)
{
    // The size test guards the header read. Such a frame would wait for ever, since frames are
    // never split across elements.
    return buffer && buffer->Size() >= PacketHeader::SIZE &&
           CommonFunction::SizeOf(buffer->read) > BufferElem::AREA_SIZE;
}

void MoveIncompleteFrame(BufferElem& from, BufferElem& to)
{
    if (std::uint8_t* const frame = CommonFunction::CheckBufferIsComplete(from.read, from.write))
    {
        // The tail moves to the new element and the old one is cut back to whole frames. If 30 of
        // 50 bytes had arrived, those 30 are copied and the other 20 are received behind them.
        to.write = std::copy(frame, from.write, to.write);
        from.write = frame;
    }
}

} // namespace

VekStatus Connector::ReceivePacket()
{
    if (!m_isConnected)
        return m_isEndOfStream ? VEK_FAILED : VEK_WOULD_BLOCK;

    const std::lock_guard lock(m_connection.mutex);
    // After the end of the stream nothing more is read, but frames already buffered remain
    // available to ReceiveCMD.
    const VekStatus status = m_isEndOfStream ? VEK_FAILED : PollAndRead();

    // Only the very next frame is checked, so whole frames in front of an oversize one can still
    // be taken out before the error appears.
    const BufferElem* const next = m_connection.receiveChain.first;
    if (!StartsWithOversizeFrame(next))
        return status;

    const PacketHeader header = HeaderOf(next->read);
    Report::Warning("ReceivePacket", "Command length overflow")
        .Detail("  cmdType: %u, length: %u", header.type, header.length);
    return VEK_FATAL_ERROR;
}

VekStatus Connector::PollAndRead()
{
    const int events = Poll(m_socket, POLLIN | POLLPRI);
    if (events == 0)
        return VEK_WOULD_BLOCK;
    if (events < 0)
        return OnPollError(errno);

    if (events & POLLPRI)
        DiscardUrgentByte();
    // Hang-up and error events also lead to a read, because recv is what reveals the end of the
    // stream or the error code.
    return (events & ~POLLPRI) != 0 ? ReadAll() : VEK_WOULD_BLOCK;
}

/// TCP's urgent byte means nothing to the protocol. Left unread, it would keep the socket exceptional for ever.
void Connector::DiscardUrgentByte()
{
    char byte;
    recv(m_socket, &byte, 1, MSG_OOB);
    // Warns once per connection; Start clears the flag.
    if (!std::exchange(m_hasUrgentByteArrived, true))
        WriteWarning("%s()-> Occurs exception. SOCKET=%d", "ReceivePacket", m_socket);
}

VekStatus Connector::ReadAll()
{
    // The loop also ends when no buffer is available. Unread bytes then stay in the socket, and
    // TCP slows the sender down until frames have been taken out.
    while (BufferElem* const buffer = FindReceiveBuffer())
    {
        const ssize_t count = recv(m_socket, buffer->write, buffer->Room(), 0);
        if (count < 0)
        {
            // Must run before the next test, because it is what stores the error in m_lastError.
            const VekStatus status = OnReceiveError();
            if (m_lastError == EWOULDBLOCK)
                EndFullEpisode(); // The socket is empty.
            return status;
        }
        // Zero can only mean that the peer has closed, since FindReceiveBuffer returns buffers
        // with room.
        if (count == 0)
        {
            m_isEndOfStream = true;
            return VEK_FAILED;
        }

        // A read that leaves room has emptied the socket; asking again would only cost a call.
        buffer->write += count;
        if (buffer->Room() != 0)
        {
            EndFullEpisode();
            break;
        }
    }
    return VEK_WOULD_BLOCK;
}

void Connector::EndFullEpisode()
{
    // Does nothing unless a shortage was recorded, and resets the count so that the next shortage
    // is announced again.
    if (const std::uint32_t reads = std::exchange(m_fullReads, 0); reads != 0)
        Tezzo::Trace::WriteInfo("%s()-> The receive buffers were full for %u reads; they have room again.",
                                "ReceivePacket", reads);
}

// Returns the last element while it has room, otherwise a new one that takes over the unfinished
// frame. Null means an oversize frame or a drained pool.
BufferElem* Connector::FindReceiveBuffer()
{
    BufferChain& chain = m_connection.receiveChain;
    BufferElem* const last = chain.last;
    if (StartsWithOversizeFrame(last))
        return nullptr;
    if (last && last->Room() != 0)
        return last;

    // A flood fills the buffers at every read until the reading catches up: that is told once.
    BufferElem* const buffer = chain.Extend(*m_pool);
    if (!buffer)
    {
        if (m_fullReads++ == 0)
            WriteWarning("%s()-> No empty receive buffer.", "ReceivePacket");
        return nullptr;
    }

    if (last)
    {
        MoveIncompleteFrame(*last, *buffer);
        // The old element is empty if it held nothing but the unfinished frame. Left at the front,
        // it would hide the new one from ReceiveCMD, which looks only at the first element.
        if (chain.first->Size() == 0)
            chain.ReleaseFirst(*m_pool);
    }
    return buffer;
}

VekStatus Connector::OnPollError(int error)
{
    const VekStatus status = Classify(error, {ENOTSOCK, ENETDOWN}, {EFAULT, EINVAL});
    // ENOTSOCK and ENETDOWN are returned without a warning. EBADF, which Poll gives for an invalid
    // descriptor, is in neither list and so is logged as VEK_SOCKET_ERROR.
    if (status != VEK_TRANSIENT_ERROR && error != ENOTSOCK && error != ENETDOWN)
        WriteWarning("%s()-> Func: select() failed, SOCKET=%d, ERROR=%d", "ReceivePacket", m_socket, error);
    return status;
}

VekStatus Connector::OnReceiveError()
{
    const VekStatus status =
        Classify(errno, {ENOTSOCK, ENETDOWN, ENETRESET, ECONNABORTED, ECONNRESET, ESHUTDOWN, ETIMEDOUT},
                 {EFAULT, EINVAL, EMSGSIZE, ENOTCONN});
    // An empty socket is the normal end of reading, so the status from Classify is replaced and
    // nothing is logged.
    if (m_lastError == EWOULDBLOCK)
        return VEK_WOULD_BLOCK;

    if (status != VEK_TRANSIENT_ERROR)
        WriteWarning("%s()-> Func: recv() failed, SOCKET=%d, ERROR=%d", "ReceivePacket", m_socket, m_lastError);
    return status;
}

VekStatus Connector::ReceiveCMD(FrameBuffer& frame)
{
    const std::lock_guard lock(m_connection.mutex);
    BufferElem* const buffer = m_connection.receiveChain.first;
    // While the stream is open, VEK_FAILED just means that no whole frame is here yet.
    // VEK_PEER_CLOSED comes only after the buffered whole frames are used up.
    if (!buffer || !StartsWithFrame(buffer->read, buffer->write))
        return m_isEndOfStream ? VEK_PEER_CLOSED : VEK_FAILED;

    // The header is never scrambled, so the size can be read before decrypting. The caller's
    // buffer needs one byte more than the frame, for the zero written after it.
    const std::size_t frameSize = SizeOf(buffer->read);
    *std::copy_n(buffer->read, frameSize, frame.begin()) = '\0';
    if (m_isScrambled)
        Decrypt(frame.data());

    buffer->read += frameSize;
    // Drained elements leave at once, which keeps the first element the one with the next frame.
    if (buffer->Size() == 0)
        m_connection.receiveChain.ReleaseFirst(*m_pool);

    m_connection.framesReceived.Add(1);
    m_connection.bytesReceived.Add(frameSize);
    return VEK_DONE;
}

} // namespace VekLegacy
