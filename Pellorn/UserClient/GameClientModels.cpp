// The models that a game client builds on demand.

#include "ChatClient.h"
#include "GameClient.h"

#include <Vek/ChatroomModel.h>
#include <Vek/RankingModel.h>
#include <Vek/RouletteModel.h>

namespace Vek
{

// Tests and fills the slot under one lock, so threads that ask at once get the same model. The
// link holds weak pointers, so a model does not keep alive the client that owns it.
template <class Model>
bool GameClient::BuildOnce(ModelSlot<Model>& slot)
{
    const auto lock = LockState();
    if (slot.Load())
        return false;
    slot = std::make_shared<Model>(GameLink(m_userClient, weak_from_this()));
    return true;
}

std::shared_ptr<IChatClient> GameClient::RequireChatClient()
{
    BuildOnce(m_chatClient);
    return GetChatClient();
}

std::shared_ptr<ChatroomModel> GameClient::RequireChatroomModel()
{
    BuildOnce(m_chatroomModel);
    return GetChatroomModel();
}

std::shared_ptr<RouletteModel> GameClient::RequireRouletteModel()
{
    BuildOnce(m_rouletteModel);
    return GetRouletteModel();
}

std::shared_ptr<RankingModel> GameClient::RequireRankingModel()
{
    // Only the call that built the model requests the start; later calls just return it.
    if (BuildOnce(m_rankingModel))
        GetRankingModel()->RequestStart();
    return GetRankingModel();
}

std::shared_ptr<IChatClient> GameClient::GetChatClient() const
{
    // Converting to the interface needs the complete ChatClient, which the header only declares.
    return GetChatClientImpl();
}

} // namespace Vek
