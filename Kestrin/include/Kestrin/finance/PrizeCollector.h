#pragma once

#include <Kestrin/core/utils/FrameQueue.h>
#include <Tezzo/Clock.h>
#include <Vek/IUserClient.h>
#include <Vek/PrizeRecords.h>
#include <Vek/SequenceCommand.h>

#include <chrono>
#include <map>
#include <optional>

namespace Kestrin
{

/// A prize that waits to be collected. Texts are UTF-8.
struct EXCHANGE_ITEM_DATA
{
    std::uint32_t id = 0;
    std::uint32_t amount = 0; ///< In ten-thousandths.
    std::string prizeCode;
    std::string text;
    std::string currencyName;
};

/// What the finance component and the older finance client have in common: the channel to the finance service, the
/// pending prizes, and the requests that list and collect them. A request waits while the service is not available.
/// GL thread only.
class PrizeCollector
{
public:
    using Inbox = FrameQueue<Vek::Command>;
    using Prizes = std::map<std::uint32_t, EXCHANGE_ITEM_DATA>; ///< By id.

    static constexpr char GOLD_COIN_CODE[] = "00060005";
    /// How long a request to collect waits for its result before it is sent again. The prizes' ids let the service
    /// answer a repeated request without paying twice.
    static constexpr std::chrono::seconds COLLECT_TIMEOUT{30};
    /// "Automatic collection": the text of money that no single prize describes.
    static constexpr char AUTOMATIC_TEXT[] = "自動領取";

    /// The `opening` commands are sent once in the object's life, before any request to collect.
    explicit PrizeCollector(std::vector<Vek::Command> opening) : m_opening(std::move(opening)) {}
    ~PrizeCollector() { Close(); }

    /// Moves to the channel of the current session. False without a session; throws when it listens there already.
    bool Open();
    void Close();

    /// The service's commands, as the session's thread leaves them. Any thread.
    Inbox& GetInbox() { return *m_inbox; }

    void Send(const Vek::Command& command);
    /// Call it once per frame. A request to collect whose result is overdue is sent again. Returns the prizes that a
    /// request to collect has just asked for.
    std::vector<std::uint32_t> SendDueRequests();

    /// Reads and keeps the type of the prizes that wait.
    std::uint8_t TakePrizeType(const Vek::Command& command);
    /// The list is asked for once in the object's life.
    void RequestList();
    /// Empty until a part completes the list.
    std::vector<Vek::PrizeItemContent> TakeListPart(const Vek::Command& part);

    /// Makes the item pending, unless it is taken or worth nothing.
    void Keep(const Vek::PrizeItemContent& item, const std::wstring& currencyName = {});
    Prizes& GetPending() { return m_pending; }

    /// Reads a result of collecting, which ends the wait for it; the next request goes out only after `EndCollecting`.
    Vek::GetPrizeItemResults TakeCollectResult(const Vek::Command& command);
    /// Lets the next request to collect go out.
    void EndCollecting();

    /// While a request to collect awaits its result.
    std::optional<Tezzo::Clock::Duration> GetCollectDeadline() const { return m_collectDeadline; }
    /// Takes up a request to collect that another collector sent: its prizes become pending, and are asked for again
    /// once the deadline passes without their result.
    void AwaitCollected(const Prizes& prizes, Tezzo::Clock::Duration deadline);

private:
    bool IsAvailable() const;
    void SendListRequestIfDue();
    std::vector<std::uint32_t> SendCollectRequest();
    void EndOverdueCollecting();

    std::shared_ptr<Vek::IServiceClientForUser> m_channel;
    const std::shared_ptr<Inbox> m_inbox = std::make_shared<Inbox>();
    std::vector<Vek::Command> m_opening;

    std::uint8_t m_waitingType = 0;
    std::optional<Vek::HAS_NOT_GOTTON_PRIZEITEM_TYPE> m_dueListRequest;
    bool m_isListRequested = false;
    Vek::SequenceCommandReceiver<Vek::PrizeItemContent> m_listReceiver;

    Prizes m_pending;
    bool m_isCollecting = false;
    std::optional<Tezzo::Clock::Duration> m_collectDeadline; ///< While a request to collect awaits its result.
};

} // namespace Kestrin
