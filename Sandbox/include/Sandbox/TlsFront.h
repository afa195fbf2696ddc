#pragma once

#include <memory>
#include <string>

namespace Sandbox
{

/// A TLS server on a free port of 127.0.0.1 that passes each connection on, unchanged, to a plain server of
/// 127.0.0.1, such as a `WebServer`. Its certificate, for the address 127.0.0.1, is made anew with each front, so that
/// only a client that is told to trust it does. Listening from construction to destruction; any thread.
class TlsFront
{
public:
    explicit TlsFront(int backPort);
    ~TlsFront();

    int GetPort() const;
    /// The https address of a target that begins with "/".
    std::string Url(const std::string& target = {}) const;
    /// In PEM.
    const std::string& GetCertificate() const;

private:
    class Relay;
    std::unique_ptr<Relay> m_relay;
};

} // namespace Sandbox
