#pragma once

#include <Vek/IGameClient.h>

#include <Tezzo/Clock.h>

#include <list>

namespace Kestrin
{

/// How long a stop waits for the Base to let a game go. Past it the game is left without the Base's answer.
inline constexpr std::chrono::seconds LEAVE_LIMIT{10};

/// Hears from game clients, as a rule on a thread of the session. A result is that of the client that reports it.
class IGameObserver
{
public:
    virtual ~IGameObserver() = default;

    virtual void OnJoined(Vek::UserJoinGameResult result) = 0;
    virtual void OnJoinFailed(Vek::UserJoinGameResult result) = 0;
    virtual void OnLeft(Vek::LeaveGameReason reason) = 0;
    virtual void OnCurrencyExchanged(const Vek::ExchangeReply& reply) = 0;
    virtual void OnCommand(const Vek::Command& command) = 0;
    virtual void OnPassCommand(const Vek::Command& command) = 0;
};

/// The game clients that one owner has made. The latest is its current one; the session keeps earlier ones until they
/// have left, and they go on reporting. GL thread only.
class GameVisits
{
public:
    explicit GameVisits(IGameObserver& observer);
    ~GameVisits();

    /// Makes a new current client. Null, with nothing changed, when there is no session.
    std::shared_ptr<Vek::IGameClient> Begin();

    /// Null until the first `Begin`.
    const std::shared_ptr<Vek::IGameClient>& Current() const { return m_current; }

    void Leave() const;
    /// For a stop: has a joined current client leave, and ends that leave once the Base has let `LEAVE_LIMIT` pass.
    /// Returns the client that was asked to leave, if any.
    const std::shared_ptr<Vek::IGameClient>& LeaveToStop();
    void SendCommand(const Vek::Command& command, bool pass) const;

    /// Asks the current client, or answers `absent`.
    template <class Result>
    Result Ask(Result (Vek::IGameClient::*query)() const, std::type_identity_t<Result> absent = {}) const
    {
        return m_current ? (*m_current.*query)() : absent;
    }

    /// Once this has returned, the observer hears no more from the clients made so far.
    void Detach();

private:
    class Visit;

    IGameObserver& m_observer;
    std::list<Visit> m_visits;
    std::shared_ptr<Vek::IGameClient> m_current;
    std::shared_ptr<Vek::IGameClient> m_leavingToStop;
    Tezzo::Clock::Duration m_leaveDeadline{};
};

} // namespace Kestrin
