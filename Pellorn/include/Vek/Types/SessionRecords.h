#pragma once

// What the session hands to the app.

#include <Vek/Stream.h>
#include <Vek/Types/Enums.h>

namespace Vek
{

/// Why a session ended. A request to leave a game carries one too.
enum UserDisconnectReason : std::uint8_t
{
    DISCONNECT_CLOSED = 5, ///< By force, or by the Base server.
    DISCONNECT_RESET_BY_PEER = 6,
    DISCONNECT_REQUESTED = 24,
    DISCONNECT_LEAVE_GAME = 62,
    DISCONNECT_NEVER_CONNECTED = 254,
};

/// These, or the code with which a server refused the log-in.
enum AccessDenyReason : std::uint32_t
{
    ACCESS_NOT_DENIED = 0,
    ACCESS_DENIED_NO_BASE = 27,
    ACCESS_DENIED_REGISTRATION = 28,
};

/// These, or a reason of the server's own.
enum LeaveGameReason : std::uint8_t
{
    LEAVE_REQUESTED = 0,
    LEAVE_GAME_DISCONNECTED = 3,
    LEAVE_KICKED_BY_ADMIN = 4,
    LEAVE_USER_DISCONNECTING = 7,
    LEAVE_NOT_LEFT = 254,
    LEAVE_UNDEF = 255,
};

/// Any other value means that the service is not available.
enum ServiceUserState : std::uint8_t
{
    SERVICE_STATE_UNKNOWN = 0,
    SERVICE_STATE_AVAILABLE = 1,
    SERVICE_STATE_UNCHANGED = 2,
};

/// Its values are between the server and the app.
enum WebPageKind : std::uint8_t
{};

enum QueryCareerStatsResult : std::int32_t
{
    CAREER_STATS_UNDEF = -1,
    CAREER_STATS_SUCCESS = 0, ///< The server's failures are 2 to 4.
};

struct CareerStats
{
    std::string gameName;
    QueryCareerStatsResult queryResult = CAREER_STATS_UNDEF;
    Tezzo::SharedBuffer data{};
};

/// A game that the user may join.
struct ThemeInfo
{
    static constexpr bool NAMES_ITSELF = true; ///< By its name.

    std::string themeName;
    std::wstring themeTitle;
    std::wstring themeDesc;
    std::uint32_t maxPlayers = 0;
    std::uint32_t numPlayers = 0;
    std::uint32_t maxRooms = 0;
    std::uint32_t numPlayingRooms = 0;
    std::uint8_t gameServerType = 0;
    Tezzo::SharedBuffer customStatus;

    void ReadFromStream(MemoryReader& reader)
    {
        ReadFields(reader, themeName, themeTitle, themeDesc, maxPlayers, numPlayers, maxRooms, numPlayingRooms,
                   gameServerType, customStatus);
    }
};

struct ExchangeReply
{
    std::uint8_t result = 0;
    std::uint32_t appDefinedReason = 0;
    CurrencyType source{};
    CurrencyType target{};
    std::int64_t sourceAmount = 0;
    std::int64_t targetAmount = 0;
    std::uint32_t themeId = 0;

    void ReadFromStream(MemoryReader& reader)
    {
        ReadFields(reader, result, appDefinedReason, source, target, sourceAmount, targetAmount, themeId);
    }

    void WriteToStream(MemoryWriter& writer) const
    {
        WriteFields(writer, result, appDefinedReason, source, target, sourceAmount, targetAmount, themeId);
    }
};

} // namespace Vek
