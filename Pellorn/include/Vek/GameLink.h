#pragma once

#include <Vek/Command.h>
#include <Vek/Types/UserRecords.h>

#include <memory>

namespace Vek
{

class IGameClient;
class UserClient;

/// A model's way to its session and its game. The app may keep a model longer than either, so both are held weakly.
/// Any thread.
class GameLink
{
public:
    GameLink() = default;
    GameLink(std::weak_ptr<UserClient> session, std::weak_ptr<IGameClient> game)
        : m_session(std::move(session)), m_game(std::move(game))
    {}

    bool IsAlive() const { return !m_session.expired() && !m_game.expired(); }
    /// True for a link made with a session or a game, even once they are gone.
    bool IsLinked() const;
    bool IsServiceEnabled(ServiceType service) const;

    /// True without a game.
    bool IsLeft() const;

    /// 0xFFFFFFFF without a game.
    std::uint32_t GetThemeId() const;

    // Blank without a session.
    std::wstring GetNickname() const;
    UserStatus GetUserStatus() const;

    // These send nothing once the session or the game is gone.
    void SendPassCommand(std::uint8_t kind, const Command& inner) const;
    void SendToService(ServiceType service, const Command& command) const;

private:
    std::weak_ptr<UserClient> m_session;
    std::weak_ptr<IGameClient> m_game;
};

} // namespace Vek
