/*
 * Logs in to a login server and negotiates the transfer to a game's base. Connect sets aside the
 * account for the later base connection, RequestTransfer asks for a game, and a permit supplies
 * the address and check key. The transfer state goes from requested to permitted or rejected, and
 * from permitted to canceled or completed; replies that don't fit the state are logged and
 * ignored.
 */
#include <Vek/LoginTransceiver.h>

#include <Tezzo/ExceptionCatcher.h>
#include <Tezzo/Report.h>
#include <Vek/Types/Results.h>

namespace Vek
{
namespace
{

using namespace VekLegacy;
using Tezzo::Report;

enum CommandType : std::uint8_t
{
    // Shares its number with L2U_PERMIT_TRANSFER; the direction of travel tells the two apart.
    U2L_REQUEST_TRANSFER = 17,
    L2U_PERMIT_TRANSFER = 17,
    L2U_CANCEL_TRANSFER = 19,
    L2U_COMPLETE_TRANSFER = 20,
};

struct RequestTransferContent
{
    std::uint32_t baseId;
    std::string gameName;

    // The order of the fields here is their order in the payload.
    void WriteToStream(MemoryWriter& writer) const { WriteFields(writer, baseId, gameName); }
};

struct PermitTransferContent
{
    TransferResult result;
    std::string host;
    std::uint16_t port;

    // The result travels as a single byte, whatever the size of the enum.
    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, As<std::uint8_t>(result), host, port); }
};

} // namespace

void LoginTransceiver::Connect(const ConnectParameters& parameters)
{
    CheckCanConnect("Connect");

    // Only the account part is known at this point. OnPermitTransfer adds the server address and
    // check key, so these parameters are incomplete until a transfer is permitted.
    m_baseParameters.m_userName = parameters.m_userName;
    m_baseParameters.m_password = parameters.m_password;
    m_baseParameters.m_clientKey = parameters.m_clientKey;
    m_baseParameters.m_loginOption = parameters.m_loginOption;

    m_isUserNameSecret = parameters.IsUserNameSecret();
    m_block.SetAccount(parameters.m_userName, parameters.m_password, m_isUserNameSecret);
    m_block.checkKey = parameters.m_checkKey;
    m_block.loginOption = parameters.m_loginOption;
    ConnectTo(parameters.m_loginServer);
}

void LoginTransceiver::RequestTransfer(const std::string& gameName)
{
    SendCommand(Command(U2L_REQUEST_TRANSFER, RequestTransferContent{m_config.GetUintValue("BaseId"), gameName}));
    // Set whatever the state was before, so a new request can follow a rejected, canceled or
    // completed transfer.
    m_transferState = TRANSFER_REQUESTED;
}

void LoginTransceiver::OnAccessDenied(PERMISSION_TYPE permission)
{
    // Held to the end of the method, so the lines written by DenyCodeOf also stay with this
    // report.
    const std::lock_guard keepLinesTogether(*Tezzo::Trace::GetMutex());
    Report::Info("OnAccessDenied")
        .Detail("  userName: %s, permissionType: %d", m_baseParameters.GetShownUserName(), permission)
        .Detail("  remote IP: %s", GetEndpoint().ToString());
    Deny(DenyCodeOf(permission));
}

// Passes three permissions on unchanged, and leaves the others to ExplainRefusal.
std::uint32_t LoginTransceiver::DenyCodeOf(PERMISSION_TYPE permission) const
{
    switch (permission)
    {
    case PERMISSION_TYPE_CHECK_KEY_IS_ZERO:
        return permission;
    case PERMISSION_TYPE_L1_ACCESS_DENIED:
        Tezzo::Trace::WriteInfo("Rejected by L1");
        return permission;
    case PERMISSION_TYPE_RELOGIN_TOO_FAST:
        Tezzo::Trace::WriteInfo("  relogin too fast");
        return permission;
    default:
        return ExplainRefusal(permission);
    }
}

bool LoginTransceiver::OnCommand(std::uint8_t type, const std::uint8_t* payload, std::uint16_t length)
{
    switch (type)
    {
    case L2U_PERMIT_TRANSFER:
        if (Expect(TRANSFER_REQUESTED, "Unexpected command L2U_PERMIT_TRANSFER"))
        {
            // A permit that cannot be read, or that names no address, counts as a rejection.
            m_transferState = TRANSFER_REJECTED;
            Tezzo::RunGuarded([&] { OnPermitTransfer({payload, length}); });
        }
        break;
    case L2U_CANCEL_TRANSFER:
        // Valid only between the permit and the end of the transfer. A second cancel, or one after
        // completion, finds another state and changes nothing.
        if (Expect(TRANSFER_PERMITTED, "Unexpected command L2U_CANCEL_TRANSFER"))
            m_transferState = TRANSFER_CANCELED;
        break;
    case L2U_COMPLETE_TRANSFER:
        if (Expect(TRANSFER_PERMITTED, "Unexpected command L2U_COMPLETE_TRANSFER"))
            m_transferState = TRANSFER_COMPLETED;
        break;
    default:
        Report::Warning("OnCommand", "Unknown command").Detail("  commandType: %u", type);
    }
    // Unknown and unexpected commands are logged but still count as handled.
    return true;
}

void LoginTransceiver::OnPermitTransfer(MemoryReader content)
{
    const auto permit = content.ReadObject<PermitTransferContent>();
    if (permit.result != TRANSFER_RESULT_ALLOWED)
    {
        Report::Warning("OnCommand", "Transfer rejected")
            .Detail("  userName: %s, result: %s", m_baseParameters.GetShownUserName(), Translate(permit.result));
        // The state stays at TRANSFER_REJECTED, which OnCommand set before the call.
        return;
    }

    m_baseParameters.m_loginServer = {Tezzo::IpAddress(permit.host), permit.port};
    m_baseParameters.m_checkKey = m_block.checkKey;
    // Comes last, so an exception while the address is built leaves the transfer rejected.
    m_transferState = TRANSFER_PERMITTED;
}

// Checks and warns but never changes the state; the caller makes the transition when this returns
// true.
bool LoginTransceiver::Expect(TransferState state, const char* warning) const
{
    if (m_transferState != state)
        Report::Warning("OnCommand", warning).Detail("  userName: %s", m_baseParameters.GetShownUserName());
    return m_transferState == state;
}

} // namespace Vek
