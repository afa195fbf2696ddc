#include <Sandbox/Verifier.h>

namespace Sandbox
{
namespace
{

constexpr std::uint8_t RESULT_VERIFICATION_NEEDED = 34;
constexpr std::size_t ACCOUNT_SIZE = 20;
constexpr std::size_t TICKET_SIZE = 67;
constexpr std::uint32_t FIRST_CHECK_KEY = 7000;

constexpr unsigned int DIGIT_COUNT = 4;
constexpr unsigned int STRIP_WIDTH = 16;
constexpr unsigned int STRIP_HEIGHT = 24;

/// Three dots by five. Each octal digit is a row.
constexpr unsigned int GLYPHS[] = {075557, 026227, 071747, 071717, 055711, 074717, 074757, 071111, 075757, 075717};

bool IsInked(unsigned int digit, unsigned int row, unsigned int column)
{
    constexpr unsigned int MARGIN = 2;
    constexpr unsigned int DOT_SIZE = 4;

    if (row < MARGIN || row >= STRIP_HEIGHT - MARGIN || column < MARGIN || column >= STRIP_WIDTH - MARGIN)
        return false;
    const unsigned int dot = (row - MARGIN) / DOT_SIZE * 3 + (column - MARGIN) / DOT_SIZE;
    return (GLYPHS[digit] << dot & 040000) != 0;
}

/// It steps through all four-digit numbers, out of order.
unsigned int NumberOf(unsigned int picture)
{
    return 1000 + picture * 3727 % 9000;
}

} // namespace

Verifier::Verifier(Platform& platform)
{
    m_server.On(FRAME_READY, std::bind_front(&Verifier::SendPicture, this));
    m_server.On(ANSWER, std::bind_front(&Verifier::Judge, this));

    FrameServer& firstStage = platform.FirstStageServer();
    const Handler pass = firstStage.On(FIRST_STAGE_TRANSFER_REQUEST, StaySilent());
    firstStage.On(FIRST_STAGE_TRANSFER_REQUEST, [this, pass](Connection& client, const Frame& request) {
        if (MayPass(client.login.userName, request))
            pass(client, request);
        else
            client.Send(Platform::LoginResult(RESULT_VERIFICATION_NEEDED));
    });
}

void Verifier::Suspect(const std::string& userName)
{
    const std::lock_guard lock(m_mutex);
    m_suspects.insert(userName);
}

void Verifier::Trust(const std::string& userName)
{
    const std::lock_guard lock(m_mutex);
    m_suspects.erase(userName);
}

unsigned int Verifier::GetNumber() const
{
    const std::lock_guard lock(m_mutex);
    return NumberOf(m_pictureCount);
}

/// The strips go from right to left, so the lowest digit comes first.
Bytes Verifier::Draw(unsigned int number)
{
    Bytes picture;
    for (unsigned int strip = 0; strip < DIGIT_COUNT; ++strip, number /= 10)
        for (unsigned int row = 0; row < STRIP_HEIGHT; ++row)
            for (unsigned int column = 0; column < STRIP_WIDTH; ++column)
                picture += IsInked(number % 10, row, column) ? '\xFF' : '\0';
    return picture;
}

void Verifier::SendPicture(Connection& client, const Frame&)
{
    const std::lock_guard lock(m_mutex);
    client.Send({PICTURE, Draw(NumberOf(++m_pictureCount))});
}

void Verifier::Judge(Connection& client, const Frame& answer)
{
    Reader reader(answer.payload);
    const std::string userName = reader.Field(ACCOUNT_SIZE);

    const std::lock_guard lock(m_mutex);
    if (reader.U32() != NumberOf(m_pictureCount))
        return client.Send({REJECTED});

    const std::string& ticket = m_tickets[userName] = "ticket-" + std::to_string(m_pictureCount);
    Writer result = Writer().U8(true).Zeros(3).U32(FIRST_CHECK_KEY + m_pictureCount);
    client.Send({ACCEPTED, result.Field(ticket, TICKET_SIZE).U8(0)});
}

bool Verifier::MayPass(const std::string& userName, const Frame& transferRequest)
{
    Reader reader(transferRequest.payload);
    reader.U32(); // The kind of log-in.
    const bool isVerified = reader.U8() != 0;
    const std::string ticket = reader.Field(TICKET_SIZE);

    const std::lock_guard lock(m_mutex);
    if (const auto issued = m_tickets.extract(userName); issued && isVerified && issued.mapped() == ticket)
        m_suspects.erase(userName);
    return !m_suspects.contains(userName);
}

} // namespace Sandbox
