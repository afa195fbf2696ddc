#include <Vek/Types/Results.h>

#include "EnumText.h"

#define NAMED(enumerator)                                                                                              \
    {                                                                                                                  \
        enumerator, #enumerator                                                                                        \
    }

namespace Vek
{

std::string Translate(UserJoinGameResult value)
{
    static constexpr EnumText<UserJoinGameResult> TEXTS[] = {
        NAMED(USER_JOIN_GAME_SUCCESS),
        NAMED(USER_JOIN_GAME_INVALID_THEME_NAME),
        NAMED(USER_JOIN_GAME_THEME_NOT_ACTIVE),
        NAMED(USER_JOIN_GAME_GAME_SERVER_TIMEOUT),
        NAMED(USER_JOIN_GAME_USER_IP_NOT_ALLOWED),
        NAMED(USER_JOIN_GAME_VERSION_NOT_MATCHED),
        NAMED(USER_JOIN_GAME_USER_ALREADY_JOINED),
        NAMED(USER_JOIN_GAME_CANNOT_JOIN_MORE_GAMES),
        NAMED(USER_JOIN_GAME_TEMPORARY_NOT_ALLOW),
        NAMED(USER_JOIN_GAME_PREPARING_SHUTDOWN),
        NAMED(USER_JOIN_GAME_INVALID_THEME_IP),
        NAMED(USER_JOIN_GAME_THEME_IS_FULL),
        NAMED(USER_JOIN_GAME_USER_IS_DUPLICATE),
        NAMED(USER_JOIN_GAME_GAME_SERVER_IS_SHUTTINGDOWN),
        NAMED(USER_JOIN_GAME_GAME_SERVER_HAS_EXCEPTION),
        NAMED(USER_JOIN_GAME_GAME_SERVER_BAD_REJECTION),
        NAMED(USER_JOIN_GAME_VALIDATION_TIMEOUT),
        NAMED(USER_JOIN_GAME_REJECTED),
        NAMED(USER_JOIN_GAME_MONEY_IS_BELOW_MINIMUM),
        NAMED(USER_JOIN_GAME_MONEY_IS_ABOVE_MAXIMUM),
        NAMED(USER_JOIN_GAME_LEVEL_IS_BELOW_MINIMUM),
        NAMED(USER_JOIN_GAME_LEVEL_IS_ABOVE_MAXIMUM),
        NAMED(USER_JOIN_GAME_REPEATED_DISCONNECT),
        NAMED(USER_JOIN_GAME_GUILD_CONTEST_HAS_NO_GUILD),
        NAMED(USER_JOIN_GAME_GUILD_CONTEST_AUDIT),
        NAMED(USER_JOIN_GAME_UNJOINED),
        NAMED(USER_JOIN_GAME_UNDEF),
    };
    return TextOf(value, TEXTS);
}

std::string Translate(MuteResult value)
{
    static constexpr EnumText<MuteResult> TEXTS[] = {
        NAMED(MUTE_SUCCESS),           NAMED(MUTE_OFFLINE_SUCCESS),   NAMED(MUTE_USER_NOT_EXIST),
        NAMED(MUTE_END_TIME_INVALIED), NAMED(MUTE_INSERT_TABLE_FAIL), NAMED(MUTE_GET_DATABASE_ERROR),
        NAMED(MUTE_UNKNOWN_TYPE),
    };
    return TextOf(value, TEXTS);
}

std::string Translate(UnmuteResult value)
{
    static constexpr EnumText<UnmuteResult> TEXTS[] = {
        NAMED(UNMUTE_SUCCESS),        NAMED(UNMUTE_USER_NOT_EXIST),
        NAMED(UNMUTE_NO_MUTE_DATA),   NAMED(UNMUTE_DELETE_MUTE_DATA_FAIL),
        NAMED(UNMUTE_GM_NOT_EXISTED), NAMED(UNMUTE_LOG_FAIL),
        NAMED(UNMUTE_UNKNOWN_TYPE),
    };
    return TextOf(value, TEXTS);
}

std::string Translate(TransferResult value)
{
    static constexpr EnumText<TransferResult> TEXTS[] = {
        NAMED(TRANSFER_RESULT_ALLOWED),
        NAMED(TRANSFER_RESULT_DENIED_BUSY),
        NAMED(TRANSFER_RESULT_DENIED_FULL),
        NAMED(TRANSFER_RESULT_DENIED_DUPLICATE),
        NAMED(TRANSFER_RESULT_DENIED_NO_BASE),
        NAMED(TRANSFER_RESULT_DENIED_TIMEOUT),
        NAMED(TRANSFER_RESULT_ALREADY_TRANSFERING),
        NAMED(TRANSFER_RESULT_ALREADY_TRANSFERED),
        NAMED(TRANSFER_RESULT_UNDEF),
    };
    return TextOf(value, TEXTS);
}

std::string Translate(UpdateResult value)
{
    static constexpr EnumText<UpdateResult> TEXTS[] = {
        NAMED(UR_UNKNOWN),
        NAMED(UR_SUCCESS),
        NAMED(UR_DATABASE_ERROR),
        NAMED(UR_USER_NOT_EXIST),
        NAMED(UR_BANKRUPTCY),
        NAMED(UR_CURRENCY_NOT_EXIST),
        NAMED(UR_INSUFFICIENT_AMOUNT),
        NAMED(UR_COMMAND_TIMEOUT),
    };
    return TextOf(value, TEXTS);
}

} // namespace Vek
