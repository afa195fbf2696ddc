#include "Probe.h"

#include <Kestrin/core/CompMgr.h>
#include <Kestrin/core/TaskQueue.h>

#include <future>

namespace Kestrin::Testing
{
namespace
{

using testing::ElementsAre;
using testing::IsEmpty;

constexpr CompId A{31};
constexpr CompId B{32};
constexpr CompId C{33};

struct Comps : testing::Test, TestFramework
{
    Comps()
    {
        Boot(QUIET_MAIN, std::make_shared<ProbeFactory>());
        manager = Dari::Instance()->GetCompMgr();
    }

    static Lines Frame()
    {
        RunFrames();
        return TakeRecords();
    }

    std::shared_ptr<CompMgr> manager;
};

TEST_F(Comps, EachFrameRunsOneStageInAscendingOrder)
{
    manager->SetIsOnEnter(false);
    manager->AddComp(B);
    manager->AddComp(A);
    EXPECT_THAT(Frame(), ElementsAre("31 start", "31 register", "32 start", "32 register"));
    EXPECT_THAT(Frame(), IsEmpty());
    EXPECT_EQ(FindProbe(A)->ticks, 1);

    manager->SetIsOnEnter(true);
    manager->AddComp(C);
    manager->RemoveComp(B);
    EXPECT_TRUE(manager->IsContain(B));
    EXPECT_THAT(Frame(), ElementsAre("32 stop"));
    EXPECT_THAT(Frame(), ElementsAre("33 start", "33 register"));
    EXPECT_THAT(Frame(), ElementsAre("31 enter", "33 enter"));
    EXPECT_TRUE(manager->IsAllEntered());
}

TEST_F(Comps, ComponentStartsWithALowerOneThatItNeedsAndAfterAHigherOne)
{
    for (const CompId id : {A, B, C})
        manager->AddComp(id);
    FindProbe(A)->isReadyToStart = FindProbe(C)->isReadyToStart = [] { return AreStartedUp({B}); };

    EXPECT_THAT(Frame(), ElementsAre("32 start", "32 register", "33 start", "33 register"));
    EXPECT_THAT(Frame(), ElementsAre("31 start", "31 register"));
}

TEST_F(Comps, StoppedComponentDiesAndItsSuccessorDoesNotRegisterAgain)
{
    manager->AddComp(A);
    RunFrames(2);
    const std::weak_ptr first = FindComp(A);
    manager->RemoveComp(A);
    RunFrames(2);
    EXPECT_TRUE(first.expired());

    TakeRecords();
    manager->AddComp(A);
    EXPECT_THAT(Frame(), ElementsAre("31 start"));
    EXPECT_THAT(Frame(), ElementsAre("31 enter"));
    EXPECT_EQ(FindProbe(A)->ticks, 1);
}

TEST_F(Comps, ComponentStoppedBeforeItEnteredLeavesNothingWaiting)
{
    manager->AddComp(A);
    RunFrames();
    manager->AddComp(B);
    manager->RemoveComp(A);
    manager->RemoveComp(B);
    RunFrames();

    EXPECT_TRUE(manager->IsAllStopped() && manager->IsAllStarted() && manager->IsAllEntered());
    EXPECT_FALSE(manager->IsStartUp(A));
}

TEST_F(Comps, PermanentComponentIsNeitherStoppedNorStartedAgain)
{
    manager->AddComp(ProbeFactory::PERMANENT);
    RunFrames(2);
    TakeRecords();

    manager->RemoveComp(ProbeFactory::PERMANENT);
    manager->AddComp(ProbeFactory::PERMANENT);
    EXPECT_THAT(Frame(), IsEmpty());
}

TEST_F(Comps, ComponentMayWaitForAThreadThatLooksForAnother)
{
    manager->AddComp(A);
    FindProbe(A)->isReadyToStart = [] {
        return std::async(std::launch::async, [] { return FindComp<TaskQueue>() != nullptr; }).get();
    };
    EXPECT_THAT(Frame(), ElementsAre("31 start", "31 register"));
}

TEST(CompFactory, PlatformsComponentGoesBeforeTheBuiltInOne)
{
    struct Platform : CompFactory
    {
        CompResult CreateCompById(CompId id) override
        {
            return {id == CompId::FILE_MANAGER ? std::make_shared<Probe>(id) : nullptr, CompKind::SCENE};
        }
    } factory;

    const CompResult own = factory.GetCompById(CompId::FILE_MANAGER);
    EXPECT_TRUE(std::dynamic_pointer_cast<Probe>(own.comp));
    EXPECT_EQ(own.kind, CompKind::SCENE);
    EXPECT_EQ(factory.GetCompById(CompId::TASK_QUEUE).kind, CompKind::PERMANENT);

    const CompResult none = factory.GetCompById(CompId{20});
    EXPECT_FALSE(none.comp);
    EXPECT_EQ(none.kind, CompKind::OTHER);
}

} // namespace
} // namespace Kestrin::Testing
