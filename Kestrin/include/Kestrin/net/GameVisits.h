#pragma once

#include <Vek/IGameClient.h>

#include <Tezzo/Clock.h>

#include <list>

namespace Kestrin
{

/// How long a leave waits for the Base to let a game go, whoever asked for it. Past it the game is left without the
/// Base's answer.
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

    /// Makes a new current client to join the theme. Null, with nothing changed, when there is no session; null too
    /// while the current client waits for its permit: the observer then hears that the new join failed with
    /// USER_JOIN_GAME_TEMPORARY_NOT_ALLOW.
    std::shared_ptr<Vek::IGameClient> Begin(const std::string& themeName);

    /// Null until the first `Begin`.
    const std::shared_ptr<Vek::IGameClient>& Current() const { return m_current; }

    /// Has the current client leave. A leave that the Base has not granted within `LEAVE_LIMIT` is ended by
    /// `EndOverdueLeaves`.
    void Leave();
    /// For a stop: has a joined current client leave, and ends overdue leaves. Returns the client that was asked to
    /// leave last, if any, so that a stop that meets a pending leave waits for the same bound.
    std::shared_ptr<Vek::IGameClient> LeaveToStop();
    /// Ends, on the session's own path, every leave that the Base has let `LEAVE_LIMIT` pass. Once a frame.
    void EndOverdueLeaves();
    /// A client has been asked to leave and has not yet left.
    bool IsLeaving() const;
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
    std::shared_ptr<Vek::IGameClient> m_lastLeaving;
};

} // namespace Kestrin
