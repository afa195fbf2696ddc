/*
 * Gives a model access to its session and game without keeping either alive. Each call locks the
 * weak pointers it needs; when one has gone, queries return a neutral value and sends do nothing.
 */
#include <Vek/GameLink.h>

#include "UserClient.h"

#include <Vek/IGameClient.h>

namespace Vek
{
namespace
{

template <class T>
bool IsSet(const std::weak_ptr<T>& pointer)
{
    // Only the empty pointer shares its owner with a new one.
    const std::weak_ptr<T> empty;
    // An expired pointer still has its owner and counts as set, which expired() could not tell
    // from an empty one. IsLinked therefore stays true after the session and game are gone.
    return pointer.owner_before(empty) || empty.owner_before(pointer);
}

} // namespace

bool GameLink::IsLinked() const
{
    return IsSet(m_session) || IsSet(m_game);
}

bool GameLink::IsServiceEnabled(ServiceType service) const
{
    const auto session = m_session.lock();
    return session && session->IsServiceEnabled(service);
}

bool GameLink::IsLeft() const
{
    const auto game = m_game.lock();
    // A game that has been destroyed counts as left.
    return !game || game->IsLeft();
}

std::uint32_t GameLink::GetThemeId() const
{
    const auto game = m_game.lock();
    return game ? game->GetThemeId() : NO_THEME_ID;
}

std::wstring GameLink::GetNickname() const
{
    const auto session = m_session.lock();
    return session ? session->GetNickname() : std::wstring();
}

UserStatus GameLink::GetUserStatus() const
{
    const auto session = m_session.lock();
    return session ? session->GetUserStatus() : UserStatus();
}

void GameLink::SendPassCommand(std::uint8_t kind, const Command& inner) const
{
    const auto session = m_session.lock();
    if (const auto game = m_game.lock(); session && game)
        session->SendPassCommandToGame(game->GetGameIndex(), Command(kind, inner));
}

void GameLink::SendToService(ServiceType service, const Command& command) const
{
    // The command does not name the game, yet it is sent only while the game still exists.
    if (const auto session = m_session.lock(); session && !m_game.expired())
        session->SendCommandToService(service, command);
}

} // namespace Vek
