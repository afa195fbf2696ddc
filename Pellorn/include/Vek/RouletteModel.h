#pragma once

#include <Tezzo/InterlockedSmartPtr.h>
#include <Vek/GameLink.h>
#include <Vek/RouletteRecords.h>

namespace Vek
{

/// A request and its reply have the same type.
enum RouletteCommandType : std::uint8_t
{
    ROULETTE_INFO = 'A',
    ROULETTE_PLATE = 'B',
    ROULETTE_PLATE_ACK = 'C',
    ROULETTE_LEAVE = 'D',
    ROULETTE_NEXT_ROUND = 'E',
    ROULETTE_DOUBLE = 'F',
    ROULETTE_GOT_COINS = 'G',
    ROULETTE_NOTICE = '_', ///< From the game only.
};

/// Which reply has arrived.
enum RouletteModelEvent : std::int32_t
{
    ROULETTE_EVENT_INFO = 1,
    ROULETTE_EVENT_PLATE = 2,
    ROULETTE_EVENT_PLATE_ACK = 3,
    ROULETTE_EVENT_NEXT_ROUND = 5,
    ROULETTE_EVENT_DOUBLE = 6,
    ROULETTE_EVENT_GOT_COINS = 7,
    ROULETTE_EVENT_NOTICE = 8,
};

class RouletteController
{
public:
    virtual ~RouletteController() = default;

    /// On the session's worker thread, once the reply's data is stored.
    virtual void OnRouletteEvent(std::int32_t event) = 0;
};

/// The last reply of each kind.
struct RouletteData
{
    ClientRoulettePlayerInfo playerInfo;
    RouletteBeginInfo beginInfo;
    RouletteNextRoundInfo nextRoundInfo;
    std::uint32_t nextRoundValue = 0;
    std::uint16_t doubleValue = 0;
    std::uint16_t gotCoinsValue = 0;
};

/// The roulette of one joined game. Any thread.
class RouletteModel
{
public:
    explicit RouletteModel(GameLink link) : m_link(std::move(link)) {}

    void SetController(std::shared_ptr<RouletteController> controller) { m_controller = std::move(controller); }

    RouletteData GetData() const;
    bool IsRouletteScoreValid() const;

    /// Forgets the replies to `RequestDouble` and `SendGotCoinsAck`.
    void ResetData();

    void RequestRouletteInfo() { SendRouletteCommand(Command(ROULETTE_INFO)); }
    void RequestRoulettePlate() { SendRouletteCommand(Command(ROULETTE_PLATE)); }
    void SendRoulettePlateAck() { SendRouletteCommand(Command(ROULETTE_PLATE_ACK)); }
    void RequestLeave() { SendRouletteCommand(Command(ROULETTE_LEAVE)); }
    void RequestNextRound() { SendRouletteCommand(Command(ROULETTE_NEXT_ROUND)); }
    void RequestDouble() { SendRouletteCommand(Command(ROULETTE_DOUBLE)); }
    void SendGotCoinsAck() { SendRouletteCommand(Command(ROULETTE_GOT_COINS)); }

    /// Sends even after the game was left.
    void SendRouletteCommand(const Command& command);

    /// A short reply throws and changes nothing.
    void OnCommand(const Command& command);

private:
    template <class T>
    void Store(const Command& reply, T& field, RouletteModelEvent event);
    void Raise(RouletteModelEvent event);

    const GameLink m_link;
    Tezzo::InterlockedSmartPtr<std::shared_ptr<RouletteController>> m_controller;

    mutable Tezzo::SimpleMutex m_mutex;
    RouletteData m_data;
};

} // namespace Vek
