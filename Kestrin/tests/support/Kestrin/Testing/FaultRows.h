#pragma once

#include <Kestrin/Testing/FaultyPeers.h>

namespace Kestrin::Testing
{
namespace FaultTable
{

using enum Fault;

inline const std::string FIRST_STAGE_FAILED = "OnConnectFailed STATE_ACCOUNT_LOGIN_L1 IsConnectFailed";
inline const std::string LOGIN_FAILED = "OnConnectFailed Login Server OnConnectFailed";
inline const std::string VERIFY_FAILED = "OnConnectFailed verifyCode OnConnectFailed";
inline const std::string PICTURE = "OnAccessDenied 34 true ";
inline const std::string CONNECTED = "OnConnected";

/// The answer that each fault of each step earns, first among all that the script hears. An answer that names the
/// text of a failure from the HTTP stack is given up to that text.
inline const FaultRow FAULT_ROWS[] = {
    {"first stage, log-in block", REFUSE, "OnAccessDenied 5 false"},
    {"first stage, log-in block", CLOSE, FIRST_STAGE_FAILED},
    {"first stage, log-in block", CUT, FIRST_STAGE_FAILED},
    {"first stage, log-in block", STALL, FIRST_STAGE_FAILED},
    {"first stage, log-in block", GARBAGE, "OnAccessDenied 2 false"},
    {"first stage, log-in block", LONGEST, "OnAccessDenied 90 false"},
    {"first stage, log-in block", TOO_LONG, FIRST_STAGE_FAILED},
    {"first stage, ready", CLOSE, FIRST_STAGE_FAILED},
    {"first stage, ready", CUT, FIRST_STAGE_FAILED},
    {"first stage, ready", STALL, FIRST_STAGE_FAILED},
    {"first stage, ready", GARBAGE, CONNECTED},
    {"first stage, ready", LONGEST, CONNECTED},
    {"first stage, ready", TOO_LONG, FIRST_STAGE_FAILED},
    {"first stage, transfer request", REFUSE, "OnAccessDenied 9 false"},
    {"first stage, transfer request", CLOSE, FIRST_STAGE_FAILED},
    {"first stage, transfer request", CUT, FIRST_STAGE_FAILED},
    {"first stage, transfer request", STALL, FIRST_STAGE_FAILED},
    {"first stage, transfer request", GARBAGE, FIRST_STAGE_FAILED},
    {"first stage, transfer request", FOREIGN, FIRST_STAGE_FAILED},
    {"first stage, transfer request", LONGEST, FIRST_STAGE_FAILED},
    {"first stage, transfer request", TOO_LONG, FIRST_STAGE_FAILED},
    {"login server, log-in block", REFUSE, "OnAccessDenied 3 false"},
    {"login server, log-in block", CLOSE, LOGIN_FAILED},
    {"login server, log-in block", CUT, LOGIN_FAILED},
    {"login server, log-in block", STALL, LOGIN_FAILED},
    {"login server, log-in block", GARBAGE, "OnAccessDenied 2 false"},
    {"login server, log-in block", LONGEST, "OnAccessDenied 255 false"},
    {"login server, log-in block", TOO_LONG, LOGIN_FAILED},
    {"login server, transfer", REFUSE, "OnAccessDenied 27 false"},
    {"login server, transfer", CLOSE, LOGIN_FAILED},
    {"login server, transfer", CUT, LOGIN_FAILED},
    {"login server, transfer", STALL, "OnAccessDenied 27 false"},
    {"login server, transfer", GARBAGE, "OnAccessDenied 27 false"},
    {"login server, transfer", LONGEST, "OnAccessDenied 27 false"},
    {"login server, transfer", TOO_LONG, LOGIN_FAILED},
    {"Base, log-in block", REFUSE, "OnAccessDenied 5 false"},
    {"Base, log-in block", CLOSE, LOGIN_FAILED},
    {"Base, log-in block", CUT, LOGIN_FAILED},
    {"Base, log-in block", STALL, LOGIN_FAILED},
    {"Base, log-in block", GARBAGE, "OnAccessDenied 2 false"},
    {"Base, log-in block", LONGEST, "OnAccessDenied 255 false"},
    {"Base, log-in block", TOO_LONG, LOGIN_FAILED},
    {"Base, registration", CLOSE, "OnAccessDenied 28 false"},
    {"Base, registration", CUT, "OnAccessDenied 28 false"},
    {"Base, registration", STALL, "OnAccessDenied 28 false"},
    {"Base, registration", GARBAGE, "OnAccessDenied 28 false"},
    {"Base, registration", LONGEST, "OnAccessDenied 28 false"},
    {"Base, registration", TOO_LONG, "OnAccessDenied 28 false"},
    {"verifier, picture", CLOSE, VERIFY_FAILED},
    {"verifier, picture", CUT, VERIFY_FAILED},
    {"verifier, picture", STALL, VERIFY_FAILED},
    {"verifier, picture", GARBAGE, VERIFY_FAILED},
    {"verifier, picture", LONGEST, PICTURE},
    {"verifier, picture", TOO_LONG, VERIFY_FAILED},
    {"verifier, verdict", REFUSE, "OnAccessDenied 29 false"},
    {"verifier, verdict", CLOSE, VERIFY_FAILED},
    {"verifier, verdict", CUT, VERIFY_FAILED},
    {"verifier, verdict", STALL, VERIFY_FAILED},
    {"verifier, verdict", GARBAGE, VERIFY_FAILED},
    {"verifier, verdict", LONGEST, PICTURE}, // A verdict of the right size, whose ticket the first stage refuses.
    {"verifier, verdict", TOO_LONG, VERIFY_FAILED},
    {"guest, device", REFUSE, "OnConnectFailed "},
    {"guest, device", CLOSE, "OnConnectFailed "},
    {"guest, device", CUT, "OnConnectFailed "},
    {"guest, device", STALL, "OnConnectFailed "},
    {"guest, device", GARBAGE, "OnConnectFailed "},
    {"guest, token", REFUSE, "OnConnectFailed "},
    {"guest, token", CLOSE, "OnConnectFailed "},
    {"guest, token", CUT, "OnConnectFailed "},
    {"guest, token", STALL, "OnConnectFailed "},
    {"guest, token", GARBAGE, "OnConnectFailed "},
    {"guest, code", REFUSE, "OnConnectFailed "},
    {"guest, code", CLOSE, "OnConnectFailed "},
    {"guest, code", CUT, "OnConnectFailed "},
    {"guest, code", STALL, "OnConnectFailed "},
    {"guest, code", GARBAGE, "OnConnectFailed "},
    {"web guest, log-in", REFUSE, "OnConnectFailed GuestRequest Json Parse is Failed"},
    {"web guest, log-in", CLOSE, "OnConnectFailed Response Failed:"},
    {"web guest, log-in", CUT, "OnConnectFailed Response Failed:"},
    {"web guest, log-in", STALL, "OnConnectFailed Response Failed:The transfer stalled"},
    {"web guest, log-in", GARBAGE, "OnConnectFailed GuestRequest Json Parse is Failed"},
    {"Facebook, token", REFUSE, "OnFacebookLoginError RequestFbLogin -  Json Parse is Failed false"},
    {"Facebook, token", CLOSE, "OnFacebookLoginError RequestFbLogin Fail msg:"},
    {"Facebook, token", CUT, "OnFacebookLoginError RequestFbLogin Fail msg:"},
    {"Facebook, token", STALL, "OnFacebookLoginError RequestFbLogin Fail msg:The transfer stalled false"},
    {"Facebook, token", GARBAGE, "OnFacebookLoginError RequestFbLogin -  Json Parse is Failed false"},
    {"LINE, token", REFUSE, "OnLineLoginError RequestLcWithLineToken -  Json Parse is Failed false"},
    {"LINE, token", CLOSE, "OnLineLoginError RequestLcWithLineToken Fail msg:"},
    {"LINE, token", CUT, "OnLineLoginError RequestLcWithLineToken Fail msg:"},
    {"LINE, token", STALL, "OnLineLoginError RequestLcWithLineToken Fail msg:The transfer stalled false"},
    {"LINE, token", GARBAGE, "OnLineLoginError RequestLcWithLineToken -  Json Parse is Failed false"},
    // The service's body is the code, whatever its status, and the platform lets any code in.
    {"WeChat, code", REFUSE, CONNECTED},
    {"WeChat, code", CLOSE, "OnWeChatLoginError RequestLcWithWeChatToken Fail msg:"},
    {"WeChat, code", CUT, "OnWeChatLoginError RequestLcWithWeChatToken Fail msg:"},
    {"WeChat, code", STALL, "OnWeChatLoginError RequestLcWithWeChatToken Fail msg:The transfer stalled"},
    {"WeChat, code", GARBAGE, CONNECTED},
    {"WeChat, registration", REFUSE, "OnWeChatLoginError RequestWeChatRegister Unkonw msg:Service Unavailable"},
    {"WeChat, registration", CLOSE, "OnWeChatLoginError RequestWeChatRegister Fail msg:"},
    {"WeChat, registration", CUT, "OnWeChatLoginError RequestWeChatRegister Fail msg:"},
    {"WeChat, registration", STALL, "OnWeChatLoginError RequestWeChatRegister Fail msg:The transfer stalled"},
    {"WeChat, registration", GARBAGE, "OnWeChatLoginError RequestWeChatRegister Unkonw msg:"},
};

} // namespace FaultTable

using FaultTable::FAULT_ROWS;

} // namespace Kestrin::Testing
