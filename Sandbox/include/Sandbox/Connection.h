#pragma once

#include <Sandbox/Wire.h>

#include <functional>

namespace Sandbox
{

/// The content of a log-in block.
struct Login
{
    static Login FromBlock(const Bytes& block);
    Bytes ToBlock(std::uint8_t permission) const;

    std::string userName = {};
    std::string password = {};
    std::string identity = {}; ///< The same bytes, read as a social identity.
    std::uint32_t checkKey = 0;
    std::uint8_t option = 0;
};

/// One client of a server. It lives as long as the server does; what is sent after its close is dropped. Any thread.
class Connection
{
public:
    virtual ~Connection() = default;

    void Send(const Frame& frame) { SendBytes(Encode(frame)); }
    virtual void SendBytes(const Bytes& bytes) = 0;

    /// Ends the stream after all that has been sent.
    virtual void Close() = 0;

    /// Breaks the connection off at once.
    virtual void Reset() = 0;

    /// Whether neither side has closed it.
    virtual bool IsOpen() const = 0;

    /// The client itself. A stand-in that a handler gets in the client's place, and that lives only while the handler
    /// runs, names the client that it stands for: whatever is kept by client is kept under this.
    virtual Connection& Origin() { return *this; }

    /// Who the server has let in. For handlers only.
    Login login;
};

/// Answers a frame, on the event loop. An exception, as from a payload that is too short, resets the connection.
using Handler = std::function<void(Connection&, const Frame&)>;

} // namespace Sandbox
