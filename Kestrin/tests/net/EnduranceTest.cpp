// KESTRIN_ENDURANCE_ROUNDS in the environment asks for a longer run than the suite's.

#include <Kestrin/Testing/TestLogin.h>
#include <Kestrin/files/ResourceManager.h>

#include <gmock/gmock.h>

#include <malloc.h>
#include <random>
#include <ranges>

namespace Kestrin
{
namespace
{

using namespace testing;
using Sandbox::Channel;

constexpr int SHORT_RUN = 20;
constexpr std::uint8_t JOIN_GAME = 18;
constexpr std::uint8_t LEAVE_GAME = 19;
constexpr std::uint8_t MOVE = 50;

std::ptrdiff_t CountEntries(const char* folder)
{
    return std::distance(std::filesystem::directory_iterator(folder), {});
}

struct Footprint
{
    std::ptrdiff_t threads = CountEntries("/proc/self/task");
    std::ptrdiff_t descriptors = CountEntries("/proc/self/fd");
    std::size_t heap = mallinfo2().uordblks; ///< Nothing under a sanitizer, which has an allocator of its own.
};

struct Endurance : Test, Testing::TestLogin
{
    /// A frame of a round, at which its server can drop the connection.
    struct Step
    {
        Sandbox::Dispatcher& server;
        std::uint8_t type;
    };

    Endurance()
    {
        for (const Step& step : steps)
            step.server.StopRecording();
        BootOnline();
    }

    /// Runs the script and waits for its answer, or for the end of the session. True when the answer came.
    static bool Ask(const std::string& script, const std::string& answer)
    {
        TakeRecords();
        RunScript(script);
        bool isAnswered = false;
        EXPECT_TRUE(RunUntil([&] {
            isAnswered = Matches(Contains(StartsWith(answer)))(TakeRecords());
            return isAnswered || !Net()->IsConnected();
        })) << script;
        return isAnswered;
    }

    /// True when all of it went well. The change of scene is what leaves the game.
    static bool PlayRound()
    {
        EnterScene(1, {CompId::GAME, CompId::SERVICE});
        TakeRecords();
        const std::string outcome = Outcome("net:StartLoginByAccount('alice', 'secret', '0')");
        EXPECT_THAT(outcome, Not(HasSubstr("still in state")));

        const bool hasPlayed = outcome == "OnConnected" &&
                               Ask(R"(Kestrin.GetServiceComp():CreateServiceClient(1, 'mail', Recorder())
                                      game = Kestrin.GetGameComp()
                                      game:RegisterCallback(Recorder())
                                      game:Join('Echo', {m_contry = 1, m_phase = 1, m_number = 1}))",
                                   "OnJoined") &&
                               Ask("game:SendCommand {m_type = 50, m_content = 'move'}", "OnCommand 50 move");
        EnterScene(2);
        LogOut();
        return hasPlayed;
    }

    /// Once the connections of the last round have closed, and its session has stopped.
    Footprint Settle()
    {
        EXPECT_TRUE(RunUntil([&] {
            return std::ranges::all_of(std::array{&platform.FirstStageServer(), &platform.LoginServer(), &base},
                                       [](const auto* server) { return server->GetOpenConnectionCount() == 0; }) &&
                   !HasSessionThread();
        }));
        RunScript("collectgarbage()");
        return {};
    }

    const std::vector<Step> steps = {
        {platform.FirstStageServer(), Sandbox::FRAME_LOGIN},
        {platform.FirstStageServer(), Sandbox::FIRST_STAGE_TRANSFER_REQUEST},
        {platform.LoginServer(), Sandbox::FRAME_LOGIN},
        {platform.LoginServer(), Sandbox::LOGIN_REQUEST_TRANSFER},
        {base, Sandbox::FRAME_LOGIN},
        {base, Sandbox::BASE_REGISTER},
        {base, JOIN_GAME},
        {platform.Behind(Channel::Game(0)), MOVE},
        {base, LEAVE_GAME},
        {base, Sandbox::BASE_LOG_OUT},
    };
};

TEST_F(Endurance, RoundsWithDroppedConnectionsLeaveNothingBehind)
{
    // The sandbox keeps a small record of every connection that it has had.
    constexpr std::size_t HEAP_PER_ROUND = 2 * 1024;
    constexpr std::size_t HEAP_SLACK = 512 * 1024;

    const char* const asked = std::getenv("KESTRIN_ENDURANCE_ROUNDS");
    const int rounds = asked ? std::stoi(asked) : SHORT_RUN;

    // The next frame of this step is answered by a drop.
    const auto fatalStep = std::make_shared<std::atomic<const Step*>>();
    for (const Step& step : steps)
    {
        const auto usual = std::make_shared<Sandbox::Handler>();
        *usual = step.server.On(step.type, [=, &step](Sandbox::Connection& client, const Sandbox::Frame& frame) {
            if (const Step* expected = &step; fatalStep->compare_exchange_strong(expected, nullptr))
                frame.serial % 2 == 0 ? client.Reset() : client.Close();
            else
                (*usual)(client, frame);
        });
    }

    ASSERT_TRUE(PlayRound());
    const Footprint before = Settle();

    std::mt19937 random(1);
    for (int round = 0; round < rounds && !HasFailure(); ++round)
    {
        const std::size_t choice = random() % (steps.size() + steps.size() / 2);
        SCOPED_TRACE("round " + std::to_string(round) + ", step " + std::to_string(choice));
        *fatalStep = choice < steps.size() ? &steps[choice] : nullptr;
        EXPECT_TRUE(PlayRound() || choice < steps.size());
        Settle();
    }

    *fatalStep = nullptr;
    EXPECT_TRUE(PlayRound());
    EXPECT_TRUE(RunUntil([&] {
        const Footprint now = Settle();
        return now.threads <= before.threads && now.descriptors <= before.descriptors;
    }));
    EXPECT_LE(Settle().heap, before.heap + HEAP_SLACK + rounds * HEAP_PER_ROUND);
    RecordProperty("heapGrowth", std::to_string(std::ptrdiff_t(Settle().heap - before.heap)));
}

TEST_F(Endurance, TheAppCanExitAtAnyStepOfALogInWhileADownloadStalls)
{
    web.Route("/stalls", {.body = "a part", .fault = Sandbox::WebFault::STALL});
    for (const Step& step : steps | std::views::take(6))
    {
        const auto isReached = std::make_shared<std::atomic<bool>>();
        step.server.Once(step.type, [isReached](auto&&...) { *isReached = true; });
        web.ClearRequests();

        FindComp<ResourceManager>()->LoadHttpRequest({.url = web.Url("/stalls")});
        RunScript("net:StartLoginByAccount('alice', 'secret', '0')");
        ASSERT_TRUE(RunUntil([&] { return *isReached && !web.GetRequests().empty(); }));
        Shutdown();
        Settle();
        BootOnline();
    }
}

} // namespace
} // namespace Kestrin
