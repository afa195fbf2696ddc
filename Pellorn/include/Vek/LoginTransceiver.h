#pragma once

#include <Vek/Transceiver.h>

namespace Vek
{

/// The session's connection to the login server, which hands the user over to a Base server.
/// The session's socket thread only.
class LoginTransceiver : public Transceiver
{
public:
    enum TransferState : std::uint32_t
    {
        TRANSFER_NONE = 0,
        TRANSFER_REQUESTED = 1,
        TRANSFER_REJECTED = 2,
        TRANSFER_PERMITTED = 3, ///< The Base connection may start.
        TRANSFER_CANCELED = 4,
        TRANSFER_COMPLETED = 5,
    };

    LoginTransceiver() : Transceiver("LoginTransceiver") {}

    void Connect(const ConnectParameters& parameters);
    void RequestTransfer(const std::string& gameName);

    TransferState GetTransferState() const { return m_transferState; }

    /// What to connect the Base transceiver with, once the transfer is permitted.
    const ConnectParameters& GetBaseParameters() const { return m_baseParameters; }

private:
    void OnAccessDenied(VekLegacy::PERMISSION_TYPE permission) override;
    bool OnCommand(std::uint8_t type, const std::uint8_t* payload, std::uint16_t length) override;

    std::uint32_t DenyCodeOf(VekLegacy::PERMISSION_TYPE permission) const;
    void OnPermitTransfer(MemoryReader content);

    /// Whether the transfer is in the state that a command needs. It warns otherwise.
    bool Expect(TransferState state, const char* warning) const;

    ConnectParameters m_baseParameters;
    TransferState m_transferState = TRANSFER_NONE;
};

} // namespace Vek
