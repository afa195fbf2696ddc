#pragma once

#include <Tezzo/Clock.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestrin
{

class VerifyTransceiver;

struct VerifyConnectEntry
{
    std::string host;
    std::uint16_t port = 0;
    bool failed = false;
};

class VerifyCodeModelCallbacks
{
public:
    /// None of the servers can be reached.
    virtual void ConnectFailedWithHSServer() = 0;

protected:
    ~VerifyCodeModelCallbacks() = default;
};

/// The client of the verification servers, which send the picture of a number and judge what the player reads in it.
/// It takes one step in each `MainProcess`. GL thread only.
class VerifyCodeModel
{
public:
    enum VERIFY_STATE : std::int32_t
    {
        VERIFY_STATE_INITIAL = -1,
        VERIFY_STATE_START = 0,
        VERIFY_STATE_CONNECT = 1,
        VERIFY_STATE_WAIT_PICTURE = 2,
        VERIFY_STATE_ALL_FAILED = 3,
        VERIFY_STATE_PICTURE_READY = 4,
        VERIFY_STATE_RESULT_READY = 5,
        VERIFY_STATE_REJECTED = 6,
    };

    /// How long a server has to send the picture once connected, and the verdict once asked.
    static constexpr std::chrono::seconds ANSWER_LIMIT{30};

    static constexpr std::size_t PICTURE_WIDTH = 64;
    static constexpr std::size_t PICTURE_HEIGHT = 24;

    /// Four strips of 16 columns, from right to left, each row after row.
    using Picture = std::array<std::uint8_t, PICTURE_WIDTH * PICTURE_HEIGHT>;

    /// What a right answer earns, for the next log-in to carry. It travels as it lies.
    struct Result
    {
        std::uint8_t head;
        std::uint8_t unused[3];
        std::uint32_t checkKey;
        std::uint8_t ticket[67];
        std::uint8_t padding;
    };

    VerifyCodeModel(VerifyCodeModelCallbacks* callbacks, std::vector<VerifyConnectEntry> servers);
    ~VerifyCodeModel();

    /// Starts over, for a new picture from any of the servers.
    void Reset();
    void MainProcess();

    /// Sends the player's answer. When the connection has closed it starts over instead.
    void RequestToVerifyPic(const std::string& account, std::int32_t number);

    VERIFY_STATE GetState() const { return m_state; }
    /// The picture or the verdict can no longer come: the connection has closed, or the server has let the limit pass.
    bool IsConnectionLost() const;
    bool IsDark(std::size_t row, std::size_t column) const;
    const Result& GetResult() const { return m_result; }

private:
    void ConnectToAnyServer();
    void TakePicture();
    void TakeVerdict();

    void AwaitAnswer() { m_answerDeadline = Tezzo::Clock::Steady() + ANSWER_LIMIT; }

    VERIFY_STATE m_state = VERIFY_STATE_INITIAL;
    std::unique_ptr<VerifyTransceiver> m_transceiver; ///< Null while no server is picked.
    VerifyCodeModelCallbacks* m_callbacks;
    std::vector<VerifyConnectEntry> m_servers;
    Picture m_picture{};
    Result m_result{};
    /// Of the picture or the verdict that is awaited; never while none is.
    Tezzo::Clock::Duration m_answerDeadline = Tezzo::Clock::Duration::max();
};

} // namespace Kestrin
