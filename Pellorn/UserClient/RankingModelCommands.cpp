/*
 * Applies the commands a ranking receives to the model's state. `OnCommand` handles an
 * announcement and a few state commands at once and queues the others, each with the announcement
 * count of that moment. `CommandProcess` later empties the queue: it applies each command under
 * `m_mutex`, then tells the delegate with the lock released. Lists that arrive in parts gather in
 * receivers and replace the old list once complete. Texts for the player go into bounded message
 * queues on the way.
 */
#include <Vek/RankingModel.h>

#include "RankingCommandTypes.h"

#include <Tezzo/Trace.h>

#include <numeric>
#include <span>

namespace Vek
{
namespace
{

constexpr std::size_t MAX_MESSAGES = 21;

/// Scores wrap at 32 bits.
std::int32_t AddScores(std::int64_t a, std::int64_t b)
{
    // The sum is made in 64 bits and then cut to 32, so there is no signed overflow: 2147483647 +
    // 1 gives -2147483648.
    return static_cast<std::int32_t>(a + b);
}

/// The record stays as it was when the command is short.
template <class T>
void Replace(T& record, const Command& command)
{
    record = command.ReadContent<T>();
}

// Until `Receive` reports the last part, `list` keeps its old items, so a reader never sees half a
// list.
template <class Item, class Extra>
void Gather(std::vector<Item>& list, SequenceReceiver<Item, Extra>& receiver, const Command& part)
{
    if (receiver.Receive(part))
        list = receiver.TakeItems();
}

std::wstring JoinLines(const ResultInfo& result)
{
    // The first line is taken even when it is empty; later empty ones are skipped along with their
    // separator. Lines "a", "" and "c" give "a，c".
    std::wstring text = result.lines[0];
    for (const auto& line : std::span(result.lines).subspan(1))
        if (!line.empty())
            text += L'，' + line;
    return text;
}

} // namespace

void RankingModel::OnCommand(const Command& command)
{
    Tezzo::Trace::WriteInfo("RankingModel::OnCommand Cmd : %d", command.GetType());
    // Goes first and without the lock, because `OnAnnouncement` must send its requests after
    // letting go of `m_mutex`, and a lock held here would still cover them.
    if (command.GetType() == G2U_RANKING_ANNOUNCEMENT)
        return OnAnnouncement(command);

    const std::lock_guard lock(m_mutex);
    switch (command.GetType())
    {
    case G2U_RANKING_INFO:
        return Replace(m_info, command);
    case G2U_RANKING_RUNNING:
        return Set(m_isRankingRunning, true);
    // Feeds the same receiver and list as G2U_RANKING_CONDITIONS, which waits in the queue;
    // `m_mutex` is held on both paths.
    case G2U_RANKING_CONDITIONS_AT_ONCE:
        return Gather(m_conditions, m_conditionReceiver, command);
    default:
        // The count taken here lets `ApplyResult` tell whether a newer announcement came in while
        // the command waited.
        return m_commands.PushBack({command, m_announcementCount});
    }
}

void RankingModel::OnAnnouncement(const Command& command)
{
    std::unique_lock lock(m_mutex);
    // Both reads come before the flag and the count change, so a command too short for the
    // announcement does not start a ranking.
    Replace(m_announcement, command);
    // The local copy is for the requests below: once the lock is released, another announcement
    // may change `m_rankingId`.
    const auto rankingId = m_rankingId = command.ReadContent<std::uint32_t>();
    m_hasRanking = true;
    ++m_announcementCount;
    OnReceiveRankingMessage(Tezzo::Swprintf(L"%s %s", m_announcement.name, m_announcement.beginMessage));
    lock.unlock();

    SendRankingCommand(Command(U2G_RANKING_QUALIFICATIONS, rankingId));
    SendRankingCommand(Command(U2G_RANKING_AWARD_DESCRIPTIONS, rankingId));
}

void RankingModel::CommandProcess()
{
    // A command is out of the queue before it is applied. If applying it throws, the exception
    // leaves the loop, the delegate is not told, and the commands behind it wait for the next
    // call.
    for (QueuedCommand queued; m_commands.TryPopFront(queued);)
    {
        {
            const std::lock_guard lock(m_mutex);
            Apply(queued);
        }
        // Called outside the lock, so that a slow delegate does not hold up other threads that
        // need `m_mutex`.
        TellDelegate(queued.command.GetType());
    }
}

void RankingModel::Apply(const QueuedCommand& queued)
{
    const Command& command = queued.command;
    switch (command.GetType())
    {
    case G2U_RANKING_SCORE:
        Replace(m_lastScore, command);
        // This command carries the whole score and overwrites the current one, whereas
        // G2U_RANKING_WIN_SCORE carries an amount to add.
        m_currentScore = m_lastScore.score;
        return OnReceiveRankingMessage(m_lastScore.description);
    case G2U_RANKING_WIN_SCORE:
        Replace(m_lastScore, command);
        return OnReceiveWinScore(m_lastScore);
    case G2U_RANKING_TOP_PLAYERS:
        return Replace(m_topPlayers, command);
    case G2U_RANKING_RESULT:
        return ApplyResult(queued);
    case G2U_RANKING_ROUND_END:
        return AddHistory(command.ReadContent<RankingRoundInfo>());
    case G2U_RANKING_ROUND_SCORE:
        return Replace(m_round, command);
    case G2U_RANKING_PLAYER_RANK:
        return Replace(m_playerRank, command);
    case G2U_RANKING_ROUND_HISTORY:
        return Replace(m_history, command);
    case G2U_RANKING_CONDITION_DESCRIPTIONS:
        return Gather(m_description.conditions, m_conditionDescriptionReceiver, command);
    case G2U_RANKING_AWARD_DESCRIPTIONS:
        return Gather(m_description.awards, m_awardDescriptionReceiver, command);
    case G2U_RANKING_QUALIFICATIONS:
        return Replace(m_qualifications, command);
    case G2U_RANKING_CONDITIONS:
        return Gather(m_conditions, m_conditionReceiver, command);
    case G2U_RANKING_PLAYER_RANK_ORDER:
        return Replace(m_playerRankOrder, command);
    case G2U_RANKING_RANK_ORDER_GROUP:
        return Replace(m_rankOrderGroup, command);
    case G2U_RANKING_EX_AWARDS:
        return Gather(m_exAwards, m_exAwardReceiver, command);
    default:
        return ApplyMonsterCommand(command);
    }
}

void RankingModel::ApplyMonsterCommand(const Command& command)
{
    switch (command.GetType())
    {
    case G2U_MONSTER_SETTING:
    {
        const auto setting = command.ReadContent<MonsterSetting>();
        // A repeated setting overwrites the one held for that monster, its life included.
        m_monsterSettings[setting.monsterId] = setting;
        return;
    }
    case G2U_MONSTER_LIFE:
        return ApplyMonsterLife(command.ReadContent<MonsterLife>());
    case G2U_MONSTER_ATTACK:
        // Adds one attack to the list; G2U_MONSTER_ATTACK_HISTORY replaces the whole list instead.
        return m_attackHistory.push_back(command.ReadContent<MonsterAttackHistory>());
    case G2U_MONSTER_ATTACK_HISTORY:
        return Gather(m_attackHistory, m_attackHistoryReceiver, command);
    case G2U_MONSTER_LOCATION:
        return Replace(m_monsterLocation, command);
    case G2U_MONSTER_FINAL_ATTACK:
        return m_finalAttacks.PushBack(command.ReadContent<MonsterFinalAttack>());
    case G2U_MONSTER_ADD_POINTS:
        return ChangeAttackScore(command.ReadContent<MonsterAttackPoint>(), +1);
    case G2U_MONSTER_SUBTRACT_POINTS:
        return ChangeAttackScore(command.ReadContent<MonsterAttackPoint>(), -1);
    case G2U_MONSTER_SET_POINTS:
    {
        const auto point = command.ReadContent<MonsterAttackPoint>();
        // The one command that creates an entry. Adding and subtracting need an entry to be there
        // already.
        m_attackPoints[point.key] = point;
        return;
    }
    case G2U_MONSTER_SCORE:
        command.ReadContent<NewScoreWithDescription>();
        return;
    case G2U_MONSTER_TOP_PLAYERS:
        command.ReadContent<MonsterTopPlayer>();
        return;
    default:
        // Types in IGNORED_RANKING_REPLIES are expected and dropped silently; only the others are
        // logged.
        if (std::ranges::count(IGNORED_RANKING_REPLIES, command.GetType()) == 0)
            Tezzo::Trace::WriteInfo(" UnProcess Ranking Cmd : %d", command.GetType());
    }
}

void RankingModel::ApplyResult(const QueuedCommand& queued)
{
    // An announcement overtakes the queue, so this may be the result of the ranking before it.
    if (queued.announcementCount == m_announcementCount)
        m_hasRanking = false;

    Replace(m_result, queued.command);
    OnReceiveRankingMessage(Tezzo::Swprintf(L"%s", m_result.title));
    OnReceiveRankingMessage(JoinLines(m_result));
}

void RankingModel::ApplyMonsterLife(const MonsterLife& life)
{
    // An unknown monster gets a blank setting, without this life.
    if (const auto [entry, isNew] = m_monsterSettings.try_emplace(life.monsterId); !isNew)
        entry->second.life = life.life;
}

void RankingModel::ChangeAttackScore(const MonsterAttackPoint& point, int sign)
{
    // Points for an unknown key are ignored. The score is widened before it is multiplied, since
    // negating the lowest 32-bit value would overflow.
    if (const auto held = m_attackPoints.find(point.key); held != m_attackPoints.end())
        held->second.attack.score = AddScores(held->second.attack.score, sign * std::int64_t{point.attack.score});
}

void RankingModel::TellDelegate(std::uint8_t type)
{
    // One read of `m_delegate` serves both the null test and the call, so a change in between
    // cannot put a null pointer in the call. The delegate must outlive the call.
    RankingModelCallbacks* const delegate = m_delegate;
    if (!delegate)
        return;

    if (type == G2U_RANKING_RESULT)
        delegate->OnRankingResult();
    else if (type == G2U_MONSTER_SETTING)
        delegate->OnMonsterSetting();
    else if (type == G2U_MONSTER_LOCATION)
        delegate->OnMonsterLocation();
    else if (type == G2U_MONSTER_LIFE)
        delegate->OnMonsterLife();
}

void RankingModel::OnReceiveRankingMessage(const std::wstring& text)
{
    m_rankingMessages.PushBackBounded(text, MAX_MESSAGES);
}

void RankingModel::OnReceiveWinScore(const ScoreWithDescription& win)
{
    const std::lock_guard lock(m_mutex);
    // The amount counts only in a win-score ranking; the description is queued for every type.
    if (m_info.type == RANKING_TYPE_WIN_SCORE)
        m_currentScore = AddScores(m_currentScore, win.score);
    m_winScoreMessages.PushBackBounded(Tezzo::Swprintf(L"%s", win.description), MAX_MESSAGES);
}

void RankingModel::AddHistory(const RankingRoundInfo& round)
{
    // `Apply` already holds `m_mutex` here and in `OnReceiveWinScore`, so the mutex has to allow a
    // second lock by the same thread.
    const std::lock_guard lock(m_mutex);
    auto& [limit, scores] = m_history;
    scores.push_back(round.score);
    std::ranges::sort(scores, SortHistory);
    // A negative limit keeps every score. With a limit of 3, a fourth score makes the one that
    // `SortHistory` puts last drop out, which may be the new one; with 0 the list ends up empty.
    if (limit >= 0 && std::ssize(scores) > limit)
        scores.pop_back();
    // Summed afresh, because the dropped score must no longer count.
    m_currentScore = std::accumulate(scores.begin(), scores.end(), 0, AddScores);
}

} // namespace Vek
