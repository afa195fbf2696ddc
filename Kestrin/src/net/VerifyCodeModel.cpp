/*
 * Obtains a verification picture from one of several servers and then the verdict on the player's
 * answer, as a state machine that takes at most one step for each `MainProcess`. It connects,
 * copies the picture from the transceiver, waits for `RequestToVerifyPic` and ends with a result
 * or a rejection. The owner has to read the state after each call, since the failed and rejected
 * states last only until the next one.
 */
#include <Kestrin/net/VerifyCodeModel.h>

#include "VerifyTransceiver.h"

#include <cstdlib>

namespace Kestrin
{

VerifyCodeModel::VerifyCodeModel(VerifyCodeModelCallbacks* callbacks, std::vector<VerifyConnectEntry> servers)
    : m_callbacks(callbacks), m_servers(std::move(servers))
{}

VerifyCodeModel::~VerifyCodeModel() = default;

void VerifyCodeModel::Reset()
{
    m_state = VERIFY_STATE_START;
    m_transceiver.reset();
    m_picture = {};
    m_result = {};
    // The largest duration stands for no deadline.
    m_answerDeadline = Tezzo::Clock::Duration::max();
    for (VerifyConnectEntry& server : m_servers)
        server.failed = false;
}

void VerifyCodeModel::MainProcess()
{
    // Runs before the switch, so that the step below sees the newest status.
    if (m_transceiver)
        m_transceiver->MainProcess();

    switch (m_state)
    {
    case VERIFY_STATE_START:
        m_state = VERIFY_STATE_CONNECT;
        return;
    case VERIFY_STATE_CONNECT:
        return ConnectToAnyServer();
    case VERIFY_STATE_WAIT_PICTURE:
        return TakePicture();
    case VERIFY_STATE_PICTURE_READY:
        return TakeVerdict();
    case VERIFY_STATE_ALL_FAILED:
    case VERIFY_STATE_REJECTED:
        return Reset();
    case VERIFY_STATE_INITIAL:
    case VERIFY_STATE_RESULT_READY:
        return;
    }
}

void VerifyCodeModel::ConnectToAnyServer()
{
    std::vector<VerifyConnectEntry*> untried;
    for (VerifyConnectEntry& server : m_servers)
        if (!server.failed)
            untried.push_back(&server);

    if (untried.empty())
    {
        m_state = VERIFY_STATE_ALL_FAILED;
        return m_callbacks->ConnectFailedWithHSServer();
    }

    // Picks at random among the servers not yet marked as failed. With two servers and the first
    // one failed, one candidate remains and the index is `rand() % 1`, which is 0.
    VerifyConnectEntry& server = *untried[static_cast<std::size_t>(std::rand()) % untried.size()];
    m_transceiver = std::make_unique<VerifyTransceiver>();
    // A failed attempt keeps the state at CONNECT, so the next `MainProcess` tries another server
    // until none is left.
    server.failed = !m_transceiver->DoProceedConnect(server.host, server.port);
    if (!server.failed)
    {
        m_state = VERIFY_STATE_WAIT_PICTURE;
        AwaitAnswer();
    }
}

void VerifyCodeModel::TakePicture()
{
    if (m_transceiver->GetVerifyStatus() != VerifyTransceiver::VERIFY_TRANS_PICTURE)
        return;

    m_picture = m_transceiver->GetPicture();
    m_state = VERIFY_STATE_PICTURE_READY;
    m_answerDeadline = Tezzo::Clock::Duration::max(); // The player takes the time that the player needs.
}

void VerifyCodeModel::TakeVerdict()
{
    const auto status = m_transceiver->GetVerifyStatus();
    if (status == VerifyTransceiver::VERIFY_TRANS_RESULT)
    {
        m_result = m_transceiver->GetResult();
        m_state = VERIFY_STATE_RESULT_READY;
    }
    else if (status == VerifyTransceiver::VERIFY_TRANS_REJECTED)
        m_state = VERIFY_STATE_REJECTED;
}

// The state stays PICTURE_READY after sending, where `TakeVerdict` looks for the reply. If the
// connection is not ready, the answer is discarded and a new picture must be fetched.
void VerifyCodeModel::RequestToVerifyPic(const std::string& account, std::int32_t number)
{
    if (m_transceiver && m_transceiver->GetTransmitStatus() == VerifyTransceiver::TS_READY)
    {
        m_transceiver->RequestToVerifyPic(account, number);
        AwaitAnswer();
    }
    else
        Reset();
}

bool VerifyCodeModel::IsConnectionLost() const
{
    // The state test comes first because only these two states guarantee a transceiver; after
    // `Reset` the pointer is null.
    return (m_state == VERIFY_STATE_WAIT_PICTURE || m_state == VERIFY_STATE_PICTURE_READY) &&
           (m_transceiver->GetVerifyStatus() == VerifyTransceiver::VERIFY_TRANS_DISCONNECTED ||
            Tezzo::Clock::Steady() >= m_answerDeadline);
}

bool VerifyCodeModel::IsDark(std::size_t row, std::size_t column) const
{
    constexpr std::size_t STRIP_WIDTH = 16;
    constexpr std::uint8_t DARK = 0xFF;

    // The picture is stored in strips 16 pixels wide, the rightmost first, each with its rows from
    // top to bottom. When the width is a multiple of 16, column width - 13 lies in strip 0 at
    // offset 3, so its pixel in row 2 is byte 2 * 16 + 3 = 35.
    const std::size_t strip = (PICTURE_WIDTH - 1 - column) / STRIP_WIDTH;
    return m_picture.at((strip * PICTURE_HEIGHT + row) * STRIP_WIDTH + column % STRIP_WIDTH) == DARK;
}

} // namespace Kestrin
