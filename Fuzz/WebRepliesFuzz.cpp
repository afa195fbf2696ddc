// What the guest and member web services answer. The input is a piece that picks a few actions, and then the replies
// to their requests, in order: a kind, a cookie and a page of body each. Some kinds send the body past the limit of a
// reply, stated in advance or without end.

#include "Target.h"

#include <Engine/HttpClient.h>
#include <Kestrin/Testing/TestJava.h>
#include <Kestrin/Testing/TestLogin.h>
#include <Kestrin/bridge/DeviceCross.h>
#include <Kestrin/files/FilePackManager.h>

namespace
{

using namespace Kestrin::Testing;
using Sandbox::WebFault;
using Sandbox::WebResponse;

// The first piece can hold up to 255 action bytes. Take runs the first three and drops the others;
// they do not become reply bytes.
constexpr std::size_t MAX_ACTIONS = 3;

// Take reduces each action byte modulo ACTION_COUNT, which must stay last: 13 % 11 gives 2,
// FACEBOOK. Inserting or reordering names changes what stored inputs do.
enum Action
{
    GUEST,
    WEB_GUEST,
    FACEBOOK,
    LINE,
    WECHAT,
    FACEBOOK_BACKUP,
    LINE_BACKUP,
    MEMBER,
    NICKNAME,
    RANDOM_NICKNAME,
    BINDING,
    ACTION_COUNT,
};

WebResponse TakeReply(std::string_view& input)
{
    // ENDLESS and LARGE below are positions in this table and must follow its order. The last
    // entry equals the first; only its position makes its body large.
    static const WebResponse KINDS[] = {
        {}, {.status = 500}, {.fault = WebFault::CUT}, {.fault = WebFault::DROP}, {.fault = WebFault::ENDLESS}, {},
    };
    constexpr std::size_t ENDLESS = 4;
    constexpr std::size_t LARGE = 5;
    constexpr std::size_t CHUNK_BYTES = 64 * 1024;

    const std::size_t kind = Fuzz::TakeByte(input) % std::size(KINDS);
    WebResponse reply = KINDS[kind];
    if (const auto cookie = Fuzz::TakePiece(input); !cookie.empty())
        reply.headers.emplace_back("Set-Cookie", cookie);
    // The body ends at the next form feed, where the next reply begins. The cookie goes by its
    // length byte, so it may hold a form feed itself.
    reply.body = Fuzz::TakePage(input);
    if (kind == ENDLESS && !reply.body.empty())
        reply.repeats = CHUNK_BYTES / reply.body.size() + 1;
    // The quotient plus one takes the total past the limit even when the size divides it exactly.
    // An empty body would divide by zero.
    if (kind == LARGE && !reply.body.empty())
        reply.repeats = Engine::HttpClient::MAX_BODY_BYTES / reply.body.size() + 1;
    return reply;
}

class WebReplies : TestLogin
{
public:
    WebReplies()
    {
        m_services.Route("/", [this](const Sandbox::WebRequest&) { return NextReply(); });
        // A fixed reply takes nothing from the input, so this request cannot shift the replies
        // that later ones get.
        m_services.Route(Sandbox::MemberService::COUNT_PATH, WebResponse()); // Nobody waits for this one.

        Settings settings = Sandbox::GuestService::GetSettings(m_services);
        settings.merge(Sandbox::MemberService::GetSettings(m_services));
        BootOnline(std::move(settings));
        Kestrin::FindComp<Kestrin::FilePackManager>()->SaveSecurityGameData("LAST_LOGIN_ACCOUNT",
                                                                            R"({"facebook": "a", "line": "b"})");
    }

    void Take(std::string_view input)
    {
        const auto actions = Fuzz::TakePiece(input).substr(0, MAX_ACTIONS);
        SetReplies(input);
        // One fixture serves all inputs, so an identity stored during the last one must not carry
        // over.
        ForgetIdentity();

        // Whatever the replies say, the script gets an answer.
        for (const unsigned char action : actions)
        {
            Start(static_cast<Action>(action % ACTION_COUNT));
            // Each action has to bring a record of its own. The records are taken after the
            // log-out, so that none is left over to end the next wait early.
            TEZZO_CHECK(RunUntilScript("#records > 0"));
            LogOut();
            TakeRecords();
        }

        m_java.TakeCalls();
        m_services.ClearRequests();
    }

private:
    static void Start(Action action)
    {
        switch (action)
        {
        case GUEST:
        case WEB_GUEST:
            return Net()->StartGuestLogin(action == WEB_GUEST);
        case FACEBOOK:
            return Net()->StartLoginByFB();
        case LINE:
            return Net()->StartLineLogin();
        case WECHAT:
            Net()->StartWeChatLogin();
            // The result is handed in directly, right after the start, with a made-up code.
            return Net()->OnWeChatLoginResult(true, "code");
        case FACEBOOK_BACKUP:
        case LINE_BACKUP:
            // The backup log-in starts straight after the ordinary one, without waiting for its
            // answer.
            Start(action == FACEBOOK_BACKUP ? FACEBOOK : LINE);
            return Net()->StartBackupLogin();
        case MEMBER:
            return Call("RegisterMember('bob', 'secret', 'secret', 'bob@example.com', '', '', Recorder())");
        case NICKNAME:
            return Call("RegisterNickname(1, 'bob', Recorder())");
        case RANDOM_NICKNAME:
            return Call("RequestRandomNickname(Recorder())");
        default:
            LogIn();
            return Call("GuestBindFB(Recorder())");
        }
    }

    static void Call(const std::string& call) { RunScript("net:" + call); }

    void ForgetIdentity() const
    {
        // Names are appended without a separator, so both paths must end in one. Removing a file
        // that is absent is no error.
        for (const std::string& folder : {Kestrin::GetAppPath(), Kestrin::GetDevicePath()})
            for (const char* name : {"DeviceUniqueID.json", "WebDeviceUniqueID.json"})
                std::filesystem::remove(folder + name);
    }

    void SetReplies(std::string_view input)
    {
        const std::lock_guard lock(m_mutex);
        m_replies = input;
    }

    /// Empty ones once the input is used up. On the server's threads.
    WebResponse NextReply()
    {
        // Held from reading to erasing, so that requests on different threads each get a whole
        // reply of their own.
        const std::lock_guard lock(m_mutex);
        std::string_view rest = m_replies;
        WebResponse reply = TakeReply(rest);
        // The view points into m_replies, so the erasing waits until the reply is taken. With 40
        // bytes before and 25 left, the first 15 go.
        m_replies.erase(0, m_replies.size() - rest.size());
        return reply;
    }

    TestJava m_java;
    std::mutex m_mutex;
    std::string m_replies;
    // Declared last and so destroyed first, while the mutex and the replies that its handler uses
    // still exist.
    Sandbox::WebServer m_services;
};

} // namespace

Fuzz::Target Fuzz::MakeTarget()
{
    return WithFixture<WebReplies>();
}
