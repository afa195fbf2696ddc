#pragma once

// The codes of the transport and of its log-in handshake.

#include <cstdint>
#include <string>

namespace VekLegacy
{

/// What an operation of the transport came to. None of them throws.
enum VekStatus : std::uint32_t
{
    VEK_DONE = 2,
    VEK_FAILED = 3,      ///< Also: nothing to deliver, or the peer has closed.
    VEK_WOULD_BLOCK = 4, ///< Try again on a later pass.
    VEK_SETUP_FAILED = 5,
    VEK_SOCKET_ERROR = 7, ///< Of a kind that is neither transient nor fatal by name.
    VEK_BUDGET_SPENT = 8,
    VEK_TRANSIENT_ERROR = 10,
    VEK_FATAL_ERROR = 11,
    VEK_PEER_CLOSED = 12, ///< And every frame it sent has been handed out.
};

/// A server's answer to a log-in block.
enum PERMISSION_TYPE : std::uint8_t
{
    PERMISSION_TYPE_NOT_READY = 0,
    PERMISSION_TYPE_OK = 1,
    PERMISSION_TYPE_UNKNOWN_USER = 2,
    PERMISSION_TYPE_DUPLICATE = 3,
    PERMISSION_TYPE_INVALID_ACCOUNT = 4,
    PERMISSION_TYPE_ACCESS_DENIED = 5,
    PERMISSION_TYPE_CONNECTION_FAILED = 6,
    PERMISSION_TYPE_CREDIT_UNSUCCESS = 7,
    PERMISSION_TYPE_USER_FULL = 8,
    PERMISSION_TYPE_VERSION_FAILED = 9,
    PERMISSION_TYPE_ACCOUNT_DISABLE = 10,
    PERMISSION_TYPE_UNDEFINED = 11,
    PERMISSION_TYPE_USER_NAME_IS_EMPTY = 20,
    PERMISSION_TYPE_USER_IP_IS_NOT_ALLOWED = 21,
    PERMISSION_TYPE_CHECK_KEY_IS_ZERO = 22,
    PERMISSION_TYPE_L1_ACCESS_DENIED = 24,
    PERMISSION_TYPE_NOT_SOBER = 25,
    PERMISSION_TYPE_RECONNECT_ERROR = 26,
    PERMISSION_TYPE_NO_BASE = 27,
    PERMISSION_TYPE_CENTRAL_NOT_FOUND = 31,
    PERMISSION_TYPE_TIMEOUT = 32,
    PERMISSION_TYPE_RELOGIN_TOO_FAST = 33,
    PERMISSION_TYPE_FROM_BASE_RECONNECT_SUCCESSFUL = 40,
    PERMISSION_TYPE_ENCRYPTION_DISAGREED = 247,
};

/// Why a connection ended.
enum DISCNT_STATUS : std::uint32_t
{
    DISCNT_NETWORK_FAILED = 0,
    DISCNT_ACCESS_DENIED = 1,
    DISCNT_WRONG_PROTOCOL = 2,
    DISCNT_BASE_CLIENT_LOGOUT = 3,
    DISCNT_TIMEOUT = 4,
    DISCNT_NETWORK_SHUTDOWN = 5,
    DISCNT_RESET_BY_PEER = 6,
};

std::string Translate(PERMISSION_TYPE value);
std::string Translate(DISCNT_STATUS value);

} // namespace VekLegacy
