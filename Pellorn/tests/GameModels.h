#pragma once

#include "Bytes.h"
#include "Session.h"

namespace Vek::Testing
{

/// A session that has joined one game, whose pass commands the test answers itself.
struct JoinedGameTest : SessionTest
{
    void SetUp() override
    {
        gameServer.Otherwise(Sandbox::StaySilent());
        LogIn();
        game = Join(first);
    }

    /// Sends a command from the game, nested in a pass command, and returns once the session has handled it.
    void Pass(std::uint8_t kind, std::uint8_t type, const Sandbox::Bytes& content = {})
    {
        base.Push(Sandbox::Channel::GamePass(0).Wrap({kind, Sandbox::Writer().Command({type, content})}));
        Settle();
    }

    using Sent = std::vector<std::pair<int, Sandbox::Bytes>>;

    /// Returns once the servers have all that was sent before.
    void Flush()
    {
        session->QueryLcEncode(0, false);
        ASSERT_THAT(app.Next(), testing::StartsWith("Code"));
    }

    /// The types and contents of what the game has been sent, nested in that kind, since the last call.
    Sent TakeSent(std::uint8_t kind)
    {
        Flush();
        return TakeArrived(kind);
    }

    /// The same once the session is released: when the servers have seen its connection close, nothing more can come.
    Sent TakeSentWithoutTheSession(std::uint8_t kind)
    {
        EXPECT_TRUE(Tezzo::Testing::WaitUntil([&] { return base.GetOpenConnectionCount() == 0; }));
        return TakeArrived(kind);
    }

    Sent TakeArrived(std::uint8_t kind)
    {
        Sent sent;
        for (const auto& pass : gameServer.GetFrames(kind))
        {
            const auto nested = Sandbox::Reader(pass.payload).Command();
            sent.emplace_back(nested.type, nested.payload);
        }
        gameServer.ClearFrames();
        return sent;
    }

    void Leave()
    {
        game->Leave();
        ASSERT_EQ(first.Next(), "Left");
    }

    Sandbox::Dispatcher& gameServer = platform.Behind(Sandbox::Channel::GamePass(0));
    std::shared_ptr<IGameClient> game;
};

} // namespace Vek::Testing
