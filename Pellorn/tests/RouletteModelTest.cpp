#include "GameModels.h"

#include <Vek/RouletteModel.h>

using namespace Vek;
using namespace Vek::Testing;
using Sandbox::Bytes;
using Sandbox::Writer;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

namespace
{

struct Controller : Journal, RouletteController
{
    void OnRouletteEvent(std::int32_t event) override { Note(std::to_string(event)); }
};

struct Roulette : JoinedGameTest
{
    void SetUp() override
    {
        JoinedGameTest::SetUp();
        model = game->RequireRouletteModel();
        model->SetController(controller);
    }

    void Send(char type, const Bytes& content = {}) { Pass(11, type, content); }

    std::shared_ptr<Controller> controller = std::make_shared<Controller>();
    std::shared_ptr<RouletteModel> model;
};

} // namespace

TEST_F(Roulette, EachReplyIsStoredAndRaisesItsEvent)
{
    const Bytes prize = Writer().U32(1).U32(2).WideText(u"a").WideText(u"b").Zeros(20).U8(2).U32(11);
    EXPECT_FALSE(model->IsRouletteScoreValid());
    Send('A', Writer().U32(1).U32(2).U32(3).Zeros(4 * 18));
    Send('B', Writer().U32(4).U32(5).U16(2).Raw(prize + prize + prize));
    Send('C', Writer().U32(6).U32(7));
    Send('E', Unhex("01 00 00 80"));
    Send('F', Unhex("34 12"));
    Send('G', Unhex("05 00"));
    Send('_', "anything");
    EXPECT_EQ(controller->Rest(), "1 2 3 5 6 7 8 ");

    EXPECT_TRUE(model->IsRouletteScoreValid());
    const auto data = model->GetData();
    EXPECT_EQ(data.beginInfo.prizes.size(), 2u);
    EXPECT_EQ(data.beginInfo.prize.last, 11u);
    EXPECT_EQ(data.nextRoundInfo.second, 7u);
    EXPECT_EQ(data.nextRoundValue, 0x80000001);
    EXPECT_EQ(data.doubleValue, 4660);
    EXPECT_EQ(data.gotCoinsValue, 5);

    Send('D');
    EXPECT_EQ(model->GetData().doubleValue + model->GetData().gotCoinsValue, 0);
    EXPECT_EQ(controller->Rest(), "");
}

TEST_F(Roulette, ShortAndUnknownRepliesChangeNothing)
{
    Send('A', Writer().U32(1).U32(2).U32(3));
    Send('F', "x");
    Send('H');
    Send('_');
    EXPECT_EQ(controller->Rest(), "8 ");
    EXPECT_FALSE(model->IsRouletteScoreValid());
    EXPECT_EQ(model->GetData().playerInfo.points[3].kind, 16u);
}

TEST_F(Roulette, TheControllerMayBeReplacedWhileEventsArrive)
{
    const std::jthread replacer([&](std::stop_token stop) {
        while (!stop.stop_requested())
            model->SetController(std::make_shared<Controller>());
    });
    for (int i = 0; i < 20; ++i)
        Send('_');
}

TEST_F(Roulette, RequestsAreSentEvenAfterLeavingButNotWithoutTheSession)
{
    model->RequestRouletteInfo();
    Leave();
    model->SendGotCoinsAck();
    EXPECT_THAT(TakeSent(11), ElementsAre(Pair('A', ""), Pair('G', "")));

    session.reset();
    model->RequestLeave();
    EXPECT_THAT(TakeSentWithoutTheSession(11), IsEmpty());
}
