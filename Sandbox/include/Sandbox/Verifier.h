#pragma once

#include <Sandbox/Platform.h>

#include <mutex>
#include <set>

namespace Sandbox
{

/// The verification server, which sends the picture of a four-digit number and gives a ticket for the right answer.
/// The first-stage server wants that ticket from suspected accounts. Make it with `Platform::Add`. Any thread.
class Verifier
{
public:
    enum Command : std::uint8_t
    {
        PICTURE = 11,
        ANSWER = 11, ///< From the client.
        ACCEPTED = 12,
        REJECTED = 13,
    };

    explicit Verifier(Platform& platform);

    FrameServer& Server() { return m_server; }

    /// The account's log-ins are refused until one carries its ticket.
    void Suspect(const std::string& userName);
    /// Lets the account log in without a ticket again.
    void Trust(const std::string& userName);

    /// The number in the latest picture. Only that one counts.
    unsigned int GetNumber() const;

    static Bytes Draw(unsigned int number);

private:
    void SendPicture(Connection& client, const Frame&);
    void Judge(Connection& client, const Frame& answer);
    bool MayPass(const std::string& userName, const Frame& transferRequest);

    mutable std::mutex m_mutex;
    std::set<std::string> m_suspects;
    std::map<std::string, std::string> m_tickets; ///< By user name.
    unsigned int m_pictureCount = 0;
    FrameServer m_server; ///< Last, so that it stops first.
};

} // namespace Sandbox
