#include "Bytes.h"
#include "Session.h"

#include "../UserClient/UserClient.h"

#include <Tezzo/Testing/ThrowsTezzo.h>

using namespace Vek;
using namespace Vek::Testing;
using namespace Sandbox;
using namespace Tezzo::Testing;

namespace
{

struct DispatchTest : SessionTest
{
    void SetUp() override { LogIn(); }

    UserClient& Session() { return dynamic_cast<UserClient&>(*session); }
};

/// The socket thread reads as many frames in a pass as have come, up to a thousand.
struct ManyFramesAPassTest : DispatchTest
{
    ManyFramesAPassTest() { ReceiveLimit().SetUintValue("NumReceivePackets", 1000); }
    ~ManyFramesAPassTest() override { ReceiveLimit().SetUintValue("NumReceivePackets", 1); }

    static ConfigSection ReceiveLimit() { return Configuration::GetSection("BaseTransceiver"); }
};

/// The socket thread's passes as on a device: 20 ms apart, one counted frame each.
struct DevicePassesTest : DispatchTest
{
    void SetUp() override
    {
        Configuration::GetSection("UserClient").SetUintValue("SocketPollingInterval", 20);
        DispatchTest::SetUp();
    }
};

/// A part of a theme list, whose themes are named from `first` on, each with a description of `descriptionLength`
/// characters.
Frame ThemePart(bool isLast, std::uint16_t count, int first = 0, std::size_t descriptionLength = 0)
{
    constexpr std::uint8_t THEME_LIST = 17;
    Writer part = Writer().U32(0).U8(isLast).U16(count);
    for (int theme = first; theme < first + count; ++theme)
        part.Text(std::to_string(theme))
            .WideText(u"")
            .WideText(std::u16string(descriptionLength, u'd'))
            .U32(0)
            .U32(0)
            .U32(0)
            .U32(0)
            .U8(0)
            .Text("");
    return {THEME_LIST, part};
}

Frame Json(std::uint8_t type, const std::string& text)
{
    return {type, Writer().Text(text)};
}

} // namespace

TEST_F(DispatchTest, RepliesReachTheirCallbacks)
{
    const std::pair<Frame, const char*> cases[] = {
        {{30}, "Themes"},
        {{200, "hello"}, "Command(200,hello)"},
        {{33, Writer().U8(1).U8(2).Text("refused")}, nullptr},
        {{35, Writer().U8(0).U8(2).Text("http://a")}, "Page(http://a,2,1)"},
        {{31, Writer().Text("g").U8(7).Text("")}, nullptr},
        {{31, Writer().Text("g").U8(0).Text("abc")}, "Stats(0,3)"},
        {{31, Writer().Text("g").U8(2).Text("abc")}, "Stats(3,0)"},
        {Channel::ServicePass(5).Wrap({0, Writer().U16(2).U8(7).U8(5).U16(0).U8(99)}), "Event(7)"},
    };
    for (const auto& [frame, callback] : cases)
    {
        base.Push(frame);
        if (callback)
        {
            EXPECT_EQ(app.Next(), callback);
        }
    }
}

TEST_F(DispatchTest, AShortRecordClosesTheConnection)
{
    base.Push({20, "abc"});
    EXPECT_EQ(app.Next(), "Disconnected");
}

TEST_F(DispatchTest, UserInfoKeepsEveryMemberThatConverts)
{
    auto text = R"({"profile":{"username":"bob","accountId":"x","magic":5000000000,"nickname":")"
                "\xE6\x97"
                R"("},
        "status":{"monthlyFeedExpires":"2030-01-02 03:04:05","muteDeadline":7},
        "dailyRefill":{"refilledAmount":500,"upperBound":1e30},
        "credit":{"currencies":[{"type":2,"prizeCode":"00060002","amount":9}]}})" +
                std::string(2200, ' ');
    base.Push(Json(38, text.substr(0, 2554)));
    ASSERT_EQ(app.Next(), "UserInfo");

    const auto profile = session->GetUserProfile();
    EXPECT_EQ(std::tie(profile.username, profile.accountId, profile.magic, profile.nickname, profile.gender),
              std::tuple("bob", 0, 5000000000, L"", 70));
    EXPECT_EQ(session->GetUserStatus().monthlyFeedExpires.ToString(), "2030-01-02 03:04:05");
    EXPECT_EQ(session->GetUserStatus().muteDeadline.ToString(), "1400-01-01 00:00:00");
    EXPECT_EQ(session->GetUserCurrenciesCredit().Find("00060002").amount, 9);
    EXPECT_THAT([&] { session->GetMoney(CURRENCY_GOLD_COINS); }, ThrowsTezzo("Invalid argument"));

    DailyRefillResult refill;
    EXPECT_TRUE(session->TakeDailyRefillResult(refill));
    EXPECT_FALSE(session->TakeDailyRefillResult(refill));
    EXPECT_EQ(refill.refilledAmount, 500);
}

TEST_F(DispatchTest, OnlySoundAmountsChangeABalance)
{
    base.Push(Json(43, R"([{"type":2,"amount":1},{"type":2,"amo)"));
    base.Push(Json(43, R"([{"type":2,"amount":"many"},7,{"type":"x","amount":3},{"type":9,"amount":4}])"));
    base.Push({24, Writer().U16(1).U32(9).WideText(u"Gems").Text("00060009").U64(50).F64(0.5)});
    const auto time = Writer().U16(2030).U8(1).U8(2).U8(3).U8(4).U8(5);
    base.Push(
        {32, Writer().U8(2).U32(1).U32(2).U32(3).U8(0).Raw(Bytes(time)).U8(200).U8(1).Raw(Bytes(time)).U32(8).U32(9)});
    Settle();

    const auto credit = session->GetUserCurrenciesCredit();
    EXPECT_EQ(credit.currencies.size(), 3u);
    EXPECT_EQ(session->GetMoney(CURRENCY_CHIPS), 10'000'000);
    EXPECT_EQ(credit.Find("00060009").amount, 4);
    EXPECT_EQ(credit.Find("00060009").rate, 0.5);
    EXPECT_EQ(session->GetUserStatus().vipLevel, 200);
    EXPECT_EQ(session->GetContestRecharge().weeklyTop, 9u);
}

TEST_F(DispatchTest, AGameIsJoinedPlayedAndLeft)
{
    const auto game = session->CreateGameClient(&first);
    game->SendCommand(Received(1, "early"), false);
    game->Join("Dice", {COUNTRY_TW, 1, 82});
    ASSERT_EQ(first.Next(), "Joined");
    EXPECT_EQ(Hex(Await(base, 18)), "04 00 44 69 63 65 01 01 52 00 00 00");
    EXPECT_EQ(game->GetGameId(), 2);
    EXPECT_EQ(game->GetThemeTitle(), L"Dice Table");
    EXPECT_EQ(game->GetParent(), session);

    EXPECT_THAT([&] { game->SendCommand(Received(2, std::string(2049, 'x')), false); },
                ThrowsTezzo("Invalid operation"));
    Session().SendCommandToGame(0, Received(2, std::string(2050, 'x')));
    game->SendCommand(Received(3, "a"), false);
    game->SendCommand(Received(20, "b"), true);
    EXPECT_EQ(first.Next(), "Command(3,a)");
    EXPECT_EQ(first.Next(), "Pass(20,\x14"
                            "b)"); // The game answers with the kind before what it got.

    game->Leave();
    EXPECT_EQ(first.Next(), "Left");
    EXPECT_EQ(Hex(Await(base, 19)), "00 00 00 00 3E");
    EXPECT_EQ(game->GetLeaveReason(), 0);
    EXPECT_THAT([&] { game->Join("Dice", {}); }, ThrowsTezzo("Invalid operation"));
}

TEST_F(ManyFramesAPassTest, AStreamOfGameCommandsArrivesInOrderEachWithItsOwnContent)
{
    const TraceCapture trace;
    const auto game = Join(first);

    Bytes stream;
    std::string expected;
    for (int i = 0; i < 500; ++i)
    {
        const std::string text = std::to_string(i);
        const bool isPass = i % 7 == 0;
        stream += Encode((isPass ? Channel::GamePass(0) : Channel::Game(0)).Wrap({5, text}));
        expected += (isPass ? "Pass(5," : "Command(5,") + text + ") ";
    }
    stream += Encode(Channel::Game(9).Wrap({5, "lost"}));
    stream += Encode({20, Writer().U32(0)});
    base.PushBytes(stream);
    Settle();

    EXPECT_EQ(first.Rest(), expected + "Left ");
    EXPECT_TRUE(trace.Contains("WARNING: OnGameCommand - Game client not found\n  gameIndex: 9\n"));
}

TEST_F(DevicePassesTest, AFloodOfADroppedListsPartsDoesNotHoldBackTheNextAnswer)
{
    constexpr std::uint16_t THEMES_PER_PART = 80;
    const TraceCapture trace;
    Bytes flood;
    for (int first = 0; first <= static_cast<int>(SequenceBounds::MAX_ITEMS); first += THEMES_PER_PART)
        flood += Encode(ThemePart(false, THEMES_PER_PART, first));
    for (int part = 0; part < 2000; ++part)
        flood += Encode(ThemePart(false, 1, 0, 900));
    flood += Encode(ThemePart(true, 0));
    base.PushBytes(flood);

    session->FindThemes("Lobby");
    EXPECT_EQ(app.Next(), "Themes:Echo:Dice");
    EXPECT_EQ(trace.Count("The list is too long; it is dropped"), 1u);

    // Each time the reading falls behind is told once, and with its count once it has caught up. The socket may run
    // dry now and then while the Base sends.
    const std::size_t episodes = trace.Count("No empty receive buffer");
    EXPECT_GE(episodes, 1u);
    EXPECT_LT(episodes, 10u);
    EXPECT_EQ(trace.Count("ReceivePacket()-> The receive buffers were full for "), episodes);
}

TEST_F(DispatchTest, OnlyAnAmountThatIsOwnedAndFitsIsExchanged)
{
    const auto game = Join(first);
    game->ExchangeCurrency(CURRENCY_CHIPS, CURRENCY_GOLD_COINS, 5);
    EXPECT_EQ(first.Next(), "Exchanged(5)");
    EXPECT_EQ(Hex(Await(base, 23)), "02 00 00 00 07 00 00 00 05 00 00 00 11 27 00 00");
    EXPECT_THAT([&] { game->ExchangeCurrency(CURRENCY_GOLD_COINS, CURRENCY_CHIPS, 6); },
                ThrowsTezzo("Check failed \"amount <= m_userClient->GetMoney( source )\""));

    base.Push(Json(43, R"([{"type":2,"amount":4294967301}])"));
    Settle();
    EXPECT_THAT([&] { game->ExchangeCurrencyAll(CURRENCY_CHIPS, CURRENCY_GOLD_COINS); },
                ThrowsTezzo("Invalid argument"));
    EXPECT_THAT([&] { game->ExchangeCurrency(CURRENCY_CHIPS, CURRENCY_GOLD_COINS, -1); },
                ThrowsTezzo("Invalid argument"));
}

TEST_F(DispatchTest, EveryWayOutOfAGameTellsItsReasonOnce)
{
    const std::pair<Frame, int> cases[] = {
        {Channel::GamePass(0).Wrap({1, "\x09"}), 9},
        {{34, Writer().U32(0).U8(44)}, 44},
        {{20, Writer().U32(0)}, 3},
        {{22}, 4},
    };
    for (const auto& [frame, reason] : cases)
    {
        if (reason != 9)
            base.Once(18, Reply(Lobby::JoinAnswer(0, 0, {1, "Echo", u""})));
        const auto game = Join(first);
        base.Push(frame);
        EXPECT_EQ(first.Next(), "Left");
        EXPECT_EQ(game->GetLeaveReason(), reason);

        base.Push(frame);
        Settle();
        EXPECT_EQ(first.Rest(), "");
    }
}

TEST_F(DispatchTest, NoGameClientIsLeftWaitingOrOnAnothersIndex)
{
    base.Once(18, Reply(Lobby::JoinAnswer(0, 8, {1, "Echo", u""})));
    const auto misplaced = session->CreateGameClient(&first);
    misplaced->Join("Echo", {});
    EXPECT_EQ(first.Next(), "JoinFailed");
    EXPECT_EQ(misplaced->GetJoinResult(), 255);

    const auto displaced = Join(first);
    base.Once(18, Reply(Lobby::JoinAnswer(0, 0, {2, "Dice", u""})));
    const auto leaving = Join(second, "Dice");
    EXPECT_EQ(first.Rest(), "Left ");

    base.On(19, StaySilent());
    leaving->Leave();
    session->Disconnect();
    EXPECT_EQ(second.Rest(), "Left ");
    EXPECT_EQ(leaving->GetLeaveReason(), 7);
}

TEST_F(DispatchTest, AMalformedPassCommandCostsOnlyItself)
{
    first.onNote = [](const std::string&) { throw 1; };
    const auto game = Join(first);
    Session().SetPassCommandHandlers(5, [&](const Command& nested) { second.OnCommand(nested); });

    base.Push(Channel::GamePass(0).Wrap({1}));
    base.Push(Channel::GamePass(9).Wrap({5}));
    base.Push(Channel::GamePass(0).Wrap({5, Writer().Command({6, "in"})}));
    EXPECT_EQ(second.Next(), "Command(6,in)");
    EXPECT_TRUE(game->IsJoined());

    game->DetachCallbacks();
    first.Rest();
    base.Push({22});
    Settle();
    EXPECT_TRUE(game->IsLeft());
    EXPECT_EQ(first.Rest(), "");
}

TEST_F(DispatchTest, AChannelSendsWhileAvailableAndGivesEachHandlerTheWholeCommand)
{
    auto& finance = platform.Behind(Channel::Service(5));
    const auto channel = session->CreateServiceClient(SERVICE_FINANCE);
    EXPECT_EQ(session->CreateServiceClient(SERVICE_FINANCE), channel);

    for (const std::string key : {"b", "a"})
        channel->AddCommandHandler(key, [=, this](const Command& command) {
            channel->RemoveCommandHandler(key);
            first.Note(key + command.ReadContent<std::string>());
        });
    EXPECT_THAT([&] { channel->AddCommandHandler("a", {}); }, ThrowsTezzo("Duplicate keyName"));
    channel->SetChangeStateHandler([&](ServiceUserState state) { second.Note(std::to_string(state)); });

    base.Push(Channel::Service(5).Wrap({1, Writer().Text("!")}));
    base.Push(Lobby::ServiceState(5, 2));
    base.Push(Lobby::ServiceState(5, 0));
    Settle();
    EXPECT_EQ(first.Rest() + second.Rest(), "a! b! 0 ");

    channel->SendCommand(Received(7, "dropped"));
    base.Push(Lobby::ServiceState(5, 1));
    EXPECT_EQ(second.Next(), "1");
    channel->SendCommand(Received(7, "sent"));
    EXPECT_EQ(Await(finance, 7), "sent");
}

TEST_F(DispatchTest, AHookMayKeepAServiceCommandFromTheChannel)
{
    struct Hook : ServiceCommandHook
    {
        bool OnServiceCommand(ServiceType, const Command& command) override { return command.GetType() == 1; }
    } hook;
    Session().AttachServiceCommandHook(&hook);
    session->CreateServiceClient(ServiceType(9))->AddCommandHandler("a", [&](const Command& command) {
        first.OnCommand(command);
    });

    base.Push(Channel::Service(9).Wrap({1}));
    base.Push(Channel::Service(9).Wrap({2}));
    EXPECT_EQ(first.Next(), "Command(2,)");
    Session().DetachServiceCommandHook();
}
