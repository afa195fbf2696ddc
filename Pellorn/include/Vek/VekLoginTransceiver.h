#pragma once

#include <Vek/Transceiver.h>

#include <span>

namespace VekLegacy
{

/// What the first-stage server asks about the client. It travels as it lies; its texts are zero-terminated.
struct LOGIN_TRANSFER_REQUEST
{
    std::uint32_t loginKind = Vek::LOGIN_OPTION_ACCOUNT;
    std::uint8_t verification[68] = {}; ///< The result of a picture verification, if there was one.
    std::uint16_t gameKind = 0;
    std::uint16_t clientType = Vek::CLIENT_TYPE_WIN32;
    std::uint8_t alwaysZero = 0;
    char clientVersion[16] = {};
    char deviceId[18] = {};
    std::uint8_t reserved = 0;
};

static_assert(sizeof(LOGIN_TRANSFER_REQUEST) == 112 &&
              std::has_unique_object_representations_v<LOGIN_TRANSFER_REQUEST>);

} // namespace VekLegacy

namespace Vek
{

/// The first connection of every log-in. Its server checks the account, issues a check key and names a login server:
/// the owner polls until it `IsLoggedIn` and `IsRedirected`, takes the parameters, and disconnects. One thread only.
class VekLoginTransceiver : public Transceiver
{
public:
    /// The server's verdicts that have a meaning of their own. A refusing one becomes the deny code.
    enum LoginResult : std::uint8_t
    {
        LOGIN_RESULT_OK = 1,
        LOGIN_RESULT_VERSION_REFUSED = 9,
        LOGIN_RESULT_NICKNAME_NEEDED = 30,
        LOGIN_RESULT_VERIFICATION_NEEDED = 34,
        LOGIN_RESULT_NICKNAME_NEEDED_WITH_CODE = 35, ///< Reported as 30, with the log-in code.
    };

    /// Any value but 0 asks to resume play, which this platform cannot.
    explicit VekLoginTransceiver(std::uint32_t resumePlay = 0)
        : Transceiver("VekLoginTransceiver"), m_resumePlay(resumePlay)
    {}

    void SetRequestTransfer(const VekLegacy::LOGIN_TRANSFER_REQUEST& request) { m_transferRequest = request; }

    /// With name and password.
    void Connect(const ConnectParameters& parameters);

    /// With the social identity or log-in code that `m_userName` holds.
    void FacebookConnect(const ConnectParameters& parameters);

    /// With name and check key.
    void ProceedConnectWithCheckKey(const ConnectParameters& parameters);

    bool IsLoggedIn() const { return m_isLoggedIn; }
    bool IsRedirected() const { return m_isRedirected; }

    /// This refusal leaves the connect state as it is.
    bool IsVersionRefused() const { return m_isVersionRefused; }

    /// Those of the connect call, with the check key, the login server and the account that the server has given.
    const ConnectParameters& GetParameters() const { return m_parameters; }

    /// What the page for choosing a nickname needs. Empty until the server sends one.
    std::string GetLoginCode() const { return m_loginCode; }

private:
    using Payload = std::span<const std::uint8_t>;

    void ConnectWithAccount(const ConnectParameters& parameters, const std::string& password);
    void Proceed(const ConnectParameters& parameters, std::uint32_t checkKey);

    void HostInitialize() override;
    bool IsReconnectable() const override { return m_isReconnectable; }
    void OnReconnect() override { m_connectState = CS_CONNECTING; }
    void OnAccessDenied(VekLegacy::PERMISSION_TYPE permission) override;
    bool OnCommand(std::uint8_t type, const std::uint8_t* payload, std::uint16_t length) override;

    void OnLoginAccepted(Payload payload);
    void OnRedirect(Payload payload);
    void OnTransferRequestWanted();
    void OnLoginResult(Payload payload);

    const std::uint32_t m_resumePlay;
    ConnectParameters m_parameters;
    VekLegacy::LOGIN_TRANSFER_REQUEST m_transferRequest;
    std::string m_loginCode;
    std::uint32_t m_attemptCount = 0;
    bool m_isReconnectable = false;
    bool m_isLoggedIn = false;
    bool m_isRedirected = false;
    bool m_isVersionRefused = false;
};

} // namespace Vek
