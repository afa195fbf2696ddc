/*
 * Turns the callbacks of the legacy transmitter into one status that can be polled, together with
 * the last picture and result received. `VerifyCodeModel` creates an object for each connection
 * attempt, calls `DoProceedConnect` and then reads the status after each `MainProcess`.
 */
#pragma once

#include <Kestrin/net/VerifyCodeModel.h>
#include <Vek/Legacy/Transmitter.h>

namespace Kestrin
{

/// One connection to a verification server. Its owner reads the status after each `MainProcess`.
class VerifyTransceiver : public VekLegacy::Transmitter
{
public:
    // Only the latest event is kept: a disconnect after the picture replaces VERIFY_TRANS_PICTURE,
    // although the picture itself stays stored.
    enum VERIFY_STATUS : std::int32_t
    {
        VERIFY_TRANS_INITIAL = -1,
        VERIFY_TRANS_CONNECTING = 0,
        VERIFY_TRANS_READY = 1,
        VERIFY_TRANS_CONNECT_FAILED = 2,
        VERIFY_TRANS_DISCONNECTED = 4,
        VERIFY_TRANS_PICTURE = 5,
        VERIFY_TRANS_RESULT = 6,
        VERIFY_TRANS_REJECTED = 7,
    };

    bool DoProceedConnect(const std::string& host, std::uint16_t port);
    void RequestToVerifyPic(const std::string& account, std::int32_t number);

    VERIFY_STATUS GetVerifyStatus() const { return m_verifyStatus; }
    // The reference points into this object, so the model copies the picture before it may drop
    // the transceiver.
    const VerifyCodeModel::Picture& GetPicture() const { return m_picture; }
    const VerifyCodeModel::Result& GetResult() const { return m_result; }

private:
    // These events need no reaction, as the status changes only when the connection is ready, is
    // closed or delivers a command.
    void LoginInformation() override {}
    void OnConnect() override {}
    void OnAccessDenied(VekLegacy::PERMISSION_TYPE) override {}
    void OnReady() override { m_verifyStatus = VERIFY_TRANS_READY; }
    void OnDisconnect() override { m_verifyStatus = VERIFY_TRANS_DISCONNECTED; }
    bool OnCommand(std::uint8_t type, const std::uint8_t* payload, std::uint16_t length) override;

    VERIFY_STATUS m_verifyStatus = VERIFY_TRANS_INITIAL;
    VerifyCodeModel::Picture m_picture{};
    VerifyCodeModel::Result m_result{};
};

} // namespace Kestrin
