// What the Base server sends to a logged-in session, whose callbacks hand it on to scripts: through the network
// component, a game joined by the game component and one that has every model, the service component's handlers for
// each service, and the script receivers of each kind. The input is a row of commands: a route, a type, a length and a
// content each.

#include "Target.h"

#include <Kestrin/Testing/TestLogin.h>
#include <Kestrin/net/FindSession.h>
#include <Tezzo/ExceptionCatcher.h>
#include <Tezzo/Testing/WaitUntil.h>
#include <Vek/AppStoreModel.h>
#include <Vek/BaseProtocol.h>
#include <Vek/BaseTransceiver.h>
#include <Vek/ChatroomModel.h>
#include <Vek/GooglePlayModel.h>
#include <Vek/IChatClient.h>
#include <Vek/IGameClient.h>
#include <Vek/IServiceClient.h>
#include <Vek/RankingModel.h>
#include <Vek/RouletteModel.h>

namespace
{

using namespace Vek;
using Sandbox::Channel;
using Sandbox::Frame;

/// The games that the lobby gives, in the order in which they are joined.
constexpr std::uint32_t SCRIPT_GAME = 0;
constexpr std::uint32_t MODEL_GAME = 1;

/// A service that the platform does not have.
constexpr std::uint32_t UNKNOWN_SERVICE = 3;

/// After so many inputs the session starts afresh, so that nothing that inputs leave behind grows for long.
constexpr int INPUTS_PER_SESSION = 2000;

/// Puts a command into the envelopes that take it to one of its readers. The route's high bit picks the game.
Frame Route(std::uint8_t route, const Frame& command)
{
    const std::uint32_t game = route & 0x80 ? MODEL_GAME : SCRIPT_GAME;
    const auto toModel = [&](PassCommandKind kind) {
        return Channel::GamePass(game).Wrap({kind, Sandbox::Writer().Command(command)});
    };
    const auto toSession = [&](PassCommandKind kind) { return Channel::GamePass(game).Wrap({kind, command.payload}); };
    const Frame routes[] = {
        command,
        Channel::GamePass(game).Wrap(command),
        toModel(PASS_COMMAND_CHATROOM),
        toModel(PASS_COMMAND_ROULETTE),
        toModel(G2U_PASS_COMMAND_RANKING),
        Channel::Service(SERVICE_MESSAGE).Wrap(command),
        Channel::Service(SERVICE_ADMIN).Wrap(command),
        Channel::Service(SERVICE_FINANCE).Wrap(command),
        Channel::Game(game).Wrap(command),
        toSession(PASS_COMMAND_SERVICE_EVENTS),
        toSession(PASS_COMMAND_EXPEL),
        Channel::Service(UNKNOWN_SERVICE).Wrap(command),
        Channel::ServicePass(SERVICE_MESSAGE).Wrap(command),
        Channel::ServicePass(SERVICE_FINANCE).Wrap(command),
    };
    return routes[(route & 0x7F) % std::size(routes)];
}

/// Each script receiver records what reaches it. Commands of 64 to 95 go to observers, of 96 to 127 to sequences,
/// the others to the plain tables.
constexpr char LISTEN[] = R"(
    function Observe(receivers)
        for type = 64, 95 do receivers:AddCallbackForLuaObserver(type, Recorder()) end
        for type = 96, 127 do receivers:AddCallbackForLuaSequenceJsonCommand(type, Recorder()) end
    end
    function ListenToAll()
        game, services = Kestrin.GetGameComp(), Kestrin.GetServiceComp()
        game:ClearCallback()
        game:RegisterCallback(Recorder())
        game:RegisterOnPassCommandCallback(1, Recorder())
        Observe(game)
        for _, type in ipairs {1, 2, 3, 5} do
            services:RemoveServiceClient(type)
            Observe(services:CreateServiceClient(type, 'Fuzz', Recorder()))
        end
    end)";

struct Dispatch : Kestrin::Testing::TestLogin
{
    Dispatch()
    {
        BootOnline();
        EnterScene(1, {Kestrin::CompId::GAME, Kestrin::CompId::SERVICE});
        RunScript(LISTEN);
        Start();
    }

    ~Dispatch() { Stop(); }

    void Take(std::string_view input)
    {
        if (++m_inputs % INPUTS_PER_SESSION == 0 || !IsPlaying())
            Stop(), Start();
        RunScript("ListenToAll()");
        const auto appStore = std::make_shared<AppStoreModel>();
        appStore->Start(m_session.get(), {});

        int count = 0;
        for (; !input.empty(); ++count)
        {
            const auto route = Fuzz::TakeByte(input);
            Receive(Route(route, {Fuzz::TakeByte(input), Sandbox::Bytes(Fuzz::TakePiece(input))}));
            Look(*appStore);
        }
        Flush();
        RunFrames(count / DELIVERIES_PER_FRAME + 2);
        appStore->Stop();
        TakeRecords();
        TakeScriptErrors();
        // What scripts let go of lies in memory that the leak check does not search.
        RunScript("collectgarbage()");
    }

private:
    /// What each receiver of scripts hands on in a frame.
    static constexpr int DELIVERIES_PER_FRAME = 5;

    void Start()
    {
        LogIn();
        RunScript("ListenToAll(); game:Join('Echo', {m_contry = 1, m_phase = 2, m_number = 3})");
        if (!RunUntilScript("#records > 0 and game:GetThemeId() ~= 0"))
            throw std::runtime_error("The script's game is not joined");
        TakeRecords();

        m_session = Kestrin::FindSession();
        m_game = m_session->CreateGameClient(nullptr);
        m_game->Join("Echo", {});
        if (!Tezzo::Testing::WaitUntil([&] { return m_game->IsJoined(); }))
            throw std::runtime_error("The models' game is not joined");
        TEZZO_CHECK(m_game->GetGameIndex() == MODEL_GAME);
        m_game->RequireChatClient()->EnableChatroom();
        m_game->RequireChatroomModel()->EnableChatroom();
        m_game->RequireRouletteModel();
        m_game->RequireRankingModel();
        m_session->RequireGooglePlayModel();

        m_flush = m_session->CreateServiceClient(SERVICE_FINANCE);
        m_flush->AddCommandHandler("Flush", [seen = m_seen](const Command& command) {
            if (command.GetBytes() == FLUSH_MARK)
                *seen = true;
        });
    }

    void Stop()
    {
        m_flush->RemoveCommandHandler("Flush");
        m_flush = nullptr;
        m_game->Leave();
        m_game = nullptr;
        m_session = nullptr;
        LogOut();
        EnterScene(1, {Kestrin::CompId::GAME, Kestrin::CompId::SERVICE});
        TakeRecords();
        TakeScriptErrors();
    }

    bool IsPlaying() const
    {
        return Kestrin::FindSession() == m_session && m_session->IsConnected() && m_game->IsJoined() &&
               Eval<int>("game:GetThemeId()") != 0;
    }

    /// As the session's socket thread would, which reads nothing meanwhile: the servers have nothing more to say.
    void Receive(const Frame& frame) const
    {
        // The transceiver guards this call too, and closes the connection when it throws.
        const std::vector<std::uint8_t> payload(frame.payload.begin(), frame.payload.end());
        Tezzo::RunGuarded(&IBaseTransceiverOwner::OnCommand, dynamic_cast<IBaseTransceiverOwner&>(*m_session),
                          frame.type, payload.data(), static_cast<std::uint16_t>(payload.size()));
    }

    /// Returns when the session's worker has handed on all that came before.
    void Flush() const
    {
        *m_seen = false;
        Receive(Channel::Service(SERVICE_FINANCE).Wrap({1, Sandbox::Bytes(FLUSH_MARK)}));
        if (!Tezzo::Testing::WaitUntil([&] { return m_seen->load(); }))
            throw std::runtime_error("The session's worker does not catch up");
    }

    /// What an app does with the models in each frame.
    void Look(AppStoreModel& appStore) const
    {
        const auto ranking = m_game->RequireRankingModel();
        Tezzo::RunGuarded(&RankingModel::CommandProcess, *ranking); // It throws for a malformed command.
        ranking->GetMonsterPlayerScore();
        ranking->GetConsumeLevelPercent(m_session->GetContestRecharge());
        m_game->RequireRouletteModel()->IsRouletteScoreValid();

        ProductGroups groups;
        m_session->RequireGooglePlayModel()->GetProductGroup(groups);
        appStore.GetProductGroup(groups);
    }

    static constexpr std::string_view FLUSH_MARK = "flush: all before has been handed on";

    int m_inputs = 0;
    std::shared_ptr<IUserClient> m_session;
    std::shared_ptr<IGameClient> m_game;
    std::shared_ptr<IServiceClientForUser> m_flush;
    const std::shared_ptr<std::atomic<bool>> m_seen = std::make_shared<std::atomic<bool>>();
};

} // namespace

Fuzz::Target Fuzz::MakeTarget()
{
    return WithFixture<Dispatch>();
}
