/*
 * Keeps the latest roulette data and tells the controller what changed. `OnCommand` maps each
 * reply to a field and an event, and `Store` writes the field before it raises the event. The
 * controller then fetches the data through `GetData`, which returns a copy made under the lock.
 */
#include <Vek/RouletteModel.h>

#include <Tezzo/Report.h>
#include <Vek/BaseProtocol.h>

#include <algorithm>

namespace Vek
{

RouletteData RouletteModel::GetData() const
{
    const std::lock_guard lock(m_mutex);
    return m_data;
}

bool RouletteModel::IsRouletteScoreValid() const
{
    const std::lock_guard lock(m_mutex);
    // Valid means that no score is 0, so an empty list is valid too.
    return std::ranges::count(m_data.playerInfo.scores, 0u) == 0;
}

void RouletteModel::ResetData()
{
    const std::lock_guard lock(m_mutex);
    // Only these two amounts are cleared; the player, plate and round data stay.
    m_data.doubleValue = 0;
    m_data.gotCoinsValue = 0;
}

void RouletteModel::SendRouletteCommand(const Command& command)
{
    m_link.SendPassCommand(PASS_COMMAND_ROULETTE, command);
}

void RouletteModel::OnCommand(const Command& command)
{
    switch (command.GetType())
    {
    case ROULETTE_INFO:
        return Store(command, m_data.playerInfo, ROULETTE_EVENT_INFO);
    case ROULETTE_PLATE:
        return Store(command, m_data.beginInfo, ROULETTE_EVENT_PLATE);
    case ROULETTE_PLATE_ACK:
        return Store(command, m_data.nextRoundInfo, ROULETTE_EVENT_PLATE_ACK);
    case ROULETTE_LEAVE:
        // Leaving raises no event.
        return ResetData();
    case ROULETTE_NEXT_ROUND:
        return Store(command, m_data.nextRoundValue, ROULETTE_EVENT_NEXT_ROUND);
    case ROULETTE_DOUBLE:
        return Store(command, m_data.doubleValue, ROULETTE_EVENT_DOUBLE);
    case ROULETTE_GOT_COINS:
        return Store(command, m_data.gotCoinsValue, ROULETTE_EVENT_GOT_COINS);
    case ROULETTE_NOTICE:
        return Raise(ROULETTE_EVENT_NOTICE);
    default:
        Tezzo::Report::Warning("OnCommand", "Unknown Roulette Command Type ")
            .Detail(" Command Type : %u", command.GetType());
    }
}

// The field's type decides what is read from the reply. Reading comes before the lock, so content
// that fails to read leaves the field as it was and raises nothing.
template <class T>
void RouletteModel::Store(const Command& reply, T& field, RouletteModelEvent event)
{
    auto value = reply.ReadContent<T>();
    {
        const std::lock_guard lock(m_mutex);
        field = std::move(value);
    }
    // Raised after the lock is released, so a controller can have any thread call `GetData`
    // without waiting for this one.
    Raise(event);
}

void RouletteModel::Raise(RouletteModelEvent event)
{
    // Loaded once, so the test and the call use the same controller even if it is replaced
    // meanwhile.
    if (const auto controller = m_controller.Load())
        controller->OnRouletteEvent(event);
}

} // namespace Vek
