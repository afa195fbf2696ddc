/*
 * Speaks the verification protocol over one connection: it sends the player's answer as a raw
 * record and turns incoming commands into a stored picture or result and a status. The owner
 * connects first and then polls that status.
 */
#include "VerifyTransceiver.h"

#include <cstring>

namespace Kestrin
{
namespace
{

enum CommandType : std::uint8_t
{
    // The number 11 is used in both directions, so only the direction tells a picture from an
    // answer.
    PICTURE = 11,
    ANSWER = 11, ///< To the server.
    ACCEPTED = 12,
    REJECTED = 13,
};

constexpr std::int16_t PROTOCOL_VERSION = 1;
constexpr std::int32_t CONNECT_TIMEOUT_MS = 3000;

struct Answer
{
    char account[20];
    std::int32_t number;
};

// The records are copied byte for byte to and from the wire, so padding or a changed field would
// break the protocol. `Answer` is 20 + 4 = 24 bytes.
static_assert(sizeof(Answer) == 24 && sizeof(VerifyCodeModel::Result) == 76);

/// False when the payload is too short.
template <class Record>
bool Take(Record& record, const std::uint8_t* payload, std::size_t length)
{
    // A longer payload is accepted and its tail ignored; a shorter one leaves the record
    // unchanged.
    if (length >= sizeof record)
        std::memcpy(&record, payload, sizeof record);
    return length >= sizeof record;
}

} // namespace

bool VerifyTransceiver::DoProceedConnect(const std::string& host, std::uint16_t port)
{
    SetRemoteAddress(host, port);
    const bool isDone =
        Connect({.protocolVersion = PROTOCOL_VERSION, .connectTimeout = CONNECT_TIMEOUT_MS}) == VekLegacy::VEK_DONE;
    m_verifyStatus = isDone ? VERIFY_TRANS_CONNECTING : VERIFY_TRANS_CONNECT_FAILED;
    return isDone;
}

void VerifyTransceiver::RequestToVerifyPic(const std::string& account, std::int32_t number)
{
    Answer answer{.account = {}, .number = number};
    // Copies at most 19 characters, so the zeroed last byte ends the text: an account of 25
    // characters is cut to its first 19.
    account.copy(answer.account, sizeof answer.account - 1);
    SendData(ANSWER, &answer, sizeof answer);
}

bool VerifyTransceiver::OnCommand(std::uint8_t type, const std::uint8_t* payload, std::uint16_t length)
{
    if (type == PICTURE && Take(m_picture, payload, length))
        m_verifyStatus = VERIFY_TRANS_PICTURE;
    else if (type == ACCEPTED && Take(m_result, payload, length))
    {
        m_verifyStatus = VERIFY_TRANS_RESULT;
        Disconnect();
    }
    else if (type == REJECTED)
        m_verifyStatus = VERIFY_TRANS_REJECTED;
    return true;
}

} // namespace Kestrin
