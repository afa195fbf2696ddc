#include "GameModels.h"

#include <Vek/RankingModel.h>

using namespace Vek;
using namespace Vek::Testing;
using Sandbox::Bytes;
using Sandbox::Writer;
using testing::_;
using testing::ElementsAre;
using testing::FieldsAre;
using testing::Pair;
using testing::SizeIs;

namespace
{

const Bytes TIME = Unhex("E8 07 05 06 07 08 09");
const Bytes ANNOUNCEMENT = Writer().WideText(u"Cup").WideText(u"begins").Text("").U32(77);
const Bytes RESULT = Writer().WideText(u"Over").WideText(u"x").WideText(u"").WideText(u"z");

Bytes Info(int type)
{
    Writer info = Writer().U8(type).WideText(u"Cup").Raw(TIME + TIME).U32(3).Raw(TIME + TIME);
    return info.U8(1).U32(90).U32(80).U32(70).U32(60);
}

Bytes Score(std::int32_t score, std::u16string_view description)
{
    return Writer().U32(0).U32(score).WideText(description);
}

Bytes Points(int key, std::int32_t score)
{
    return Writer().U32(key).U32(0).Raw(Score(score, u""));
}

Bytes Part(int id, bool isLast, const Bytes& item)
{
    return Writer().U32(id).U8(isLast).U16(1).Raw(item);
}

struct Delegate : Journal, RankingModelCallbacks
{
    void OnRankingResult() override { Note("Result"); }
    void OnMonsterSetting() override { Note("Setting"); }
    void OnMonsterLocation() override { Note("Location"); }
    void OnMonsterLife() override { Note("Life"); }
};

struct Ranking : JoinedGameTest
{
    void SetUp() override
    {
        JoinedGameTest::SetUp();
        model = game->RequireRankingModel();
        model->SetCallBackDelegate(&delegate);
    }

    void Send(std::uint8_t type, const Bytes& content = {}) { Pass(12, type, content); }

    void Apply(std::uint8_t type, const Bytes& content)
    {
        Send(type, content);
        model->CommandProcess();
    }

    std::vector<std::wstring> TakeMessages()
    {
        std::vector<std::wstring> texts;
        while (model->GetRankingMsgSize() > 0)
            texts.push_back(model->GetRankingMsg());
        return texts;
    }

    Delegate delegate;
    std::shared_ptr<RankingModel> model;
};

} // namespace

TEST_F(Ranking, ARoundRunsFromItsAnnouncementToItsResult)
{
    EXPECT_EQ(game->RequireRankingModel(), model);
    Send(1, ANNOUNCEMENT);
    model->RequestCurrentRoundScore();
    const Bytes id = Writer().U32(77);
    EXPECT_THAT(TakeSent(12), ElementsAre(Pair(1, Bytes(4, '\0')), Pair(15, id), Pair(14, id), Pair(2, id)));
    EXPECT_THAT(model->GetWebLink(), testing::StartsWith("http"));

    Send(7, Info(1));
    Send(12);
    Send(2, Score(INT32_MAX, u"lead"));
    Send(3, Score(2, u"win"));
    Send(6, RESULT);
    EXPECT_TRUE(model->IsRankingRunning());
    EXPECT_TRUE(model->HasRanking());
    EXPECT_EQ(delegate.Rest(), "");

    model->CommandProcess();
    EXPECT_EQ(delegate.Rest(), "Result ");
    EXPECT_FALSE(model->HasRanking());
    EXPECT_EQ(model->GetCurrentScore(), INT32_MIN + 1);
    EXPECT_THAT(TakeMessages(), ElementsAre(L"Cup begins", L"lead", L"Over", L"x，z"));
    std::wstring win;
    EXPECT_TRUE(model->PopWinScoreMsg(win));
    EXPECT_EQ(win, L"win");
}

TEST_F(Ranking, TheResultOfTheLastRankingDoesNotEndTheNextOne)
{
    Send(6, RESULT);
    Apply(1, ANNOUNCEMENT);
    EXPECT_TRUE(model->HasRanking());
}

TEST_F(Ranking, TheBestRoundsMakeTheScore)
{
    Apply(11, Writer().U32(3).U16(3).U32(10).U32(5).U32(1));
    Apply(8, Writer().U32(7));
    EXPECT_THAT(model->GetRoundScroeHistory(), ElementsAre(10, 7, 5));
    EXPECT_EQ(model->GetCurrentScore(), 22);

    Apply(11, Writer().U32(-1).U16(1).U32(-4));
    Apply(8, Writer().U32(1));
    EXPECT_THAT(model->GetRoundScroeHistory(), ElementsAre(1, -4));
}

TEST_F(Ranking, TheTypeChoosesTheListedPlayersAndTheRechargeThePercent)
{
    const auto players = [](std::u16string_view name) {
        const Bytes player = Writer().U32(1).WideText(name).U32(2);
        return player + player + player;
    };
    Apply(4, players(u"top"));
    Apply(10, Writer().Raw(players(u"near")).U32(8).U32(0).U32(500).WideText(u""));
    EXPECT_EQ(model->GetPlayerRank(), 8u);
    EXPECT_EQ(model->GetBefoerPlayerScore(), 500);

    std::vector<PlayerInfo> listed;
    for (const int type : {1, 3, 2})
    {
        Send(7, Info(type));
        model->GetTopPlayerInfo(listed);
    }
    ASSERT_THAT(listed, SizeIs(6));
    EXPECT_EQ(listed[2].text + listed[3].text, L"topnear");

    for (const auto& [level, percent] : {std::pair(1u, 100u), {2, 90}, {5, 60}, {6, 100}})
        EXPECT_EQ(model->GetConsumeLevelPercent({.dailyTop = level, .weeklyTop = 3}), percent);
    EXPECT_EQ(RankingModel::GetConsumeLevelPercent({CONSUME_TYPE_WEEKLY, {9, 8, 7, 6}}, {.weeklyTop = 2}, 1), 8u);
}

TEST_F(Ranking, AListReplacesTheOldOneWhenItIsComplete)
{
    const Bytes condition = Writer().U32(1).U32(2).U8(3).WideText(u"c").U32(4);
    Apply(17, Part(1, false, condition));
    EXPECT_THAT(model->GetConditionSet(), SizeIs(0));
    Apply(17, Part(1, true, condition));
    EXPECT_THAT(model->GetConditionSet(), SizeIs(2));
    Send(25, Part(2, true, condition));
    EXPECT_THAT(model->GetConditionSet(), ElementsAre(FieldsAre(1, 2, 3, L"c", 4)));

    Apply(13, Part(1, true, Writer().U32(1).WideText(u"d").U32(2)));
    Apply(14, Part(1, true, Writer().U32(1).WideText(u"a").WideText(u"b")));
    EXPECT_THAT(model->GetRankingInfoDescription(), FieldsAre(SizeIs(1), SizeIs(1)));
    Apply(26, Part(1, true, Writer().U32(1).U32(2).Text("b").WideText(u"w").U32(3).U32(99)));
    EXPECT_THAT(model->GetExAwardSet(), ElementsAre(FieldsAre(1, 2, "b", L"w", 3)));
}

TEST_F(Ranking, AMonsterAppearsIsWoundedAndFalls)
{
    const Bytes attack = Writer().Zeros(12).WideText(u"hit").U32(0).Raw(TIME);
    const auto finalAttack = [](int monster) {
        return Writer().Zeros(8).WideText(u"").U32(monster).Raw(Score(1, u""));
    };
    Send(91, Writer().U32(1).U32(40).U8(2).U32(1000).U32(5).U32(6).U8(7).U32(8));
    Send(95, Writer().Zeros(8).U8(3).Raw(TIME));
    Send(92, Writer().U32(0).U32(40).U32(250));
    Send(94, Part(1, true, attack));
    Send(93, attack);
    Send(97, Points(1, 50));
    Send(99, Points(2, 5));
    Send(97, Points(2, 3));
    Send(98, Points(2, 10));
    Send(96, finalAttack(41));
    Apply(96, finalAttack(40));

    EXPECT_EQ(delegate.Rest(), "Setting Location Life ");
    EXPECT_EQ(model->GetMonsterState(), 3u);
    EXPECT_EQ(model->GetMonsterAppearTime().ToString(), "2024-05-06 07:08:09");
    EXPECT_EQ(model->GetMonsterPlayerScore(), -2);
    EXPECT_EQ(model->GetMonsterPlayerScore(1), 0);
    std::vector<MonsterAttackHistory> history;
    EXPECT_TRUE(model->GetMonsterAttackHistoryList(history));
    EXPECT_THAT(history, SizeIs(2));

    MonsterFinalAttack last;
    MonsterSetting setting;
    EXPECT_FALSE(model->GetMonsterFinalAttack(last, setting));
    EXPECT_TRUE(model->GetMonsterFinalAttack(last, setting));
    EXPECT_THAT(setting, FieldsAre(1, 2, 40, 250, 5, 6, 7, 8));

    Apply(92, Writer().U32(0).U32(41).U32(250));
    EXPECT_THAT(model->GetMonsterSetting(), FieldsAre(0, 0, 0, 0, 0, 0, 0, 0));
}

TEST_F(Ranking, AShortCommandIsLostAndThoseBehindItWait)
{
    Send(7, Info(1).substr(0, 20));
    Send(9, Writer().U32(5).U32(6));
    Send(2, Score(9, u""));

    EXPECT_THROW(model->CommandProcess(), Tezzo::Exception);
    EXPECT_EQ(model->GetRankingType(), 0u);
    EXPECT_EQ(model->GetTurnIndex(), 0u);
    model->CommandProcess();
    EXPECT_EQ(model->GetCurrentScore(), 9);
}

TEST_F(Ranking, NothingIsSentAfterLeavingOrWithoutTheSessionOrTheGame)
{
    int toSender = 0;
    model->SetRankingCmdSender([&](const Command&) { ++toSender; });
    TakeSent(12);
    Leave();
    model->RequestStart();
    EXPECT_THAT(TakeSent(12), SizeIs(0));

    game.reset();
    model->RequestStart();
    session.reset();
    model->RequestStart();
    EXPECT_EQ(toSender, 0);
}

TEST(RankingModel, WithoutAGameRequestsGoToTheSenderAndMessagesAreBounded)
{
    RankingModel model;
    std::vector<int> sent;
    model.SetRankingCmdSender([&](const Command& command) {
        sent.push_back(command.GetType());
        throw std::runtime_error("Full");
    });
    model.OnCommand(Received(1, ANNOUNCEMENT));
    EXPECT_THAT(sent, ElementsAre(15, 14));

    for (int i = 0; i < 21; ++i)
        model.OnReceiveRankingMessage(std::to_wstring(i));
    EXPECT_EQ(model.GetRankingMsgSize(), 21u);
    EXPECT_EQ(model.GetRankingMsg(), L"0");
}

TEST(RankingRecords, FieldsFollowTheStreamsOrder)
{
    const Bytes qualifications = Writer().U32(1).U32(2).WideText(u"3").U32(5).WideText(u"6").U32(4);
    EXPECT_THAT(Received(0, qualifications).ReadContent<QualificationsData>(), FieldsAre(1, 2, L"3", 4, 5, L"6"));

    const Bytes list = Writer().U32(1).WideText(u"n").U32(2).U16(0).U8(2).WideText(u"a").WideText(u"b");
    EXPECT_THAT(Received(0, list).ReadContent<RankingListInfo>(),
                FieldsAre(_, SizeIs(0), true, ElementsAre(L"a", L"b")));
}
