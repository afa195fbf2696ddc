#pragma once

#include <Sandbox/EventLoop.h>
#include <Sandbox/Handlers.h>

#include <map>
#include <vector>

namespace Sandbox
{

/// Chooses a handler by a frame's type, and keeps a record of the frames. Any thread.
class Dispatcher
{
public:
    explicit Dispatcher(EventLoop& loop) : m_loop(loop) {}

    /// Handles a type from now on. Returns the handler that it replaces, which a new one may build on.
    Handler On(std::uint8_t type, Handler handler);

    /// Handles the types that have no handler of their own.
    void Otherwise(Handler handler);

    /// Handles one frame of the type, in place of the standing handler. Several take their turns.
    void Once(std::uint8_t type, Handler handler);

    /// Ways to misbehave at one request, each the standing handler's own but for the fault.
    enum class Misdeed
    {
        ANSWER_TWICE,
        STAY_SILENT,
        LOSE_ANSWER,       ///< Does what is asked; the last frame that it sends, its answer, never arrives.
        DROP_LINK,         ///< Breaks the connection off instead of answering.
        ANSWER_LATE,       ///< Does what is asked; its answer waits for `SendLateAnswers`.
        ANSWER_AGAIN_LATE, ///< Answers, and sends a copy of the answer at `SendLateAnswers`.
        REPEAT_PART,       ///< Answers, and its first frame comes twice.
    };

    /// Handles the next frame of the type as the standing handler would, with the misdeed.
    void Misbehave(std::uint8_t type, Misdeed misdeed);

    /// Sends the answers that misdeeds have held back, in the order they were held.
    void SendLateAnswers();

    /// In the order of arrival, whether handled or not.
    std::vector<Frame> GetFrames() const;
    std::vector<Frame> GetFrames(std::uint8_t type) const;
    void ClearFrames();

    /// For long runs, which the record would outgrow.
    void StopRecording();

    /// On the event loop only.
    void Dispatch(Connection& connection, const Frame& frame);

private:
    Handler TakeHandler(std::uint8_t type);
    Handler GetStandingHandler(std::uint8_t type) const;
    Handler AnswerLate(Handler handler, bool isAnsweredNow);

    struct LateAnswer
    {
        Connection* client;
        Bytes bytes;
    };

    EventLoop& m_loop;
    std::map<std::uint8_t, Handler> m_handlers;
    std::multimap<std::uint8_t, Handler> m_singleUseHandlers;
    Handler m_defaultHandler = StaySilent();
    std::vector<Frame> m_frames;
    std::vector<LateAnswer> m_lateAnswers;
    bool m_isRecording = true;
};

} // namespace Sandbox
