#include <Kestrin/net/GameComp.h>

#include <Kestrin/core/Script.h>

namespace Kestrin
{
namespace
{

LuaRef ToTable(const Vek::ExchangeReply& reply)
{
    return LuaRef::NewTable(Engine::LuaState())
        .Set("result", int{reply.result})
        .Set("appDefinedReason", static_cast<std::int32_t>(reply.appDefinedReason))
        .Set("source", reply.source)
        .Set("target", reply.target)
        .Set("sourceAmount", reply.sourceAmount)
        .Set("targetAmount", reply.targetAmount)
        .Set("themeId", static_cast<std::int32_t>(reply.themeId));
}

} // namespace

bool GameComp::IsReadyToStart()
{
    return AreStartedUp({CompId::NET});
}

bool GameComp::IsReadyToStop()
{
    const auto& leaving = m_games.LeaveToStop();
    return !leaving || (leaving->IsLeft() && !m_isJoined);
}

void GameComp::OnStop()
{
    m_games.Detach();
    m_deliveries.Clear();
}

void GameComp::Process(float /*seconds*/)
{
    m_games.EndOverdueLeaves();
    m_deliveries.RunBatch([](const auto& deliver) { deliver(); });
}

void GameComp::RegisterCallback(const LuaRef& table)
{
    m_callbacks = table.IsTable() ? table : LuaRef();
    m_processor.RegisterCallback(table);
}

void GameComp::ClearCallback()
{
    m_callbacks = {};
    m_processor.ClearCallback();
}

void GameComp::Join(const std::string& themeName, const LuaRef& release)
{
    RequireTable(release, 2, "Join");
    // Each game's server numbers its own texts: a game joined while none is in play starts them afresh.
    const bool isInPlay = m_games.Ask(&Vek::IGameClient::IsJoined, false) || m_games.IsLeaving();
    const auto game = m_games.Begin(themeName);
    if (!game)
        return;
    if (!isInPlay)
        m_processor.ForgetTexts();
    game->Join(themeName, {release.Get<Vek::CountryId>("m_contry"), release.Get<std::uint32_t>("m_phase"),
                           release.Get<std::uint32_t>("m_number")});
}

void GameComp::QueueResult(bool isJoined, const char* function, int result)
{
    m_deliveries.Push([=, this] {
        m_isJoined = isJoined;
        CallScriptMethod(m_callbacks, function, result);
    });
}

void GameComp::OnCurrencyExchanged(const Vek::ExchangeReply& reply)
{
    m_deliveries.Push([this, reply] { CallScriptMethod(m_callbacks, "OnCurrencyExchange", ToTable(reply)); });
}

void GameComp::OnCommand(const Vek::Command& command)
{
    m_deliveries.Push([this, copy = command.Clone()] { m_processor.Deliver(copy); });
}

void GameComp::OnPassCommand(const Vek::Command& command)
{
    m_deliveries.Push([this, copy = command.Clone()] { m_processor.HandlePassCommand(copy); });
}

void GameComp::RegisterLua()
{
    auto table = RegisterComp<GameComp>("GameComp", "GetGameComp");
    table.Constructor()
        .Method("RegisterCallback", &GameComp::RegisterCallback)
        .Method("ClearCallback", &GameComp::ClearCallback)
        .Method("Join", &GameComp::Join)
        .Method("Leave", &GameComp::Leave)
        .Method("GetThemeId", &GameComp::GetThemeId)
        .Method("RegisterOnPassCommandCallback",
                [](GameComp& game, std::uint8_t key, const LuaRef& receiver) {
                    game.m_processor.RegisterOnPassCommandCallback(key, receiver);
                })
        .Method("UnregisterOnPassCommandCallback",
                [](GameComp& game, std::uint8_t key) { game.m_processor.UnregisterOnPassCommandCallback(key); })
        .Method("SendCommand",
                [](GameComp& game, const LuaRef& command) {
                    if (game.m_games.Current())
                        game.m_processor.SendCommand(command);
                })
        .Method("PassCommand", [](GameComp& game, const LuaRef& command) {
            if (game.m_games.Current())
                game.m_processor.PassCommand(command);
        });
    CommandProcessor<GameComp>::AddMethods(table, &GameComp::m_processor);
}

} // namespace Kestrin
