/*
 * Sends the user's ranking requests and answers queries about the ranking's state. Requests go
 * through `SendRankingCommand`, which picks the way out: the game's link or the model's own
 * sender. The queries hand out copies, so a caller keeps no reference into state that later
 * commands change.
 */
#include <Vek/RankingModel.h>

#include "RankingCommandTypes.h"

#include <BuildSettings.h>
#include <Tezzo/ExceptionCatcher.h>
#include <Tezzo/Trace.h>
#include <Vek/BaseProtocol.h>

namespace Vek
{

void RankingModel::RequestStart()
{
    SendRankingCommand(Command(U2G_RANKING_START, Get(m_rankingId)));
}

void RankingModel::RequestCurrentRoundScore()
{
    SendRankingCommand(Command(U2G_RANKING_CURRENT_ROUND_SCORE, Get(m_rankingId)));
}

void RankingModel::RequestCurrentOrderScore()
{
    SendRankingCommand(Command(U2G_RANKING_CURRENT_ORDER_SCORE, Get(m_rankingId)));
}

/// The sender serves a model made without a game; one made for a game sends nothing once the session or the game is
/// gone.
void RankingModel::SendRankingCommand(const Command& command)
{
    // With no live link, `IsLinked` tells a model whose game is gone from one made without a game,
    // and only the latter may use the sender. `RunGuarded` turns a sender that throws into a log
    // line, so a request does not fail in the caller's hands.
    if (m_link.IsAlive())
    {
        if (m_link.IsLeft())
            Tezzo::Trace::WriteInfo("RankingCmdSender gameClient left!! Cmd : %d", command.GetType());
        else
            m_link.SendPassCommand(G2U_PASS_COMMAND_RANKING, command);
    }
    else if (const auto sender = Get(m_sender); sender && !m_link.IsLinked() && !Tezzo::RunGuarded(sender, command))
        Tezzo::Trace::WriteInfo("RankingCmdSender Fail!! Cmd : %d", command.GetType());
}

std::string RankingModel::GetWebLink() const
{
    // An announcement without a link of its own falls back to the one in the build settings.
    const auto link = Get(m_announcement.webLink);
    return link.empty() ? BuildSettings::RANKING_WEB_LINK : link;
}

std::wstring RankingModel::GetRankingMsg()
{
    std::wstring text;
    GetRankingMsg(text);
    return text;
}

// Appends to `players` and does not clear it first. The ranking's type picks the source list; for
// a type other than these two, nothing is added.
void RankingModel::GetTopPlayerInfo(std::vector<PlayerInfo>& players) const
{
    const std::lock_guard lock(m_mutex);
    if (m_info.type == RANKING_TYPE_WIN_SCORE)
        std::ranges::copy(m_topPlayers.players, std::back_inserter(players));
    else if (m_info.type == RANKING_TYPE_ROUNDS)
        std::ranges::copy(m_playerRank.players, std::back_inserter(players));
}

std::uint32_t RankingModel::GetConsumeLevelPercent(const ContestRecharge& recharge) const
{
    return GetConsumeLevelPercent(Get(m_info.consumeSetting), recharge, 0);
}

std::uint32_t RankingModel::GetConsumeLevelPercent(const ConsumeScoreSetting& setting, const ContestRecharge& recharge,
                                                   std::uint32_t offset)
{
    // Only daily and weekly settings scale by level; with another type the points count in full.
    if (setting.type != CONSUME_TYPE_DAILY && setting.type != CONSUME_TYPE_WEEKLY)
        return ConsumeScoreSetting::FULL_PERCENT;

    const std::uint32_t level = (setting.type == CONSUME_TYPE_DAILY ? recharge.dailyTop : recharge.weeklyTop) + offset;
    // The table starts at FIRST_LEVEL, which gives index 0. A level one below it wraps to
    // 4294967295, so the single size test sends levels on both sides of the table to FULL_PERCENT.
    const std::uint32_t index = level - ConsumeScoreSetting::FIRST_LEVEL;
    return index < std::size(setting.percents) ? setting.percents[index] : ConsumeScoreSetting::FULL_PERCENT;
}

bool RankingModel::GetMonsterAttackHistoryList(std::vector<MonsterAttackHistory>& history) const
{
    history = Get(m_attackHistory);
    return !history.empty();
}

bool RankingModel::GetMonsterFinalAttack(MonsterFinalAttack& attack, MonsterSetting& setting)
{
    // One lock covers the lookup and the copy, so the setting cannot change between `contains` and
    // `at`. `setting` is written only when the result is true.
    const std::lock_guard lock(m_mutex);
    if (!m_finalAttacks.TryPopFront(attack) || !m_monsterSettings.contains(attack.monsterId))
        return false;
    setting = m_monsterSettings.at(attack.monsterId);
    return true;
}

std::int32_t RankingModel::GetMonsterPlayerScore(std::int32_t key) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_attackPoints.find(key);
    // An unknown key reads as 0, the same as a player whose score is 0.
    return found != m_attackPoints.end() ? found->second.attack.score : 0;
}

} // namespace Vek
