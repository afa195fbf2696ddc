#pragma once

#include <Vek/Legacy/CommonFunction.h>

#include <array>

struct sockaddr_in;

namespace Vek
{

struct TrafficVector4I32
{
    std::int32_t framesSent = 0;
    std::int32_t framesReceived = 0;
    std::int32_t bytesSent = 0;
    std::int32_t bytesReceived = 0;
};

} // namespace Vek

namespace VekLegacy
{

/// Moves whole frames over one TCP socket, through pooled buffers. Only `Start` and `WaitWriteEnable` block.
/// One thread drives it; any may take its traffic figures.
class Connector : public CommonFunction
{
public:
    /// The longest payload that is sent. The longest that is received is shorter by the header.
    static constexpr std::size_t MAX_PAYLOAD_LENGTH = 2560;

    static constexpr std::int32_t DEFAULT_BUDGET = 30720;

    /// Room for a received frame and a NUL.
    using FrameBuffer = std::array<std::uint8_t, BufferElem::AREA_SIZE + 1>;

    Connector() = default;
    virtual ~Connector() { Connector::Finalize(); }

    /// Connects, waiting `timeout` milliseconds at most, or as long as the system does for 0. The first call makes
    /// the pool, of ten elements for each of `bufferCount`. `isVerbose` lowers the level at which a failure is traced.
    VekStatus Start(const char* host, std::uint16_t port, std::int32_t bufferCount, bool isScrambled,
                    std::int32_t timeout, bool isVerbose = false);

    /// Closes the socket and drops whatever waits in either direction.
    VekStatus Disconnect();

    /// Closes the socket.
    virtual VekStatus Finalize();

    /// As the system's `shutdown`. The connector stays connected.
    bool Shutdown(int how);

    /// Queues one frame.
    VekStatus SendData(std::uint8_t serial, std::uint8_t type, const void* payload, std::uint16_t length);

    /// Writes the queued frames; within the window's budget, unless forced.
    VekStatus FlushData(bool force);

    /// Waits up to 6 seconds for the socket to take more.
    VekStatus WaitWriteEnable();

    /// Reads all that the socket has. It ends with `VEK_WOULD_BLOCK` when all is well.
    VekStatus ReceivePacket();

    /// Hands out the next whole frame, unscrambled and followed by a NUL.
    VekStatus ReceiveCMD(FrameBuffer& frame);

    /// False when not connected.
    bool SetFlowControl(bool isOn, std::int32_t budget);

    /// Opens a new window when the last one is more than a second old. `now` is in milliseconds.
    void FlowControlRefresh(std::uint64_t now);

    /// The traffic since the last call.
    void TakeMomentTrafficStats(Vek::TrafficVector4I32& traffic);

    /// The `errno` of the last failed send, receive or poll.
    int GetLastError() const { return m_lastError; }

    /// Whether the text holds nothing but digits and dots.
    static bool IsNumericIP(const char* host);

private:
    static constexpr int NO_SOCKET = -1;

    VekStatus Open(const char* host, std::uint16_t port, std::int32_t timeout, bool isVerbose);
    bool CreateSocket(const char* host, std::uint16_t port);
    bool MakeNonBlocking(const char* function);
    VekStatus NewConnect(const sockaddr_in& address, std::int32_t timeout);
    void SetNewConnection(bool isFlowControlled, std::int32_t budget);

    BufferElem* FindAvailableBuffer(std::size_t frameSize);
    VekStatus WriteChain(bool force);
    VekStatus OnSendError();

    VekStatus PollAndRead();
    void DiscardUrgentByte();
    VekStatus ReadAll();
    BufferElem* FindReceiveBuffer();
    /// The reads that found every receive buffer full since the reading last caught up, told once when it does.
    void EndFullEpisode();
    VekStatus OnPollError(int error);
    VekStatus OnReceiveError();

    /// Records the error. It is fatal or transient by the lists, and of no known kind otherwise.
    VekStatus Classify(int error, std::initializer_list<int> fatal, std::initializer_list<int> transient);

    int m_socket = NO_SOCKET;
    std::unique_ptr<BufferAllocator> m_pool;
    SocketArrayElem m_connection;
    int m_lastError = 0;
    bool m_isEndOfStream = false;
    bool m_hasUrgentByteArrived = false; ///< On this connection; it is warned of once.
    std::uint32_t m_fullReads = 0; ///< Reads that found no empty receive buffer, since the reading last caught up.
    bool m_isScrambled = false;
    bool m_isConnected = false;
};

} // namespace VekLegacy
