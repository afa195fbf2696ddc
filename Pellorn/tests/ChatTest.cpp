/*
 * Drives the chat client and the chatroom model of a joined game against a sandboxed server, with
 * a fake clock that starts at noon. A test pushes commands in or calls a send method, then
 * compares the commands that went out and the texts that wait in the queues. `TakeTexts` and
 * `TakeSentToService` empty what they read, so a later check sees just what has happened since.
 */
#include "GameModels.h"

#include <Vek/ChatroomModel.h>
#include <Vek/IChatClient.h>
#include <Vek/MasterDataInfo.h>

using namespace std::chrono_literals;
using namespace Vek;
using namespace Vek::Testing;
using Sandbox::Bytes;
using Sandbox::Channel;
using Sandbox::Writer;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;
using testing::SizeIs;
using Tezzo::Testing::FakeClock;

namespace
{

constexpr std::uint32_t THEME = 10001;
constexpr std::uint8_t ROOM = 10;
const Color RED(0xFFFF0000);

// Builds message content, both as expected output and as input. The type is 0 for chat, 1 for a
// whisper and 4 for a guild channel; in an outgoing whisper `name` is the recipient. The default
// colour equals `RED`.
Bytes Message(std::u16string_view name, int type, std::u16string_view text, std::uint32_t theme = THEME,
              std::uint32_t color = 0xFFFF0000)
{
    return Writer().U32(0).WideText(name).U32(color).U8(9).U16(type).WideText(text).U32(theme).U8(2);
}

std::vector<std::wstring> TakeTexts(IChatClient& client)
{
    std::vector<std::wstring> texts;
    // The push is the loop's step, which runs after the body, so it takes the text that
    // `GetChatMessage` has just filled in.
    for (ThemeChat message; client.GetChatSize() > 0; texts.push_back(message.text))
        client.GetChatMessage(message);
    return texts;
}

std::vector<std::wstring> TakeTexts(ChatroomModel& room)
{
    std::vector<std::wstring> texts;
    ChannelId channel;
    for (ThemeChat message; room.GetIfHasMessage(message, channel);)
        texts.push_back(message.text);
    return texts;
}

/// A base, so that the clock is set before the session starts and outlives it.
struct AtNoon
{
    AtNoon() { clock.SetLocal(2024y / 5 / 6, 12h); }

    FakeClock clock;
};

struct Chat : AtNoon, JoinedGameTest
{
    void SetUp() override
    {
        JoinedGameTest::SetUp();
        client = game->RequireChatClient();
        room = game->RequireChatroomModel();
        // A disabled queue drops what it is given, so both are enabled before a test begins.
        client->EnableChatroom();
        room->EnableChatroom();
    }

    void FromService(std::uint32_t service, std::uint8_t type, const Bytes& content = {})
    {
        base.Push(Channel::Service(service).Wrap({type, content}));
        Settle();
    }

    Sent TakeSentToService()
    {
        // Flushed first, so that a check for no commands does not pass merely because it looks too
        // early.
        Flush();
        Sent sent;
        for (const auto& command : messageService.GetFrames())
            sent.emplace_back(command.type, command.payload);
        messageService.ClearFrames();
        return sent;
    }

    Sandbox::Dispatcher& messageService = platform.Behind(Channel::Service(1));
    std::shared_ptr<IChatClient> client;
    std::shared_ptr<ChatroomModel> room;
};

} // namespace

TEST_F(Chat, TheClientSendsMessagesAndWhispersWithinItsLimits)
{
    client->SendChatMessage(RED, 9, L"你好");
    client->SendChatWhisper(9, L"psst", L"bob");
    EXPECT_THAT(TakeSentToService(), ElementsAre(Pair(6, Message(u"Player 1001", 0, u"你好")),
                                                 Pair(7, Message(u"bob", 1, u"psst", THEME, 0xFF5B5BFD))));

    // Both sit on the limit: 254 characters of text and 15 of name pass, one more of either is
    // refused below. With a 32-bit `wchar_t` the emoji would be 508 UTF-16 units, so characters
    // are counted, not units.
    client->SendChatMessage(RED, 9, std::wstring(254, L'😀'));
    client->SendChatWhisper(9, L"x", std::wstring(15, 'n'));
    EXPECT_THAT(TakeSentToService(), SizeIs(2));

    client->SendChatMessage(RED, 9, std::wstring(255, 'x'));
    client->SendChatWhisper(9, L"x", std::wstring(16, 'n'));
    // State 0 for service 1 stops sending. The one notice at the end belongs to this; the overlong
    // text and name were dropped without any.
    base.Push(Sandbox::Lobby::ServiceState(1, 0));
    Settle();
    client->SendChatMessage(RED, 9, L"anyone?");
    EXPECT_THAT(TakeSentToService(), IsEmpty());
    EXPECT_THAT(TakeTexts(*client), ElementsAre(L"目前訊息伺服器未開啟，請稍後嘗試。"));
}

TEST_F(Chat, TheClientRefusesOneOfItsLastThreeTextsForThirtySeconds)
{
    // The fourth text is still among the last three and is refused. After "d" these are b, c and
    // d, so the final "a" goes: five sent, one notice.
    for (const auto* text : {L"a", L"b", L"c", L"a", L"d", L"a"})
        client->SendChatMessage(RED, 9, text);
    EXPECT_THAT(TakeSentToService(), SizeIs(5));
    EXPECT_THAT(TakeTexts(*client), ElementsAre(L"請勿重覆發言。"));

    // At exactly thirty seconds the text is still refused.
    clock.SetLocal(2024y / 5 / 6, 12h + 30s);
    client->SendChatMessage(RED, 9, L"a");
    EXPECT_THAT(TakeSentToService(), IsEmpty());
    clock.Advance(1s);
    client->SendChatMessage(RED, 9, L"a");
    EXPECT_THAT(TakeSentToService(), SizeIs(1));
}

TEST_F(Chat, AMuteHoldsUntilItsTimeOrAnUnmute)
{
    FromService(1, 1, Writer().U32(0));
    FromService(1, 0x83, Writer().U32(THEME).U32(999));
    FromService(2, 0, Writer().WideText(u"GM"));
    EXPECT_THAT(TakeTexts(*client), IsEmpty());

    // 2500 milliseconds count as 2 whole seconds: the notice names 12:00:02, a whisper at exactly
    // that time is refused, and one a millisecond later goes. By the same rule the 999 above came
    // to 0 and left no notice.
    FromService(1, 0x83, Writer().U32(THEME).U32(2500));
    clock.Advance(2000ms);
    client->SendChatWhisper(0, L"early", L"bob");
    clock.Advance(1ms);
    client->SendChatWhisper(0, L"free", L"bob");
    EXPECT_THAT(TakeSentToService(), SizeIs(1));
    const auto tooFast = L"因為您快速發言而被禁言，解除時間為 2024-05-06 12:00:02";
    EXPECT_THAT(TakeTexts(*client), ElementsAre(tooFast, tooFast));

    // The clock stands just past 12:00:02, so 60 seconds end at 12:01:02. A refused text does not
    // count as a repeat: the same "early" goes after the unmute.
    FromService(1, 1, Writer().U32(60));
    client->SendChatMessage(RED, 0, L"early");
    FromService(2, 1);
    client->SendChatMessage(RED, 0, L"early");
    EXPECT_THAT(TakeSentToService(), SizeIs(1));
    const auto muted = L"您已經被禁言，解除時間為 2024/05/06 12:01:02";
    EXPECT_THAT(TakeTexts(*client), ElementsAre(muted, muted, L"禁言期限已到，解除禁言。"));
}

TEST_F(Chat, TheServiceReachesTheAddressedClientAndItsChannel)
{
    const auto other = Join(second, "Dice")->RequireChatClient();
    other->EnableChatroom();
    std::atomic<int> heard = 0;
    // This handler hears the six commands, even those that the chat clients drop. The counter is
    // atomic because the handler may run on another thread than the test.
    session->CreateServiceClient(SERVICE_MESSAGE)->AddCommandHandler("test", [&](const Command&) { ++heard; });

    FromService(1, 0x81, "short");
    FromService(1, 0x81, Message(u"bob", 0, u"chat"));
    FromService(1, 0x81, Message(u"bob", 1, u"wrong type"));
    // The theme in the message picks the receiver: 20001 is the second game, so the first client
    // does not get this whisper.
    FromService(1, 0x82, Message(u"bob", 1, u"whisper", 20001));
    FromService(1, 0x84, Writer().U32(THEME).U32(1).WideText(u"bob"));
    FromService(1, 0x84, Writer().U32(THEME).U32(4).WideText(u"bob"));

    EXPECT_THAT(TakeTexts(*client), ElementsAre(L"chat", L"使用者 bob 不在線上"));
    EXPECT_THAT(TakeTexts(*other), ElementsAre(L"whisper"));
    EXPECT_EQ(heard, 6);
}

TEST_F(Chat, AnnouncementsReachOnlyTheGamesTheyAddress)
{
    const auto other = Join(second, "Dice")->RequireChatClient();
    other->EnableChatroom();
    const auto announce = [&](int service, int scope, std::uint32_t parameter, std::u16string_view text) {
        base.Push({29, Writer().U8(service).WideText(u"GM").U8(scope).U32(parameter).WideText(text).U32(5).U8(1)});
    };
    const auto proclaim = [&](int scope, std::uint32_t parameter, std::u16string_view text) {
        base.Push({36, Writer().WideText(text).U32(5).U8(scope).U32(parameter).U8(1)});
    };

    announce(2, 1, 0, u"all");
    announce(5, 2, 2, u"game 2");
    announce(5, 3, THEME, u"theme 1");
    announce(5, 4, THEME, u"nobody");
    proclaim(0, 20001, u"theme 2");
    // The low 16 bits of 0x10001 are 1, and the text reaches game 1.
    proclaim(1, 0x10001, u"game 1");
    proclaim(2, 1, u"nobody");
    Settle();

    ThemeChat message;
    other->GetChatMessage(message);
    // `FieldsAre` matches by position and count, so a field added to `ThemeChat` needs a place
    // here too.
    EXPECT_THAT(message, testing::FieldsAre(0, L"GM", testing::Field(&Color::value, 5), 0, 3, L"all", 0xFFFFFFFF, 1));
    EXPECT_THAT(TakeTexts(*other), ElementsAre(L"game 2", L"theme 2"));
    EXPECT_THAT(TakeTexts(*client), ElementsAre(L"all", L"theme 1", L"game 1"));
    EXPECT_THAT(TakeTexts(*room), ElementsAre(L"all", L"theme 1", L"game 1"));
}

TEST_F(Chat, QueuesKeepTheLastThirtyAndOnlyWhileEnabled)
{
    const auto add = [&] {
        for (int i = 0; i < 200; ++i)
        {
            const ThemeChat message{.text = std::to_wstring(i)};
            client->AddChatMessage(message);
            room->OnReceiveChatMessage(message);
        }
    };
    {
        // The threads join at the end of this block. Whichever adds last to a queue adds its 199
        // last, so the final text is known although the 400 additions interleave.
        const std::jthread threads[] = {std::jthread(add), std::jthread(add)};
    }
    for (const auto& texts : {TakeTexts(*client), TakeTexts(*room)})
    {
        ASSERT_THAT(texts, SizeIs(30));
        EXPECT_EQ(texts.back(), L"199");
    }

    client->DisableChatroom();
    room->DisableChatroom();
    add();
    EXPECT_EQ(client->GetChatSize(), 0u);
    EXPECT_THAT(TakeTexts(*room), IsEmpty());
}

TEST_F(Chat, TheRoomRefusesWhatIsEmptyLongRepeatedFastOrMuted)
{
    room->SendChatMessage(RED, 9, L"hi");
    room->SendWhisperMessage(9, std::wstring(63, 'x'), L"bob");
    EXPECT_THAT(TakeSent(ROOM), ElementsAre(Pair(0, Message(u"Player 1001", 0, u"hi")),
                                            Pair(1, Message(u"bob", 1, std::u16string(63, 'x'), THEME, 0xFF5B5BFD))));

    // Empty text is refused without a notice, 64 characters with one; 63 is the longest that
    // passes.
    room->SendChatMessage(RED, 9, L"");
    room->SendChatMessage(RED, 9, std::wstring(64, 'x'));
    // The limit still holds at exactly 3000 milliseconds, so "new" is refused. A repeat of "hi" is
    // refused 5000 milliseconds after the first and goes one millisecond later.
    Pass(ROOM, 2, Writer().U32(THEME).U32(3000));
    clock.Advance(3000ms);
    room->SendChatMessage(RED, 9, L"new");
    clock.Advance(2000ms);
    room->SendChatMessage(RED, 9, L"hi");
    EXPECT_THAT(TakeSent(ROOM), IsEmpty());
    EXPECT_THAT(TakeTexts(*room), ElementsAre(L"您的發言過長，請減少發言字數。", L"請勿快速發言。", L"請勿快速發言。",
                                              L"請勿重複發言。"));

    clock.Advance(1ms);
    room->SendChatMessage(RED, 9, L"hi");
    base.Push({38, Writer().Text(R"({"status":{"isMute":true,"muteDeadline":"2024-06-01 08:00:00"}})")});
    // Waiting for this event makes sure that the mute has arrived before the next text is tried.
    ASSERT_EQ(app.Next(), "UserInfo");
    room->SendChatMessage(RED, 9, L"muted");
    EXPECT_THAT(TakeSent(ROOM), SizeIs(1));
    EXPECT_THAT(TakeTexts(*room), ElementsAre(L"您目前為被禁言狀態，解除時間為 2024-06-01 08:00:00"));
}

TEST_F(Chat, TheRoomDropsItsOwnRejectedAndBrokenMessages)
{
    struct Friends : FriendModel
    {
        bool IsFriend(const std::wstring&) override { return false; }
        bool IsRejector(const std::wstring& name) override { return name == L"troll"; }
    };
    room->SetFriendModel(std::make_shared<Friends>());

    // The own name, a rejected name, a name of 76 characters and content cut short are dropped
    // without a notice; a name of 75 characters is kept.
    Pass(ROOM, 0, Message(u"Player 1001", 0, u"mine"));
    Pass(ROOM, 0, Message(u"troll", 0, u"rejected"));
    Pass(ROOM, 0, Message(std::u16string(76, 'n'), 0, u"long name"));
    Pass(ROOM, 0, "short");
    Pass(ROOM, 1, Message(std::u16string(75, 'n'), 1, u"kept"));
    Pass(ROOM, 3, Writer().U32(THEME).U32(3).WideText(u"bob"));
    Pass(ROOM, 3, Writer().U32(THEME).U32(9).WideText(u"bob"));
    EXPECT_THAT(TakeTexts(*room), ElementsAre(L"kept", L"與 bob 在同一桌內，無法傳送訊息。", L"您的訊息無法送出。"));
}

TEST_F(Chat, GuildChannelsAreSubscribedOnceAndUnsubscribedOnDisabling)
{
    const ChannelId low{ChannelType(2), 5};
    const ChannelId high{ChannelType(1), 9};
    const Bytes lowBytes = Writer().U8(2).U32(5);
    const Bytes highBytes = Writer().U8(1).U32(9);

    // Not subscribed yet, so neither the text nor the unsubscription is sent.
    room->PublishChannel(low, RED, 9, L"too early", L"me");
    room->UnsubscribeChannel(low);
    for (const auto& channel : {high, low, low})
        room->SubscribeChannel(channel);
    room->PublishChannel(low, RED, 9, L"hello", L"me");
    EXPECT_THAT(TakeSent(ROOM),
                ElementsAre(Pair(3, highBytes), Pair(3, lowBytes), Pair(2, lowBytes + Message(u"me", 4, u"hello"))));

    Pass(ROOM, 4, highBytes + Message(u"bob", 4, u"welcome"));
    ThemeChat message;
    ChannelId channel;
    ASSERT_TRUE(room->GetIfHasMessage(message, channel));
    EXPECT_EQ(channel, high);

    room->DisableChatroom();
    // `low` goes first, although it was subscribed last and has the greater type.
    EXPECT_THAT(TakeSent(ROOM), ElementsAre(Pair(4, lowBytes), Pair(4, highBytes)));
}

TEST_F(Chat, NothingIsSentAfterLeavingOrWithoutTheSession)
{
    // Leaves a subscription open, so that leaving is tried with one still to drop.
    room->SubscribeChannel({});
    TakeSent(ROOM);
    Leave();
    room->SendChatMessage(RED, 9, L"left");
    EXPECT_THAT(TakeSent(ROOM), IsEmpty());
    messageService.ClearFrames();

    // The client and the room outlive the session here, and sending must then do nothing rather
    // than fail.
    session.reset();
    client->SendChatMessage(RED, 9, L"gone");
    room->SendChatMessage(RED, 9, L"gone");
    EXPECT_THAT(TakeSentWithoutTheSession(ROOM), IsEmpty());
    EXPECT_THAT(messageService.GetFrames(), IsEmpty());
    EXPECT_TRUE(room->IsMessageSentByMe(L""));
    game.reset();
    room.reset();
}

TEST(MasterDataInfo, ABurstOfFifteenWhispersIsLoudForAMinute)
{
    FakeClock clock;
    MasterDataInfo info;
    for (int i = 0; i < 15; ++i)
    {
        // The check before the fifteenth count still gives false. Loudness holds at exactly 60
        // seconds and ends a millisecond later.
        EXPECT_FALSE(info.IsLoud());
        info.GetCounter().Count();
    }
    EXPECT_TRUE(info.IsLoud());
    clock.Advance(60s);
    EXPECT_TRUE(info.IsLoud());
    clock.Advance(1ms);
    EXPECT_FALSE(info.IsLoud());
}
