#include <Kestrin/finance/PrizeCollector.h>

#include <Kestrin/net/FindSession.h>
#include <Tezzo/Report.h>
#include <Tezzo/Unicode.h>
#include <Vek/IServiceClient.h>

namespace Kestrin
{
namespace
{

constexpr char HANDLER_KEY[] = "FinanceClient";

} // namespace

bool PrizeCollector::Open()
{
    const auto session = FindSession();
    if (!session)
        return false;

    auto channel = session->CreateServiceClient(Vek::SERVICE_FINANCE);
    channel->AddCommandHandler(HANDLER_KEY, [weakInbox = std::weak_ptr(m_inbox)](const Vek::Command& command) {
        if (const auto inbox = weakInbox.lock())
            inbox->Push(command.Clone());
    });
    Close();
    m_channel = std::move(channel);
    return true;
}

void PrizeCollector::Close()
{
    if (const auto channel = std::exchange(m_channel, nullptr))
        channel->RemoveCommandHandler(HANDLER_KEY);
}

bool PrizeCollector::IsAvailable() const
{
    return m_channel && m_channel->GetState() == Vek::SERVICE_STATE_AVAILABLE;
}

void PrizeCollector::Send(const Vek::Command& command)
{
    if (m_channel)
        m_channel->SendCommand(command);
}

std::vector<std::uint32_t> PrizeCollector::SendDueRequests()
{
    EndOverdueCollecting();
    if (!IsAvailable())
        return {};

    SendListRequestIfDue();
    if (!m_opening.empty())
    {
        for (const auto& command : std::exchange(m_opening, {}))
            Send(command);
    }
    else if (!m_pending.empty() && !m_isCollecting)
        return SendCollectRequest();
    return {};
}

std::uint8_t PrizeCollector::TakePrizeType(const Vek::Command& command)
{
    return m_waitingType = command.ReadContent<Vek::HAS_NOT_GOTTON_PRIZEITEM_TYPE>().type;
}

void PrizeCollector::RequestList()
{
    if (std::exchange(m_isListRequested, true))
        return;

    m_dueListRequest = {m_waitingType};
    SendListRequestIfDue();
}

void PrizeCollector::SendListRequestIfDue()
{
    if (m_dueListRequest && IsAvailable())
        Send({Vek::FINANCE_U2S_REQUEST_PRIZE_LIST, *std::exchange(m_dueListRequest, std::nullopt)});
}

std::vector<Vek::PrizeItemContent> PrizeCollector::TakeListPart(const Vek::Command& part)
{
    if (!m_listReceiver.Receive(part))
        return {};
    return m_listReceiver.TakeItems();
}

void PrizeCollector::Keep(const Vek::PrizeItemContent& item, const std::wstring& currencyName)
{
    if (!item.isTaken && item.amount != 0)
        m_pending[item.id] = {item.id, item.amount, item.prizeCode, Tezzo::NarrowString(item.text),
                              Tezzo::NarrowString(currencyName)};
}

std::vector<std::uint32_t> PrizeCollector::SendCollectRequest()
{
    Vek::ReqPrizeIds request;
    std::vector<std::uint32_t> asked;
    auto prize = m_pending.begin();
    for (std::uint32_t& id : request.ids)
        if (prize != m_pending.end())
            asked.push_back(id = (prize++)->first);

    m_isCollecting = true;
    m_collectDeadline = Tezzo::Clock::Steady() + COLLECT_TIMEOUT;
    Send({Vek::FINANCE_U2S_COLLECT_PRIZES, request});
    return asked;
}

Vek::GetPrizeItemResults PrizeCollector::TakeCollectResult(const Vek::Command& command)
{
    auto results = command.ReadContent<Vek::GetPrizeItemResults>();
    m_collectDeadline.reset();
    return results;
}

void PrizeCollector::EndCollecting()
{
    m_isCollecting = false;
    m_collectDeadline.reset();
}

void PrizeCollector::AwaitCollected(const Prizes& prizes, Tezzo::Clock::Duration deadline)
{
    m_pending.insert(prizes.begin(), prizes.end());
    m_isCollecting = true;
    m_collectDeadline = std::min(m_collectDeadline.value_or(deadline), deadline);
}

void PrizeCollector::EndOverdueCollecting()
{
    if (!m_collectDeadline || Tezzo::Clock::Steady() < *m_collectDeadline)
        return;

    Tezzo::Report::Warning("SendDueRequests", "No result of collecting came in time; the prizes are asked for again")
        .Detail("  pending: %u, waited: %d s", m_pending.size(), COLLECT_TIMEOUT.count());
    EndCollecting();
}

} // namespace Kestrin
