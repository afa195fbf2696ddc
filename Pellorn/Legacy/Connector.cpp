// Opening and closing.

#include <Vek/Legacy/Connector.h>

#include "Poll.h"

#include <Tezzo/TickCountManager.h>
#include <Tezzo/Trace.h>

#include <algorithm>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace VekLegacy
{
namespace
{

namespace Trace = Tezzo::Trace;

// The send and receive chains draw on the same pool, so a backlog in one direction leaves fewer
// elements for the other.
constexpr std::size_t ELEMENTS_PER_BUFFER = 10;
constexpr int ON = 1;
constexpr int SYSTEM_BUFFER_SIZE = 32767;
// On Linux this also bounds a blocking connect, which is the case when Start gets a timeout of 0.
// Once the socket is non-blocking, send does not wait.
constexpr timeval SEND_TIMEOUT = {30, 0};

/// Writes a warning whose arguments begin with the function's name and `errno`. Always false.
template <class... Args>
bool Fail(const char* format, const char* function, const Args&... args)
{
    // Saved first, because writing the trace may change errno.
    const int error = errno;
    Trace::WriteWarning(format, function, error, args...);
    return false;
}

template <class T, class... Args>
bool SetOption(int socket, int level, int name, const T& value, const char* failure, const Args&... args)
{
    return setsockopt(socket, level, name, &value, sizeof value) == 0 || Fail(failure, "Start", args...);
}

std::optional<in_addr> LookUp(const char* host)
{
    if (Connector::IsNumericIP(host))
        return in_addr{inet_addr(host)};

    addrinfo hints{};
    // Restricting the lookup to IPv4 is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0)
        return std::nullopt;

    // Takes the first result, and copies it because freeaddrinfo releases the list.
    const in_addr address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return address;
}

/// Waits for a connect that is under way. False with `errno` when it fails.
bool AwaitConnection(int socket, std::chrono::milliseconds timeout)
{
    const int events = Poll(socket, POLLOUT, timeout);
    // A timeout is not an error to Poll, so errno has to be set here for the caller's message.
    if (events == 0)
        errno = ETIMEDOUT;

    int error = 0;
    socklen_t size = sizeof error;
    // A writable socket only means that the attempt has ended; SO_ERROR tells whether it
    // succeeded.
    if (events <= 0 || getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        return false;

    if (error != 0)
        errno = EPIPE;
    return error == 0;
}

} // namespace

bool Connector::IsNumericIP(const char* host)
{
    return std::string_view(host).find_first_not_of("0123456789.") == std::string_view::npos;
}

VekStatus Connector::Start(const char* host, std::uint16_t port, std::int32_t bufferCount, bool isScrambled,
                           std::int32_t timeout, bool isVerbose)
{
    // Created by the first Start and kept across reconnects, so a later bufferCount has no effect.
    // A count of 0 or less is treated as 1, which gives 10 elements.
    if (!m_pool)
        m_pool = std::make_unique<BufferAllocator>(std::max(bufferCount, 1) * ELEMENTS_PER_BUFFER);

    // Returns the old connection's buffers to the pool, so none of its bytes are sent or read on
    // the new one.
    Disconnect();
    // Must be cleared, because WriteChain refuses to send while a refused connection is still
    // recorded here.
    m_lastError = 0;
    m_isEndOfStream = false;
    m_hasUrgentByteArrived = false;

    if (const VekStatus status = Open(host, port, timeout, isVerbose); status != VEK_DONE)
    {
        // Open may fail after the socket was created; this closes it. The connected flag is still
        // false from Disconnect.
        Finalize();
        return status;
    }

    m_isScrambled = isScrambled;
    SetNewConnection(true, DEFAULT_BUDGET);
    return VEK_DONE;
}

// Creates the socket, resolves the host, connects, then makes the socket non-blocking. It leaves a
// failed socket open for Start to close, and only a failed connect yields VEK_FATAL_ERROR.
VekStatus Connector::Open(const char* host, std::uint16_t port, std::int32_t timeout, bool isVerbose)
{
    if (!CreateSocket(host, port))
        return VEK_SETUP_FAILED;

    const auto address = LookUp(host);
    if (!address)
    {
        Fail("%s()-> gethostbyname() failed. ERROR=%d, HOST=%s, PORT=%d", "Start", host, port);
        return VEK_FAILED;
    }

    const VekStatus status = NewConnect({AF_INET, htons(port), *address, {}}, timeout);
    // Captured before tracing can overwrite it; the value has meaning only when the connect
    // failed.
    if (const int error = errno; status == VEK_FATAL_ERROR)
        Trace::WriteFormatted(isVerbose ? Trace::LEVEL_VERBOSE : Trace::LEVEL_INFO,
                              "%s()-> connect() failed. ERROR=%d, HOST=%s, PORT=%d", {"Start", error, host, port});
    if (status != VEK_DONE)
        return status;

    // A timed connect has done this already, but one without a timeout needed a blocking socket
    // until now.
    return MakeNonBlocking("Start") ? VEK_DONE : VEK_SETUP_FAILED;
}

bool Connector::CreateSocket(const char* host, std::uint16_t port)
{
    m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (m_socket == NO_SOCKET)
        return Fail("%s()-> socket() failed. ERROR=%d, HOST=%s, PORT=%d", "Start", host, port);

    const auto set = [this](const auto&... args) { return SetOption(m_socket, args...); };
    // The chain stops at the first option that fails, so a single warning is written.
    return set(SOL_SOCKET, SO_REUSEADDR, ON, "%s()-> setsockopt() SO_REUSEADDR failed. ERROR=%d, HOST=%s, PORT=%d",
               host, port) &&
           set(IPPROTO_TCP, TCP_NODELAY, ON, "%s()-> setsockopt TCP_NODELAY failed. ERROR=%d") &&
           set(SOL_SOCKET, SO_SNDBUF, SYSTEM_BUFFER_SIZE, "%s()-> setsockopt SO_SNDBUF failed. ERROR=%d") &&
           set(SOL_SOCKET, SO_RCVBUF, SYSTEM_BUFFER_SIZE, "%s()-> setsockopt SO_RCVBUF failed. ERROR=%d") &&
           set(SOL_SOCKET, SO_SNDTIMEO, SEND_TIMEOUT, "%s()-> setsockopt SO_SNDTIMEO failed. ERROR=%d");
}

bool Connector::MakeNonBlocking(const char* function)
{
    return ioctl(m_socket, FIONBIO, &ON) == 0 || Fail("%s()-> Func: ioctlsocket() failed, ERROR=%d", function);
}

VekStatus Connector::NewConnect(const sockaddr_in& address, std::int32_t timeout)
{
    const bool isTimed = timeout != 0;
    if (isTimed && !MakeNonBlocking("NewConnect"))
        return VEK_SETUP_FAILED;

    // A non-blocking connect normally reports EINPROGRESS, and the outcome is then awaited for at
    // most the given milliseconds. With a timeout of 0 the call itself blocks.
    const bool isConnected =
        connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
        (isTimed && errno == EINPROGRESS && AwaitConnection(m_socket, std::chrono::milliseconds(timeout)));
    return isConnected ? VEK_DONE : VEK_FATAL_ERROR;
}

void Connector::SetNewConnection(bool isFlowControlled, std::int32_t budget)
{
    // Has to precede SetFlowControl, which changes nothing while the connector is not connected.
    m_isConnected = true;
    m_connection.bytesInWindow = 0;
    m_connection.windowStart = Tezzo::TickCountManager::GetTickCount();
    m_connection.firstTransientError.reset();
    SetFlowControl(isFlowControlled, budget);
}

bool Connector::Shutdown(int how)
{
    const std::lock_guard lock(m_connection.mutex);
    // Ends traffic in the given direction but keeps the descriptor; Finalize is what closes it.
    return shutdown(m_socket, how) == 0 || Fail("%s()-> Func: shutdown() failed. ERROR=%d", "Shutdown");
}

VekStatus Connector::Disconnect()
{
    const std::lock_guard lock(m_connection.mutex);
    m_isConnected = false;
    EndFullEpisode();
    // There is no pool before the first Start, which itself calls Disconnect after creating one.
    if (m_pool)
    {
        m_connection.sendChain.ReleaseAll(*m_pool);
        m_connection.receiveChain.ReleaseAll(*m_pool);
    }
    return Finalize();
}

VekStatus Connector::Finalize()
{
    if (m_socket != NO_SOCKET)
        close(std::exchange(m_socket, NO_SOCKET));
    return VEK_DONE;
}

void Connector::TakeMomentTrafficStats(Vek::TrafficVector4I32& traffic)
{
    traffic = {m_connection.framesSent.TakeMoment(), m_connection.framesReceived.TakeMoment(),
               m_connection.bytesSent.TakeMoment(), m_connection.bytesReceived.TakeMoment()};
}

// Records the error, then sorts it: fatal at once, transient until ExceptionTimer runs out, or
// VEK_SOCKET_ERROR when it is in neither list. EWOULDBLOCK falls into the last group, so it never
// starts the timer; callers recognise it through m_lastError.
VekStatus Connector::Classify(int error, std::initializer_list<int> fatal, std::initializer_list<int> transient)
{
    m_lastError = error;
    if (std::ranges::count(fatal, error) != 0)
        return VEK_FATAL_ERROR;
    return std::ranges::count(transient, error) != 0 ? ExceptionTimer(m_connection) : VEK_SOCKET_ERROR;
}

} // namespace VekLegacy
