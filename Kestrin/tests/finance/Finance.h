#pragma once

#include <Kestrin/Testing/TestLogin.h>
#include <Kestrin/net/FindSession.h>
#include <Sandbox/FinanceService.h>
#include <Vek/IServiceClient.h>

namespace Kestrin::Testing
{

/// The framework, and a platform with the finance service for it to log in to.
struct FinanceTest : testing::Test, TestLogin
{
    using Bytes = Sandbox::Bytes;
    using Writer = Sandbox::Writer;

    /// A command of the finance service, to every client.
    void Push(std::uint8_t type, const Bytes& content = {})
    {
        base.Push(Sandbox::Channel::Service(5).Wrap({type, content}));
    }

    /// Returns, without running a frame, when the session has handed out all that the service has sent so far.
    void AwaitDelivery()
    {
        constexpr std::uint8_t MARK = 200;

        const auto channel = FindSession()->CreateServiceClient(Vek::SERVICE_FINANCE);
        const auto isDelivered = std::make_shared<std::atomic<bool>>();
        channel->AddCommandHandler("~last", [=](const Vek::Command& command) {
            if (command.GetType() == MARK)
                *isDelivered = true;
        });
        Push(MARK);
        EXPECT_TRUE(Tezzo::Testing::WaitUntil([&] { return isDelivered->load(); }));
        channel->RemoveCommandHandler("~last");
    }

    /// Returns, without running a frame, when all that the client has sent so far is answered and the answers are
    /// handed out.
    void AwaitAnswers()
    {
        constexpr std::uint8_t MARK = 200;

        const std::size_t before = base.GetFrames(MARK).size();
        FindSession()->SendCommandToBase(Vek::Command(MARK));
        EXPECT_TRUE(Tezzo::Testing::WaitUntil([&] { return base.GetFrames(MARK).size() > before; }));
        AwaitDelivery();
    }

    Sandbox::FinanceService& service = platform.Add<Sandbox::FinanceService>(std::ref(lobby));
};

} // namespace Kestrin::Testing
