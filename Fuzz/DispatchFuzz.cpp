// What the Base server sends to a session whose game has every model, and whose finance channel both store clients.
// The input is a row of commands: a route, a type, a length and a content each.

#include "Target.h"

#include <Sandbox/Lobby.h>
#include <Tezzo/ExceptionCatcher.h>
#include <Tezzo/ThreadPool/ThreadPool.h>
#include <Vek/AppStoreModel.h>
#include <Vek/BaseProtocol.h>
#include <Vek/BaseTransceiver.h>
#include <Vek/ChatroomModel.h>
#include <Vek/GooglePlayModel.h>
#include <Vek/IChatClient.h>
#include <Vek/IGameClient.h>
#include <Vek/IUserClient.h>
#include <Vek/RankingModel.h>
#include <Vek/RouletteModel.h>

#include <thread>

namespace
{

using namespace Vek;
using Sandbox::Channel;
using Sandbox::Frame;

/// Puts a command into the envelopes that take it to one of its readers.
Frame Route(std::uint8_t route, const Frame& command)
{
    const auto toModel = [&](PassCommandKind kind) {
        return Channel::GamePass(0).Wrap({kind, Sandbox::Writer().Command(command)});
    };
    const Frame routes[] = {
        command,
        Channel::GamePass(0).Wrap(command),
        toModel(PASS_COMMAND_CHATROOM),
        toModel(PASS_COMMAND_ROULETTE),
        toModel(G2U_PASS_COMMAND_RANKING),
        Channel::Service(SERVICE_MESSAGE).Wrap(command),
        Channel::Service(SERVICE_ADMIN).Wrap(command),
        Channel::Service(SERVICE_FINANCE).Wrap(command),
    };
    return routes[route % std::size(routes)];
}

/// A session without sockets: commands go straight to its dispatch.
class Session
{
public:
    Session()
    {
        m_game->Join("Echo", {});
        Receive(Sandbox::Lobby::JoinAnswer(0, 0, {10001, "Echo", u""}));
        m_game->RequireChatClient()->EnableChatroom();
        m_game->RequireChatroomModel()->EnableChatroom();
        m_game->RequireRouletteModel();
        m_game->RequireRankingModel();
        m_session->RequireGooglePlayModel();
        m_appStore->Start(m_session.get(), {});
    }

    ~Session()
    {
        m_appStore->Stop();
        m_session->ReleaseAllServiceClients();
    }

    void Receive(const Frame& frame)
    {
        // The transceiver guards this call too, and closes the connection when it throws.
        const std::vector<std::uint8_t> payload(frame.payload.begin(), frame.payload.end());
        Tezzo::RunGuarded(&IBaseTransceiverOwner::OnCommand, dynamic_cast<IBaseTransceiverOwner&>(*m_session),
                          frame.type, payload.data(), static_cast<std::uint16_t>(payload.size()));

        while (dynamic_cast<Tezzo::ThreadPool::Schedulable&>(*m_session).GetNumTotalWorks() > 0)
            std::this_thread::yield();
    }

    /// What an app does with the models in each frame.
    void Look() const
    {
        const auto ranking = m_game->RequireRankingModel();
        Tezzo::RunGuarded(&RankingModel::CommandProcess, *ranking); // It throws for a malformed command.
        ranking->GetMonsterPlayerScore();
        ranking->GetConsumeLevelPercent(m_session->GetContestRecharge());
        m_game->RequireRouletteModel()->IsRouletteScoreValid();

        ProductGroups groups;
        m_session->RequireGooglePlayModel()->GetProductGroup(groups);
        m_appStore->GetProductGroup(groups);
    }

private:
    const std::shared_ptr<IUserClient> m_session = IUserClient::Create(nullptr, true);
    const std::shared_ptr<IGameClient> m_game = m_session->CreateGameClient(nullptr);
    const std::shared_ptr<AppStoreModel> m_appStore = std::make_shared<AppStoreModel>();
};

struct Dispatch
{
    Dispatch() { Tezzo::ThreadPool::Startup(2); }
    ~Dispatch() { Tezzo::ThreadPool::Shutdown(); }

    void Take(std::string_view input)
    {
        Session session;
        while (!input.empty())
        {
            const auto route = Fuzz::TakeByte(input);
            session.Receive(Route(route, {Fuzz::TakeByte(input), Sandbox::Bytes(Fuzz::TakePiece(input))}));
            session.Look();
        }
    }
};

} // namespace

Fuzz::Target Fuzz::MakeTarget()
{
    return WithFixture<Dispatch>();
}
