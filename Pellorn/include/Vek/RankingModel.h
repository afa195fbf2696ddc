#pragma once

#include <Tezzo/Concurrent/ConcurrentDeque.h>
#include <Vek/GameLink.h>
#include <Vek/MonsterRecords.h>
#include <Vek/SequenceCommand.h>

#include <functional>
#include <map>

namespace Vek
{

/// Called only inside `CommandProcess`, with no lock held.
class RankingModelCallbacks
{
public:
    virtual ~RankingModelCallbacks() = default;

    virtual void OnRankingResult() = 0;
    virtual void OnMonsterSetting() = 0;
    virtual void OnMonsterLocation() = 0;
    virtual void OnMonsterLife() = 0;
};

/// The ranking event and the monster event of one joined game. The session hands it the game's commands on its worker
/// thread. Most of them wait there until the app calls `CommandProcess`, which it does regularly, from one thread.
/// Any thread may call the rest.
class RankingModel
{
public:
    using Sender = std::function<void(const Command&)>;

    /// Without a game, requests go to the sender.
    RankingModel() = default;
    explicit RankingModel(GameLink link) : m_link(std::move(link)) {}

    /// Not owned. Set it on the thread that calls `CommandProcess`.
    void SetCallBackDelegate(RankingModelCallbacks* delegate) { m_delegate = delegate; }
    void SetRankingCmdSender(Sender sender) { Set(m_sender, std::move(sender)); }

    /// A short command throws.
    void OnCommand(const Command& command);

    /// A short command throws and is lost; those behind it wait for the next call.
    void CommandProcess();

    void OnReceiveRankingMessage(const std::wstring& text);
    void OnReceiveWinScore(const ScoreWithDescription& win);
    void AddHistory(const RankingRoundInfo& round);
    static bool SortHistory(std::int32_t a, std::int32_t b) { return a > b; }

    void RequestStart();
    void RequestCurrentRoundScore();
    void RequestCurrentOrderScore();
    void SendRankingCommand(const Command& command);

    bool HasRanking() const { return Get(m_hasRanking); }
    bool IsRankingRunning() const { return Get(m_isRankingRunning); }
    std::wstring GetRankingName() const { return Get(m_announcement.name); }
    std::wstring GetBeginMsg() const { return Get(m_announcement.beginMessage); }

    /// The platform's web site, when the ranking has no link of its own.
    std::string GetWebLink() const;

    /// No command carries one.
    std::wstring GetMsg() const { return {}; }

    std::wstring GetResultInfo() const { return Get(m_result.title); }
    std::wstring GetRankingDesc() const { return Get(m_lastScore.description); }
    std::int32_t GetCurrentScore() const { return Get(m_currentScore); }
    void SetCurrentScore(std::int32_t score) { Set(m_currentScore, score); }

    // Texts to show. Each is taken once, the oldest first.
    std::size_t GetRankingMsgSize() const { return m_rankingMessages.Size(); }
    std::wstring GetRankingMsg();
    bool GetRankingMsg(std::wstring& text) { return m_rankingMessages.TryPopFront(text); }
    bool PopWinScoreMsg(std::wstring& text) { return m_winScoreMessages.TryPopFront(text); }

    /// Appends the three players that the type of the ranking lists, if it lists any.
    void GetTopPlayerInfo(std::vector<PlayerInfo>& players) const;

    RankingType GetRankingType() const { return Get(m_info.type); }
    RankingInfo GetRankingInfo() const { return Get(m_info); }
    ScoreMultipleData GetScoreMultipleData() const { return Get(m_info.scoreMultiple); }
    std::uint32_t GetConsumeLevelPercent(const ContestRecharge& recharge) const;
    static std::uint32_t GetConsumeLevelPercent(const ConsumeScoreSetting& setting, const ContestRecharge& recharge,
                                                std::uint32_t offset);

    std::uint32_t GetPlayerRank() const { return Get(m_playerRank.rank); }
    std::int32_t GetBefoerPlayerScore() const { return Get(m_playerRank.scoreOfPlayerBefore); }
    std::uint32_t GetTurnIndex() const { return Get(m_round.turnIndex); }
    std::uint32_t GetTotalTurn() const { return Get(m_round.totalTurn); }
    std::int32_t GetCurrentRoundScore() const { return Get(m_round.score); }
    std::vector<std::int32_t> GetRoundScroeHistory() const { return Get(m_history.scores); }
    RankingInfoDescription GetRankingInfoDescription() const { return Get(m_description); }
    std::vector<ConditionData> GetConditionSet() const { return Get(m_conditions); }
    std::vector<ExAwardData> GetExAwardSet() const { return Get(m_exAwards); }
    RankOrderInfoGroup GetRankOrderInfoGroup() const { return Get(m_rankOrderGroup); }
    PlayerRankOrder GetPlayerRankOrder() const { return Get(m_playerRankOrder); }

    /// That of the greatest monster id.
    MonsterSetting GetMonsterSetting() const { return GetLast(m_monsterSettings); }

    /// All zero: a monster's life is kept in its setting.
    MonsterLife GetMonsterLife() const { return {}; }

    /// False when the history is empty.
    bool GetMonsterAttackHistoryList(std::vector<MonsterAttackHistory>& history) const;

    /// Takes the oldest final attack. False when there is none, or its monster is unknown.
    bool GetMonsterFinalAttack(MonsterFinalAttack& attack, MonsterSetting& setting);

    MonsterLocation GetMonsterLocation() const { return Get(m_monsterLocation); }
    std::uint32_t GetMonsterState() const { return Get(m_monsterLocation.state); }
    Tezzo::DateTime GetMonsterAppearTime() const { return Get(m_monsterLocation.appearTime); }

    /// That of the greatest key.
    MonsterAttackPoint GetMonsterPlayerAttackPoint() const { return GetLast(m_attackPoints); }
    std::int32_t GetMonsterPlayerScore() const { return GetMonsterPlayerAttackPoint().attack.score; }
    std::int32_t GetMonsterPlayerScore(std::int32_t key) const;

private:
    struct QueuedCommand
    {
        Command command;
        std::uint64_t announcementCount = 0; ///< When it arrived.
    };

    template <class T>
    T Get(const T& member) const
    {
        const std::lock_guard lock(m_mutex);
        return member;
    }

    template <class T>
    T GetLast(const std::map<std::int32_t, T>& entries) const
    {
        const std::lock_guard lock(m_mutex);
        return entries.empty() ? T() : entries.rbegin()->second;
    }

    template <class T>
    void Set(T& member, T value)
    {
        const std::lock_guard lock(m_mutex);
        std::swap(member, value);
    }

    void OnAnnouncement(const Command& command);

    // The caller holds the lock.
    void Apply(const QueuedCommand& queued);
    void ApplyMonsterCommand(const Command& command);
    void ApplyResult(const QueuedCommand& queued);
    void ApplyMonsterLife(const MonsterLife& life);
    void ChangeAttackScore(const MonsterAttackPoint& point, int sign);

    void TellDelegate(std::uint8_t type);

    const GameLink m_link;
    std::atomic<RankingModelCallbacks*> m_delegate = nullptr;

    Tezzo::ConcurrentDeque<QueuedCommand> m_commands;
    Tezzo::ConcurrentDeque<std::wstring> m_rankingMessages;
    Tezzo::ConcurrentDeque<std::wstring> m_winScoreMessages;
    Tezzo::ConcurrentDeque<MonsterFinalAttack> m_finalAttacks;

    SequenceCommandReceiver<ConditionDescription> m_conditionDescriptionReceiver;
    SequenceCommandReceiver<AwardDescription> m_awardDescriptionReceiver;
    SequenceCommandReceiver<ConditionData> m_conditionReceiver;
    SequenceCommandReceiver<ExAwardData, std::uint32_t> m_exAwardReceiver;
    SequenceCommandReceiver<MonsterAttackHistory> m_attackHistoryReceiver;

    mutable Tezzo::Mutex m_mutex; ///< Guards all that follows.
    Sender m_sender;
    bool m_hasRanking = false;
    bool m_isRankingRunning = false;
    std::uint64_t m_announcementCount = 0;
    std::uint32_t m_rankingId = 0;
    std::int32_t m_currentScore = 0;
    HaveRankingMsg m_announcement;
    RankingInfo m_info;
    ResultInfo m_result;
    TopPlayerInfo m_topPlayers;
    ScoreWithDescription m_lastScore;
    RankingRoundCurScore m_round;
    PlayerRankInfo m_playerRank;
    RoundScoreHistory m_history{std::numeric_limits<std::int32_t>::max(), {}};
    RankingInfoDescription m_description;
    QualificationsData m_qualifications;
    RankOrderInfoGroup m_rankOrderGroup;
    PlayerRankOrder m_playerRankOrder;
    std::vector<ConditionData> m_conditions;
    std::vector<ExAwardData> m_exAwards;

    MonsterLocation m_monsterLocation;
    std::vector<MonsterAttackHistory> m_attackHistory;
    std::map<std::int32_t, MonsterSetting> m_monsterSettings;
    std::map<std::int32_t, MonsterAttackPoint> m_attackPoints;
};

} // namespace Vek
