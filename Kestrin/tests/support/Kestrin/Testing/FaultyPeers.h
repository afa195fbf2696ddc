#pragma once

#include <Kestrin/Testing/TestJava.h>
#include <Kestrin/Testing/TestLogin.h>
#include <Tezzo/Testing/FakeClock.h>

#include <chrono>

namespace Kestrin::Testing
{

/// A way for a peer to misbehave at one step of a log-in.
enum class Fault
{
    REFUSE,
    CLOSE,
    CUT,      ///< Half of its answer, then the close.
    STALL,    ///< No answer, while the link stays alive: keep-alives are still echoed.
    GARBAGE,  ///< An answer of the awaited kind that cannot be read.
    FOREIGN,  ///< A redirect to a login server of another platform.
    LONGEST,  ///< An answer of the awaited type, of the longest size that a link carries.
    TOO_LONG, ///< The same, one byte longer.
};

inline const char* NameOf(Fault fault)
{
    constexpr const char* NAMES[] = {"refuse", "close", "cut", "stall", "garbage", "foreign", "longest", "too long"};
    return NAMES[static_cast<int>(fault)];
}

/// One step of a log-in, one fault of its peer, and the one answer that the script must hear.
struct FaultRow
{
    std::string step;
    Fault fault;
    std::string answer;
};

/// Where a step's peer is, and what it answers when it behaves.
struct PeerStep
{
    enum Peer
    {
        FIRST_STAGE,
        LOGIN,
        BASE,
        VERIFIER,
        WEB,
    };

    std::string name;
    Peer peer;
    std::uint8_t type = 0;     ///< Of the frame that the peer answers.
    Sandbox::Frame reply = {}; ///< What it would answer.
    std::string path = {};     ///< Of the web request that the peer answers.
    std::string script;        ///< The log-in that reaches the step, unless `start` is given.
    /// How long the log-in may take, on the replaceable clock, when the step's peer says nothing.
    std::chrono::seconds bound;
    std::function<void()> start = {};
};

/// What a row came to.
struct RowOutcome
{
    std::vector<std::string> answers; ///< All that the script heard, until well after the first.
    /// On the replaceable clock, from the peer's fault, or else from the start, until the first answer.
    Tezzo::Clock::Duration took{};
    std::chrono::nanoseconds longestHold{}; ///< Of the GL thread, by one frame or one script call.
    bool isAnswered = false;
    bool isFaultMet = false; ///< The log-in reached the faulty step.
};

/// Outlives the framework, whose deadlines it set.
struct RunningClock
{
    Tezzo::Testing::FakeClock clock{Tezzo::Testing::FakeClock::RUNNING};
};

/// The platform's servers and web services, able to misbehave at any step of any log-in, and a framework that logs in
/// to them on a clock that the rows drive. The peers are the sandbox's, so they share no code with the client.
class FaultyPeers : public RunningClock, public TestLogin
{
public:
    static constexpr auto STEP = std::chrono::milliseconds(500);
    /// The HTTP stack looks for a stalled transfer every tenth of a real second, so its steps leap less.
    static constexpr auto WEB_STEP = std::chrono::milliseconds(100);
    static constexpr auto QUIET = std::chrono::milliseconds(5);
    /// How long after its first answer a row still listens for another.
    static constexpr auto AFTERMATH = std::chrono::seconds(15);
    /// Three attempts of a web request, each of which ends when it has stalled for 30 s, and what the chain does
    /// between them.
    static constexpr auto WEB_BOUND = std::chrono::seconds(115);

    static inline const std::string ACCOUNT = "net:StartLoginByAccount('alice', 'secret', '0')";
    static inline const std::string GUEST = "net:StartGuestLogin(false)";
    static inline const std::string WEB_GUEST = "net:StartGuestLogin(true)";
    static inline const std::string FACEBOOK = "net:StartLoginByFB()";
    static inline const std::string LINE = "net:StartLineLogin()";

    /// With a new code each time, which the member service has never seen, so that it asks for a registration.
    static void StartWeChatLogin()
    {
        static int count = 0;
        Net()->StartWeChatLogin();
        Net()->OnWeChatLoginResult(true, "wechat-code-" + std::to_string(++count));
    }

    FaultyPeers() { BootOnline(); }

    std::vector<PeerStep> GetSteps()
    {
        using namespace Sandbox;
        const auto frames = [](std::string name, PeerStep::Peer peer, std::uint8_t type, Frame reply,
                               std::chrono::seconds bound, std::string script = ACCOUNT) {
            return PeerStep{std::move(name), peer, type, std::move(reply), {}, std::move(script), bound};
        };
        const auto web = [](std::string name, std::string path, std::string script, std::function<void()> start = {}) {
            return PeerStep{.name = std::move(name),
                            .peer = PeerStep::WEB,
                            .path = std::move(path),
                            .script = std::move(script),
                            .bound = WEB_BOUND,
                            .start = std::move(start)};
        };
        const Frame block = {FRAME_LOGIN, Bytes(48, '\0')};
        const std::chrono::seconds limit(60);
        const std::chrono::seconds verifierLimit(30);
        return {
            frames("first stage, log-in block", PeerStep::FIRST_STAGE, FRAME_LOGIN, block, limit),
            frames("first stage, ready", PeerStep::FIRST_STAGE, FRAME_READY, {FIRST_STAGE_WANT_TRANSFER_REQUEST},
                   limit),
            frames("first stage, transfer request", PeerStep::FIRST_STAGE, FIRST_STAGE_TRANSFER_REQUEST,
                   Platform::Redirect("Pellorn", "127.0.0.1", platform.LoginServer().GetPort()), limit),
            frames("login server, log-in block", PeerStep::LOGIN, FRAME_LOGIN, block, limit),
            frames("login server, transfer", PeerStep::LOGIN, LOGIN_REQUEST_TRANSFER,
                   Platform::TransferPermit(0, "127.0.0.1", base.GetPort()), limit),
            frames("Base, log-in block", PeerStep::BASE, FRAME_LOGIN, block, limit),
            frames("Base, registration", PeerStep::BASE, BASE_REGISTER, {LOGIN_COMPLETE_TRANSFER}, limit),
            frames("verifier, picture", PeerStep::VERIFIER, FRAME_READY, {Verifier::PICTURE, Bytes(1536, '\xFF')},
                   verifierLimit),
            frames("verifier, verdict", PeerStep::VERIFIER, Verifier::ANSWER, {Verifier::ACCEPTED, Bytes(76, '\1')},
                   verifierLimit, "net:StartLoginByAccount('alice', 'secret', '1')"),
            web("guest, device", GuestService::DEVICE_PATH, GUEST),
            web("guest, token", GuestService::TOKEN_PATH, GUEST),
            web("guest, code", GuestService::CODE_PATH, GUEST),
            web("web guest, log-in", GuestService::WEB_LOGIN_PATH, WEB_GUEST),
            web("Facebook, token", MemberService::FACEBOOK_PATH, FACEBOOK),
            web("LINE, token", MemberService::LINE_PATH, LINE),
            web("WeChat, code", MemberService::WECHAT_PATH, {}, StartWeChatLogin),
            web("WeChat, registration", MemberService::SOCIAL_REGISTER_PATH, {}, StartWeChatLogin),
        };
    }

    const PeerStep& FindStep(const std::string& name)
    {
        if (m_steps.empty())
            m_steps = GetSteps();
        return *std::ranges::find(m_steps, name, &PeerStep::name);
    }

    /// Makes the step's peer misbehave, logs in, and listens. The peers behave again afterwards.
    RowOutcome RunRow(const FaultRow& row)
    {
        const PeerStep& step = FindStep(row.step);
        if (step.peer == PeerStep::VERIFIER)
            PrepareVerification(step);
        const auto restore = Arrange(step, row.fault);
        RowOutcome outcome = Listen(step);
        restore();
        LogOut();
        if (step.peer == PeerStep::VERIFIER)
            verifier.Trust("alice");
        return outcome;
    }

    /// A log-in with every peer behaving; false when it does not connect.
    bool LogsInAgain(const FaultRow& row)
    {
        const PeerStep& step = FindStep(row.step);
        if (step.start)
            step.start();
        else
            RunScript(step.peer == PeerStep::VERIFIER ? ACCOUNT : step.script);
        const bool isConnected = RunUntil([] { return Net()->IsConnected(); });
        TakeRecords();
        LogOut();
        return isConnected;
    }

    TestJava java;

private:
    template <class F>
    static void Timed(std::chrono::nanoseconds& longest, F work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        longest = std::max<std::chrono::nanoseconds>(longest, std::chrono::steady_clock::now() - start);
    }

    static bool HasEnded()
    {
        const NetComp::STATE state = Net()->GetState();
        return Eval<bool>("#records > 0") && (state == NetComp::STATE_IDLE || state == NetComp::STATE_CONNECTED ||
                                              state == NetComp::STATE_VERIFY_CODE_INPUT);
    }

    RowOutcome Listen(const PeerStep& step)
    {
        RowOutcome outcome;
        const auto start = Tezzo::Clock::Steady();
        const auto realLimit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        Timed(outcome.longestHold, [&] { step.start ? step.start() : static_cast<void>(RunScript(step.script)); });
        // Time leaps only once the frames have had a while to take what the peers sent.
        const auto leap = step.peer == PeerStep::WEB ? WEB_STEP : STEP;
        const auto pass = [&] {
            const auto quietEnd = std::chrono::steady_clock::now() + QUIET;
            do
                Timed(outcome.longestHold, [] { RunFrames(); });
            while (std::chrono::steady_clock::now() < quietEnd);
            clock.Advance(leap);
        };
        while (!HasEnded() && Tezzo::Clock::Steady() - start <= step.bound + AFTERMATH &&
               std::chrono::steady_clock::now() < realLimit)
            pass();
        outcome.isAnswered = HasEnded();
        const auto faultTime = m_faultTime.load();
        outcome.isFaultMet = faultTime != NO_FAULT_YET;
        outcome.took = Tezzo::Clock::Steady() - (outcome.isFaultMet ? faultTime : start);
        for (const auto end = Tezzo::Clock::Steady() + AFTERMATH; Tezzo::Clock::Steady() < end;)
            pass();
        outcome.answers = TakeRecords();
        return outcome;
    }

    /// The verification peer misbehaves only after the first stage has asked for it, and its verdict only after the
    /// picture has been shown.
    void PrepareVerification(const PeerStep& step)
    {
        verifier.Suspect("alice");
        if (step.type != Sandbox::Verifier::ANSWER)
            return;
        RunScript(ACCOUNT);
        if (!RunUntil(HasEnded))
            throw std::runtime_error("No picture is shown");
        TakeRecords();
    }

    std::function<void()> Arrange(const PeerStep& step, Fault fault)
    {
        m_faultTime = NO_FAULT_YET;
        if (step.peer == PeerStep::WEB)
            return ArrangeWeb(step, fault);

        Sandbox::FrameServer& server = step.peer == PeerStep::FIRST_STAGE ? platform.FirstStageServer()
                                       : step.peer == PeerStep::LOGIN     ? platform.LoginServer()
                                       : step.peer == PeerStep::BASE      ? base
                                                                          : verifier.Server();
        const Sandbox::Handler handler = [this, fault = MakeHandler(step, fault)](Sandbox::Connection& client,
                                                                                  const Sandbox::Frame& frame) {
            NoteFault();
            fault(client, frame);
        };
        const Sandbox::Handler usual = server.On(step.type, handler);
        return [&server, type = step.type, usual] { server.On(type, usual); };
    }

    Sandbox::Handler MakeHandler(const PeerStep& step, Fault fault)
    {
        using namespace Sandbox;
        Handler answer = Misbehave(step, fault);
        // A first stage that only redirects badly has still let the user in.
        if (step.peer == PeerStep::FIRST_STAGE && step.type == FIRST_STAGE_TRANSFER_REQUEST && fault != Fault::REFUSE &&
            fault != Fault::CLOSE && fault != Fault::STALL)
            return InTurn({Reply(Platform::LoginResult(1)), answer});
        return answer;
    }

    Sandbox::Handler Misbehave(const PeerStep& step, Fault fault)
    {
        using namespace Sandbox;
        switch (fault)
        {
        case Fault::REFUSE:
            return Refusal(step);
        case Fault::CLOSE:
            return CloseConnection();
        case Fault::CUT:
            return CutFrame(step.reply);
        case Fault::STALL:
            return StaySilent();
        case Fault::GARBAGE:
            return Reply({step.reply.type, Bytes(3, '\xA5')});
        case Fault::FOREIGN:
            return Reply(Platform::Redirect("Elsewhere", "127.0.0.1", platform.LoginServer().GetPort()));
        case Fault::LONGEST:
            return ReplyLongest(step.reply.type);
        case Fault::TOO_LONG:
            return ReplyTooLong(step.reply.type);
        }
        return StaySilent();
    }

    static Sandbox::Handler Refusal(const PeerStep& step)
    {
        using namespace Sandbox;
        if (step.type == FRAME_LOGIN)
            return Refuse(step.peer == PeerStep::LOGIN ? PERMISSION_DUPLICATE : PERMISSION_ACCESS_DENIED);
        if (step.type == FIRST_STAGE_TRANSFER_REQUEST)
            return Reply(Platform::LoginResult(9));
        if (step.type == LOGIN_REQUEST_TRANSFER)
            return Reply(Platform::TransferPermit(1));
        if (step.peer == PeerStep::VERIFIER && step.type == Verifier::ANSWER)
            return Reply({Verifier::REJECTED});
        return CloseConnection();
    }

    std::function<void()> ArrangeWeb(const PeerStep& step, Fault fault)
    {
        using namespace Sandbox;
        web.Route(step.path, [this, response = WebResponseFor(fault)](const WebRequest&) {
            NoteFault();
            return response;
        });
        return [this] {
            GuestService::Mount(web);
            MemberService::Mount(web, platform);
        };
    }

    static Sandbox::WebResponse WebResponseFor(Fault fault)
    {
        using enum Sandbox::WebFault;
        const std::string body = R"({"returnCode": 0, "status": "success", "response": "0", "data": {}})";
        switch (fault)
        {
        case Fault::REFUSE:
            return {.status = 503, .body = "Service Unavailable"};
        case Fault::CLOSE:
            return {.fault = DROP};
        case Fault::CUT:
            return {.body = body, .contentType = "application/json", .fault = CUT};
        case Fault::STALL:
            return {.body = body, .contentType = "application/json", .fault = STALL};
        default:
            return {.body = "\xA5\xA5 no answer at all", .contentType = "application/json"};
        }
    }

    /// On the peer's thread.
    void NoteFault()
    {
        auto expected = NO_FAULT_YET;
        m_faultTime.compare_exchange_strong(expected, Tezzo::Clock::Steady());
    }

    static constexpr Tezzo::Clock::Duration NO_FAULT_YET = Tezzo::Clock::Duration::max();

    std::vector<PeerStep> m_steps;
    std::atomic<Tezzo::Clock::Duration> m_faultTime = NO_FAULT_YET;
};

} // namespace Kestrin::Testing
