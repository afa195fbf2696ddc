#pragma once

#include <Sandbox/FrameServer.h>

namespace Sandbox
{

/// The commands of a log-in's three stages.
enum LoginCommand : std::uint8_t
{
    FIRST_STAGE_REDIRECT = 15,
    FIRST_STAGE_WANT_TRANSFER_REQUEST = 16,
    FIRST_STAGE_TRANSFER_REQUEST = 31, ///< From the client.
    FIRST_STAGE_RESULT = 31,

    LOGIN_REQUEST_TRANSFER = 17, ///< From the client.
    LOGIN_PERMIT_TRANSFER = 17,
    LOGIN_CANCEL_TRANSFER = 19,
    LOGIN_COMPLETE_TRANSFER = 20,

    BASE_LOG_OUT = 21,  ///< From the client.
    BASE_REGISTER = 22, ///< From the client.
};

/// A game or a service behind the Base server, and which of its two kinds of command.
struct Channel
{
    static Channel Game(std::uint32_t index) { return {136, 128, index}; }
    static Channel GamePass(std::uint32_t index) { return {137, 129, index}; }
    static Channel Service(std::uint32_t type) { return {168, 160, type}; }
    static Channel ServicePass(std::uint32_t type) { return {169, 161, type}; }

    /// The frame that brings a command from here to the client.
    Frame Wrap(const Frame& command) const { return {toClient, Writer().U32(target).Command(command)}; }

    std::uint8_t fromClient; ///< The type of the envelope in each direction.
    std::uint8_t toClient;
    std::uint32_t target;
};

/// The first-stage, login and Base servers on one event loop, with a log-in that leads through all three. A test
/// changes any step by replacing its handler; games and services are classes that add theirs. Any thread.
///
/// An account that was added must give its password; any other name is let in. The Base server demands the check key
/// of a transfer that the login server has permitted.
class Platform
{
public:
    explicit Platform(std::uint16_t firstStagePort = 0);
    ~Platform();

    FrameServer& FirstStageServer() { return m_firstStage; }
    FrameServer& LoginServer() { return m_login; }
    FrameServer& BaseServer() { return m_base; }

    /// The handlers and the record of the commands that reach a game or a service, out of their envelopes.
    Dispatcher& Behind(const Channel& channel);

    void AddAccount(const std::string& userName, const std::string& password);

    /// Lets a social identity or a log-in code stand for an account. An unknown one is given a new account.
    void AddIdentity(const std::string& identity, const std::string& userName);

    /// Has the login server confirm the transfer that brought this client of the Base server, and close. It is what
    /// the Base server does at registration.
    void CompleteTransfer(Connection& client);

    /// Makes a `T(platform, args...)` that outlives every call of the handlers it sets.
    template <class T, class... Args>
    T& Add(Args&&... args)
    {
        return *Run([&] {
            const auto part = std::make_shared<T>(*this, std::forward<Args>(args)...);
            m_parts.push_back(part);
            return part.get();
        });
    }

    /// Calls the function where the handlers run: the way for another thread to reach what they share.
    template <class F>
    std::invoke_result_t<F> Run(F function)
    {
        return m_loop->Run(std::move(function));
    }

    /// Frames of the first-stage and login servers, for handlers that answer in their place.
    static Frame Redirect(const std::string& tag, const std::string& host, std::uint16_t port);
    static Frame LoginResult(std::uint8_t result, const std::string& text = {});
    static Frame TransferPermit(std::uint8_t result, const std::string& host = {}, std::uint16_t port = 0);

private:
    void ServeFirstStage();
    void ServeLogin();
    void ServeBase();

    std::uint8_t AdmitAccount(Login& login);
    void ResolveIdentity(Login& login);
    void Unwrap(Connection& client, const Frame& envelope);

    std::shared_ptr<EventLoop> m_loop = std::make_shared<EventLoop>();
    FrameServer m_firstStage;
    FrameServer m_login{m_loop};
    FrameServer m_base{m_loop};
    std::map<std::pair<std::uint8_t, std::uint32_t>, Dispatcher> m_channels;

    std::map<std::string, std::string> m_passwords;   ///< By user name.
    std::map<std::string, std::string> m_identities;  ///< To user names.
    std::map<std::uint32_t, Connection*> m_transfers; ///< The login server's clients, by check key.
    std::uint32_t m_lastCheckKey = 1000;
    std::vector<std::shared_ptr<void>> m_parts;
};

} // namespace Sandbox
