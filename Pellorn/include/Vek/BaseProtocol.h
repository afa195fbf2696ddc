/*
 * Numbers the commands of each direction and turns their contents into bytes and back. Contents
 * for the Base have a WriteToStream and those from it a ReadFromStream, and the order in which the
 * fields are passed there is the layout on the wire. The two directions are numbered separately,
 * so a number means nothing without its direction: 28 asks to join a game by address one way and
 * answers a currency exchange the other way. Members, their types and the enum values can
 * therefore change only together with the server.
 */
#pragma once

// The commands between the user and the Base server, and their contents.

#include <Vek/ConnectParameters.h>
#include <Vek/Types/Identifiers.h>
#include <Vek/Types/Results.h>
#include <Vek/Types/SessionRecords.h>

namespace Vek
{

// The gaps belong to the numbering. Every value is explicit, so adding a command cannot shift the
// others.
enum UserToBaseCommand : std::uint8_t
{
    U2B_FIND_THEMES = 17,
    U2B_JOIN_GAME = 18,
    U2B_LEAVE_GAME = 19,
    U2B_LOG_OUT = 21,
    U2B_REGISTER = 22,
    U2B_EXCHANGE_CURRENCY = 23,
    U2B_QUERY_CAREER_STATS = 26,
    U2B_WEB_PAGE = 27,
    U2B_JOIN_GAME_BY_IP = 28,
    U2B_FLAGGED_WEB_PAGE = 29,
    U2B_QUERY_DEPOSIT_STATS = 39,
    U2B_LC_ENCODE = 40,
};

// The underlying type must stay unsigned and one byte wide: values such as 160 exceed a signed
// byte, and the transceiver hands the type over as std::uint8_t.
enum BaseToUserCommand : std::uint8_t
{
    B2U_THEME_LIST = 17,
    B2U_PERMIT_JOIN_GAME = 18,
    B2U_PERMIT_LEAVE_GAME = 19,
    B2U_GAME_DISCONNECT = 20,
    B2U_SERVICE_INFO = 21,
    B2U_KICKED_BY_ADMIN = 22,
    B2U_CURRENCY_SETTING = 24,
    B2U_EXCHANGE_REPLY = 28,
    B2U_SERVICE_ANNOUNCE = 29,
    B2U_THEME_LIST_UNCHANGED = 30,
    B2U_CAREER_STATS = 31,
    B2U_USER_STATUS = 32,
    B2U_WEB_PAGE = 33,
    B2U_NOTIFY_LEAVE_GAME = 34,
    B2U_FLAGGED_WEB_PAGE = 35,
    B2U_GAME_PROCLAIM = 36,
    B2U_USER_INFO = 38,
    B2U_LC_ENCODE = 40,
    B2U_CURRENCY_AMOUNTS = 43,
    B2U_GAME_COMMAND = 128,
    B2U_GAME_PASS_COMMAND = 129,
    B2U_SERVICE_COMMAND = 160,
    B2U_SERVICE_PASS_COMMAND = 161,
};

/// The types of the pass commands that the session routes itself.
enum PassCommandKind : std::uint8_t
{
    PASS_COMMAND_SERVICE_EVENTS = 0,
    PASS_COMMAND_EXPEL = 1,
    PASS_COMMAND_CHATROOM = 10,
    PASS_COMMAND_ROULETTE = 11,
    G2U_PASS_COMMAND_RANKING = 12,
};

/// The first byte of the two requests for an encoded text.
inline constexpr std::uint8_t ENCODE_FORMAT = 1;

// The content of U2B_REGISTER, which DoBaseRegistering sends once on entry, after the Base has
// accepted the connection.
struct GameProfile
{
    std::string gameName;
    UserClientKey key;

    void WriteToStream(MemoryWriter& writer) const { WriteFields(writer, gameName, key); }
};

// The kind is all that is sent after the format. Whether the page is a flagged one shows only in
// the command number that LaunchWebPage picks.
struct EncodeRequest
{
    WebPageKind kind;

    void WriteToStream(MemoryWriter& writer) const { WriteFields(writer, ENCODE_FORMAT, kind); }
};

// For kind 2 the content is the format 1, then 2, then the flag.
struct LcEncodeRequest
{
    std::uint8_t kind;
    bool flag;

    void WriteToStream(MemoryWriter& writer) const { WriteFields(writer, ENCODE_FORMAT, kind, flag); }
};

struct RequestJoinGame
{
    std::string themeName;
    ReleaseVersion release;

    void WriteToStream(MemoryWriter& writer) const { WriteFields(writer, themeName, release); }
};

struct RequestJoinGameByIp
{
    Tezzo::IpEndpoint endpoint;
    ReleaseVersion release;

    // The endpoint goes out as text, not as binary address and port.
    void WriteToStream(MemoryWriter& writer) const { WriteFields(writer, endpoint.ToString(), release); }
};

struct RequestLeaveGame
{
    std::uint32_t gameIndex;
    UserDisconnectReason reason;

    void WriteToStream(MemoryWriter& writer) const { WriteFields(writer, gameIndex, reason); }
};

struct RequestExchangeCurrency
{
    // The order matters, as both currencies have the same type and a swap would compile and
    // reverse the exchange.
    CurrencyType source;
    CurrencyType target;
    std::uint32_t amount;
    std::uint32_t themeId;

    void WriteToStream(MemoryWriter& writer) const { WriteFields(writer, source, target, amount, themeId); }
};

struct PermitJoinGameContent
{
    UserJoinGameResult result{};
    std::uint32_t gameIndex = 0;
    std::uint32_t themeId = 0;
    std::string themeName;
    std::wstring themeTitle;

    void ReadFromStream(MemoryReader& reader)
    {
        // As reads the result as a single byte, whatever the size of the enum in memory. The same
        // holds for the service type in ServiceInfo.
        ReadFields(reader, As<std::uint8_t>(result), gameIndex, themeId, themeName, themeTitle);
    }
};

struct PermitLeaveGameContent
{
    bool rejected = false;
    std::uint32_t gameIndex = 0;
    // Has to be read although nothing needs it: it lies between the index and the name, and
    // without it the name would be read from the wrong place.
    std::uint32_t unused = 0;
    std::string themeName;

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, rejected, gameIndex, unused, themeName); }
};

struct NotifyLeaveGameContent
{
    std::uint32_t gameIndex = 0;
    LeaveGameReason reason{};

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, gameIndex, reason); }
};

struct ServiceInfo
{
    ServiceType type{};
    ServiceUserState state{};

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, As<std::uint8_t>(type), state); }
};

// With a fixed underlying type, any byte from the server is a valid value of the enum, so a reader
// must expect unnamed ones such as 1 and 2.
enum ReplyCareerStatsType : std::uint8_t
{
    REPLY_CAREER_STATS_SUCCESS = 0,
    REPLY_CAREER_STATS_LAST_FAILURE = 3,
};

struct ReplyCareerStatsContent
{
    std::string gameName;
    ReplyCareerStatsType type{};
    Tezzo::SharedBuffer data;

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, gameName, type, data); }
};

// The kind comes back with the result, so an answer can be matched to its request without keeping
// a list of open ones.
struct EncodeResult
{
    std::uint8_t result = 0; ///< 0 is success.
    WebPageKind kind{};
    std::string url;

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, result, kind, url); }
};

// Carries the kind and the flag in the same order as LcEncodeRequest, but starts with the result
// where the request has its format byte.
struct LcEncodeResult
{
    std::uint8_t result = 0; ///< 0 is success.
    std::uint8_t kind = 0;
    bool flag = false;
    std::string text;

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, result, kind, flag, text); }
};

} // namespace Vek
