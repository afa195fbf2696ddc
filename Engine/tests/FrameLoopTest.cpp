/*
 * Runs frames by hand and checks the order in which scheduled callbacks, posted tasks, scene
 * changes and releases take effect. Most of these tests write to a shared log and compare it as a
 * whole, so a missing, repeated or misplaced step shows up alike. Others replace the clock to
 * check the time passed to callbacks, or post from a second thread. The last tests cover the
 * current application and the use of services while the process exits.
 */
#include <Engine/Events.h>
#include <Engine/HttpClient.h>
#include <Engine/Scheduler.h>
#include <Engine/Stage.h>
#include <Engine/Testing/TestEngine.h>
#include <Tezzo/Singleton.h>
#include <Tezzo/Testing/FakeClock.h>
#include <Tezzo/Testing/TraceCapture.h>

#include <gmock/gmock.h>

#include <numeric>

namespace Engine
{
namespace
{

using namespace std::chrono_literals;
using testing::ElementsAre;
using Log = std::vector<std::string>;

struct LoggingScene : Scene
{
    LoggingScene(Log& log, std::string name) : log(log), name(std::move(name)) {}
    ~LoggingScene() override { log.push_back("delete " + name); }

    void onEnter() override
    {
        Scene::onEnter();
        log.push_back("enter " + name);
    }

    void onExit() override
    {
        Scene::onExit();
        log.push_back("exit " + name);
    }

    Log& log;
    std::string name;
};

struct Frames : testing::Test
{
    // Declared before the engine, so it is destroyed after it: a scene that is deleted while the
    // engine shuts down can still write here.
    Log log;
    Testing::TestEngine engine;
    FrameLoop& loop = FrameLoop::Instance();
    Scheduler& scheduler = Scheduler::Instance();
    Stage& stage = Stage::Instance();
    Events& events = Events::Instance();
};

TEST_F(Frames, SceneEntersAfterTheSchedulerPassAndTheTasksAndBeforeTheReleases)
{
    scheduler.ScheduleWhile([&](float) {
        // Nobody retains this scene, so it lives just to the end of the frame, and its deletion
        // marks the releases in the log.
        Create<LoggingScene>(log, "unused");
        stage.RunScene(*Create<LoggingScene>(log, "first"));
        loop.RunOnGlThread([&] { log.push_back("task"); });
        log.push_back(stage.GetRunningScene() ? "running" : "not running");
        return false;
    });
    engine.RunFrames(2);
    EXPECT_THAT(log, ElementsAre("not running", "task", "enter first", "delete unused"));
}

TEST_F(Frames, ReplacedSceneExitsAndLetsGoOfItsChildren)
{
    const Retained<Node> child = Create<Node>();
    stage.RunScene(*Create<LoggingScene>(log, "first"));
    engine.RunFrames();
    stage.GetRunningScene()->AddChild(*child);
    EXPECT_TRUE(child->IsOnScreen());

    stage.RunScene(*Create<LoggingScene>(log, "second"));
    engine.RunFrames();
    EXPECT_THAT(log, ElementsAre("enter first", "exit first", "delete first", "enter second"));
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_FALSE(child->IsOnScreen());
    EXPECT_EQ(child->GetReferenceCount(), 1u);
}

TEST_F(Frames, RetainedObjectOutlivesItsFrameUntilItIsReleased)
{
    auto* object = Create<LoggingScene>(log, "kept");
    object->retain();
    engine.RunFrames();
    EXPECT_THAT(log, ElementsAre());
    object->release();
    EXPECT_THAT(log, ElementsAre("delete kept"));
}

TEST_F(Frames, RemovalsDuringAPassCountAtOnceAndAdditionsFromTheNext)
{
    RefCounted first;
    auto second = std::make_unique<RefCounted>();
    scheduler.Schedule(first, [&](float) {
        // Replaces the callback that is running at this moment. Its captures must stay alive until
        // it returns, since the lines below still use them.
        scheduler.Schedule(first, [&](float) { log.push_back("replacement"); });
        // The second target was scheduled for this same pass, and destroying it must cancel its
        // callback before its turn.
        second.reset();
        log.push_back("first");
    });
    scheduler.Schedule(*second, [&](float) { log.push_back("second"); });

    engine.RunFrames();
    EXPECT_THAT(log, ElementsAre("first"));
    engine.RunFrames();
    scheduler.Unschedule(first);
    engine.RunFrames();
    EXPECT_THAT(log, ElementsAre("first", "replacement"));
}

TEST_F(Frames, StoppedAnimationRunsNothingAndItsTimeIsNotCounted)
{
    Tezzo::Testing::FakeClock clock;
    std::vector<float> times;
    RefCounted target;
    scheduler.Schedule(target, [&](float seconds) { times.push_back(seconds); });
    const auto frameAfter = [&](auto time) {
        clock.Advance(time);
        loop.RunFrame();
    };

    frameAfter(1s);
    frameAfter(250ms);
    loop.StopAnimation();
    frameAfter(1h);
    loop.StartAnimation();
    frameAfter(1h);
    frameAfter(500ms);
    // The first frame has no predecessor and gets 0, the next 0.25. The frame while stopped calls
    // nothing, the first after the start gets 0 again rather than two hours, and the last gets
    // 0.5.
    EXPECT_THAT(times, ElementsAre(0, 0.25, 0, 0.5));
}

TEST_F(Frames, ThrowingCallbackIsTracedAndTheFrameGoesOn)
{
    const Tezzo::Testing::TraceCapture trace;
    scheduler.ScheduleWhile([](float) -> bool { throw std::runtime_error("bad tick"); });
    loop.RunOnGlThread([] { throw std::runtime_error("bad task"); });
    loop.RunOnGlThread([&] { log.push_back("next"); });
    engine.RunFrames();
    EXPECT_THAT(log, ElementsAre("next"));
    EXPECT_TRUE(trace.Contains("bad tick") && trace.Contains("bad task"));
}

TEST_F(Frames, TasksFromAnotherThreadRunInOrder)
{
    std::vector<int> expected(2000), seen;
    std::iota(expected.begin(), expected.end(), 0);
    // Declared after the vectors, so it is joined before they are destroyed, even if the assertion
    // below leaves the test early.
    const std::jthread sender([&] {
        for (const int i : expected)
            loop.RunOnGlThread([&seen, i] { seen.push_back(i); });
    });
    ASSERT_TRUE(engine.RunUntil([&] { return seen.size() == expected.size(); }));
    EXPECT_EQ(seen, expected);
}

TEST_F(Frames, ListenerMayRemoveItselfAndOthers)
{
    Listener first, second;
    // The listener removes itself while it runs and then still reads its captured name. 40
    // characters are too many for the usual in-place string buffer, so they lie on the heap, and
    // releasing the callback too early would matter.
    first = events.Listen("event", [&, name = std::string(40, 'x')] {
        first.reset();
        second.reset();
        log.push_back(name.substr(0, 1));
    });
    second = events.Listen("event", [&] { log.push_back("second"); });
    const Listener key = events.ListenForKeyRelease([&](KeyCode code) { log.push_back(std::to_string(int(code))); });

    events.Dispatch("other");
    events.Dispatch("event");
    events.Dispatch("event");
    events.DispatchKeyRelease(KeyCode::BACK);
    EXPECT_THAT(log, ElementsAre("x", "6"));
}

TEST(Application, LanguageFollowsTheStartOfTheTag)
{
    const Testing::TestEngine engine;
    // Just the start counts, and case matters: zh-TW gives 2 whatever follows, zh-Hant gives 1
    // like plain zh, and ZH-TW falls back to 0, as does a tag too short to match.
    const std::pair<std::string, int> cases[] = {
        {"zh-TW", 2}, {"zh_TW_#Hant", 2}, {"zh-Hant", 1}, {"zh", 1},    {"th_TH", 21}, {"vi", 22}, {"id", 23},
        {"km", 24},   {"tl", 25},         {"ms-MY", 26},  {"en_US", 0}, {"ZH-TW", 0},  {"z", 0},   {"", 0},
    };
    for (const auto& [tag, number] : cases)
    {
        Application::SetLanguageTagSource([&] { return tag; });
        EXPECT_EQ(static_cast<int>(Application::Current().GetCurrentLanguage()), number) << tag;
    }
}

TEST(Application, IsCurrentWhileItLives)
{
    auto application = std::make_unique<Application>();
    application->SetWindowSize(800, 600);
    EXPECT_EQ(Application::Current().GetWindowSize(), (Size{800, 600}));
    application.reset();
    EXPECT_EQ(Application::Current().GetWindowSize(), Size());
}

// The test below holds this as a singleton and then exits, so that its destructor asks for the
// client and the frame loop at a very late moment.
struct LateUser
{
    ~LateUser()
    {
        HttpClient::Shared().SetConnectTimeout(1s);
        HttpClient::DestroyShared();
        FrameLoop::Instance().RunFrame();
    }

    RefCounted target;
};

TEST(EngineDeathTest, ServicesOutliveTheSingletonsAtExit)
{
    // This style starts the test program anew for the child process, instead of running on in a
    // fork of one that may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto exitWhileBusy = [] {
        Scheduler::Instance().Schedule(Tezzo::Singleton<LateUser, 0>::Instance()->target, [](float) {});
        Stage::Instance().RunScene(*Create<Scene>());
        HttpClient::Shared().Send(std::make_shared<HttpRequest>(), nullptr);
        // Exits with a callback scheduled, a scene waiting and a request sent. Code 7 tells an
        // orderly exit from a crash.
        std::exit(7);
    };
    EXPECT_EXIT(exitWhileBusy(), testing::ExitedWithCode(7), "");
}

} // namespace
} // namespace Engine
