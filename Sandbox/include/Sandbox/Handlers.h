#pragma once

// Ready-made handlers, for the handshake and for making a server misbehave at a chosen step:
//
//     server.Once(FRAME_LOGIN, Refuse(PERMISSION_DUPLICATE));
//     server.On(FRAME_READY, InTurn({ReplyBytes("garbage"), CloseConnection()}));

#include <Sandbox/Connection.h>

#include <vector>

namespace Sandbox
{

/// The frames that every platform server knows.
enum FrameType : std::uint8_t
{
    FRAME_LOGIN = 1,
    FRAME_KEEP_ALIVE = 2,
    FRAME_READY = 4,  ///< From the client.
    FRAME_LOGOUT = 4, ///< To the client.
};

enum Permission : std::uint8_t
{
    PERMISSION_OK = 1,
    PERMISSION_DUPLICATE = 3,
    PERMISSION_INVALID_ACCOUNT = 4,
    PERMISSION_ACCESS_DENIED = 5,
};

/// Answers a log-in block with the permission that `decide` returns, and with the log-in as `decide` leaves it.
Handler Admit(std::function<std::uint8_t(Login&)> decide);
Handler AdmitAnyone();
Handler Refuse(std::uint8_t permission);

Handler Echo();
Handler Reply(Frame frame);
Handler ReplyBytes(Bytes bytes);
Handler StaySilent();
Handler CloseConnection();
Handler ResetConnection();
Handler InTurn(std::vector<Handler> handlers);

/// Runs the handler, whose last frame, the answer, is then lost on its way: a server that does what it is asked and
/// never says so. What it sends before that still arrives.
Handler Unheard(Handler handler);

/// Runs the handler, whose first frame then arrives twice.
Handler RepeatFirst(Handler handler);

/// Runs the handler, and then lets `edit` change the frames that it sent before they go.
Handler Rework(Handler handler, std::function<void(Connection& client, std::vector<Bytes>& sent)> edit);

/// Sends the first half of the frame, and closes.
Handler CutFrame(const Frame& frame);
/// A frame of the type with a payload of the longest size, or of one byte more.
Handler ReplyLongest(std::uint8_t type);
Handler ReplyTooLong(std::uint8_t type);

} // namespace Sandbox
