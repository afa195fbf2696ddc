#pragma once

#include <Kestrin/bridge/FacebookCross.h>
#include <Kestrin/bridge/WeChatCross.h>
#include <Kestrin/core/TaskQueue.h>
#include <Kestrin/core/utils/CommandProcessor.h>
#include <Kestrin/device/GuestRequest.h>
#include <Kestrin/files/HttpReqElement.h>
#include <Kestrin/net/PendingQuery.h>
#include <Kestrin/net/VerifyCodeModel.h>
#include <LuaBinding/LuaRef.h>
#include <Tezzo/FiniteState.h>
#include <Tezzo/InterlockedSmartPtr.h>
#include <Vek/IUserClient.h>
#include <Vek/VekLoginTransceiver.h>
#include <set>
#include <string_view>
#include <utility>

namespace Kestrin
{

struct FriendsInfo
{
    std::string name;
    std::string picUrl;
};

/// Logs the player in, owns the platform session, and hands what the session says to the scripts.
///
/// A log-in by account goes to the first-stage server, which names the login server that the session then connects to.
/// Every other kind first gets a log-in code (LC), which stands in for the account. A log-in ends connected, or idle
/// after one of the script's failure callbacks.
///
/// GL thread only, unless an operation says otherwise.
class NetComp : public Vek::IUserClientCallbacks,
                public Component<CompId::NET>,
                public IProcess,
                public ILuaBridge,
                public VerifyCodeModelCallbacks,
                public std::enable_shared_from_this<NetComp>
{
public:
    using LuaRef = luabridge::LuaRef;
    using Text = std::string;

    /// Changing to this scene logs out.
    static constexpr int LOGIN_SCENE = 102;
    /// How long "FindThemes" waits for the list. Past it the callbacks get the list as it stands.
    static constexpr std::chrono::seconds THEME_ANSWER_LIMIT{30};
    /// How long a query for the log-in code waits for the Base. Past it the callbacks get an empty code.
    static constexpr std::chrono::seconds CODE_ANSWER_LIMIT{30};

    enum STATE
    {
        STATE_STOPPED = 0,
        STATE_IDLE = 1,
        STATE_ACCOUNT_LOGIN = 2,
        STATE_ACCOUNT_LOGIN_L1 = 3, ///< The first stage is under way.
        STATE_ACCOUNT_LOGIN_L2 = 4, ///< It is closing.
        STATE_ACCOUNT_LOGIN_L3 = 5, ///< The session is connecting.
        STATE_FB_LOGIN = 6,
        STATE_FB_LOGIN_RESULT = 7,
        STATE_FB_REQUEST_LC = 8,
        STATE_FB_REGISTER = 9,
        STATE_FB_LC_READY = 10,
        STATE_FB_LOGIN_FAILED = 11,
        STATE_LINE_LOGIN = 12,
        STATE_LINE_WAIT = 13,
        STATE_LINE_LOGIN_RESULT = 14,
        STATE_LINE_REGISTER = 15,
        STATE_LINE_LC_READY = 16,
        STATE_LINE_LOGIN_FAILED = 17,
        STATE_WECHAT_LOGIN = 18,
        STATE_WECHAT_WAIT = 19,
        STATE_WECHAT_LOGIN_RESULT = 20,
        STATE_WECHAT_REGISTER = 21,
        STATE_WECHAT_LC_READY = 22,
        STATE_WECHAT_LOGIN_FAILED = 23,
        STATE_YAHOO_LOGIN = 24,
        STATE_YAHOO_WAIT = 25,
        STATE_YAHOO_LOGIN_FAILED = 26,
        STATE_APPLE_LOGIN_RESULT = 28,
        STATE_APPLE_LC_READY = 31,
        STATE_APPLE_LOGIN_FAILED = 32,
        STATE_CONNECTED_ENTRY = 33,
        STATE_CONNECTED = 34,
        STATE_CONNECT_FAILED = 35,
        STATE_ACCESS_DENIED = 36,
        STATE_BACKUP_LOGIN = 37,
        STATE_BACKUP_LOGIN_WAIT = 38,
        STATE_VERIFY_CODE_CONNECT = 39,
        STATE_VERIFY_CODE_INPUT = 40,
        STATE_VERIFY_CODE_CHECK = 41,
        STATE_GUEST_LOGIN = 42,
        STATE_PHONE_LOGIN = 43,
        STATE_DISCONNECTED = 44,
    };

    enum LoginType : std::int32_t
    {
        LOGIN_TYPE_ACCOUNT = 0,
        LOGIN_TYPE_FACEBOOK = 1,
        LOGIN_TYPE_GUEST = 2,
        LOGIN_TYPE_YAHOO = 3,
        LOGIN_TYPE_LINE = 4,
        LOGIN_TYPE_WECHAT = 5,
        LOGIN_TYPE_PHONE = 7,
    };

    ~NetComp() override { ReleaseSession(); }

    bool IsReadyToStart() override;
    void OnStart() override;
    bool IsReadyToStop() override;
    void OnStop() override;
    void OnChangeSceneStart(int fromScene, int toScene) override;
    void OnChangeSceneComplete(int scene) override;
    void Process(float seconds) override;
    void RegisterLua() override;

    // The session

    /// Null until a log-in has passed its first stage, and after a log-out. One that has ended stays until the next
    /// replaces it. Any thread.
    std::shared_ptr<Vek::IUserClient> GetUserClient() const { return m_session.Load(); }

    STATE GetState() const { return m_state.Current(); }
    bool IsConnected() const { return GetState() == STATE_CONNECTED; }
    LoginType GetLoginType() const { return m_loginType; }
    Text GetAccount() const { return m_parameters.m_userName; }
    bool IsAlias() const;
    bool IsNetworkConnected() const;

    /// To the Base server. Nothing is sent without a session.
    void SendCommand(const Vek::Command& command, bool pass);

    /// Asks for the code by which the web services know the user. The callback is called once, in a later frame: with
    /// an empty code when the Base refuses, does not answer within `CODE_ANSWER_LIMIT`, or there is no session, or the
    /// session ends first. `call` names the asker in the warning that there is no session.
    void QueryLcEncode(const char* call, std::function<void(const Text& code)> callback);

    // Log-ins. Each is ignored unless the component is idle, or waits for a sign-in that it then supersedes: an SDK's
    // or the script's. The first four are also taken while the verification picture waits for its answer, which the
    // log-in by account gives.

    /// Throws when a setting, or the answer to the picture, cannot be read.
    void StartLoginByAccount(const Text& account, const Text& password, const Text& verifyCode);
    void StartGuestLogin(bool web);
    void StartLoginByPhone(const Text& code, const Text& kind);
    void StartLoginByFB();
    void StartLineLogin();
    void StartWeChatLogin();
    /// The script signs in, and ends with `StartLoginByLc` or `OnYahooLoginFailed`.
    void StartYahooLogin();
    /// This platform has none.
    void StartAppleLogin() {}
    /// Repeats the kind that the scripts have stored.
    void StartAutoLogin(bool web);

    /// Goes on with a log-in that waits for its code. An empty code is a failure, in any state.
    void StartLoginByLc(const Text& code, const Text& kind);
    void OnYahooLoginFailed() { m_state = STATE_YAHOO_LOGIN_FAILED; }
    /// Asks for a code for the last Facebook or LINE account, without its SDK. In any state.
    void StartBackupLogin() { m_state = STATE_BACKUP_LOGIN; }

    // What the SDKs answer. Any thread. A result that no log-in waits for is ignored.

    void OnFBLoginResult(bool ok, const Text& message, const Text& code);
    void OnLineLoginResult(bool ok, const Text& token, const Text& code);
    void OnWeChatLoginResult(bool ok, const Text& code);
    void OnAppleLoginResult(bool ok, const Text& message, const Text& code);

    // Whether the SDK has taken the request to sign in.
    void OnLineLoginFuncCheckResult(bool isCalled) { m_isSdkCalled = isCalled; }
    void OnWeChatLoginFuncCheckResult(bool isCalled) { m_isSdkCalled = isCalled; }

    // These register a member for a social account that has none, and log it in.
    void RequestFbRegister(const Text& cookies);
    void RequestLineRegister(const Text& cookies);
    void RequestWeChatRegister(const Text& cookies);

    // The last log-in. Scripts call these by their spellings.

    bool IsDirectLogin() const;
    void SaveAccountAndPassward(const Text& account, const Text& password) const;
    LuaRef GetLastLoginInfo() const;
    void ClearLastLoginType() const;

    // Forms of the member web service. Each answers through a method of the table, with a state and a message.

    void RegisterMember(const Text& account, const Text& password, const Text& passwordAgain, const Text& email,
                        const Text& guid, const Text& registerCode, const LuaRef& callbacks) const;
    void RegisterNickname(std::int32_t avatar, const Text& nickname, const LuaRef& callbacks) const;
    void RequestRandomNickname(const LuaRef& callbacks) const;

    // Facebook and LINE beyond the log-in

    void GuestBindFB(const LuaRef& callbacks);
    void FacebookGetFriends() const;
    void FBFriendsCallback(const LuaRef& callbacks);
    void SetFBAccessToken(const Text& token) { m_fbAccessToken = token; }
    const Text& GetFBAccessToken() const { return m_fbAccessToken; }

private:
    using Response = Engine::HttpResponse;

    /// The states through which a social kind's replies lead.
    struct SocialKind
    {
        STATE codeReady;
        STATE failed;
    };

    static constexpr SocialKind FACEBOOK{STATE_FB_LC_READY, STATE_FB_LOGIN_FAILED};
    static constexpr SocialKind LINE{STATE_LINE_LC_READY, STATE_LINE_LOGIN_FAILED};
    static constexpr SocialKind WECHAT{STATE_WECHAT_LC_READY, STATE_WECHAT_LOGIN_FAILED};

    static constexpr char LOGIN_SERVER_FAILED[] = "Login Server OnConnectFailed";

    struct Registration;

    /// What an SDK has answered. The text is a token or a code after a success, and otherwise a message.
    struct SignIn
    {
        bool ok = false;
        Text text = {};
        Text code = {};
    };

    // NetComp.cpp. The session's callbacks come on its own threads.

    void OnConnectFailed(bool& reconnect, std::uint32_t& delay) override;
    void OnAccessDenied() override;
    void OnConnected() override;
    void OnDisconnected() override;
    void OnFoundThemes(const std::vector<Vek::ThemeInfo>& themes) override;
    void OnReplyLcEncode(const Text& code, std::uint8_t kind, bool flag) override;
    void OnCommand(const Vek::Command& command) override { m_commands.Push(command); }
    void OnServiceEvent(const std::shared_ptr<Vek::ServiceEvent>&) override {}
    void OnReplyCareerStats(const Vek::CareerStats&) override {}
    void OnReplyWebPage(const Text&, Vek::WebPageKind, bool) override {}

    void OnCommandInUiThread(const Vek::Command& command) { m_processor.Deliver(command); }
    /// Whether the log-in waits for the session to connect, so that the session's outcome is its answer. Under the
    /// state's lock.
    bool IsAwaitingSession() const;
    /// Silences the session and has it disconnect. Never under the state's lock: it waits for running callbacks.
    void AbandonSession();
    void ReleaseSession();
    void AnnounceConnection();
    void AnnounceDisconnection(int reason);
    /// A session that can still answer a query: one that has not ended, nor begun to.
    bool HasLiveSession() const;
    /// Answers the queries that no session will answer: the themes with the list as it stands, the code with none.
    void EndQueries(const char* why);
    void EndOverdueQueries();
    /// Runs the callback in a later frame, for a query that cannot be asked.
    void AnswerLater(const char* call, std::function<void()> answer);

    /// A function that calls `method` on this component, unless that is gone.
    template <class Method>
    auto Weakly(Method method)
    {
        return [weakSelf = weak_from_this(), method](const auto&... args) {
            if (const auto self = weakSelf.lock())
                std::invoke(method, *self, args...);
        };
    }

    /// The same for another thread to call: `method` runs on the GL thread, with copies of the arguments.
    template <class Method>
    auto Deferred(Method method)
    {
        return [weakTasks = std::weak_ptr(m_tasks), call = Weakly(method)](const auto&... args) {
            if (const auto tasks = weakTasks.lock())
                tasks->PushTask([=] { call(args...); });
        };
    }

    // NetCompLua.cpp

    void RegiterCallback(const LuaRef& table);
    void RegiterOnCommand(const LuaRef& table);
    void ClearOnCommand() { m_processor.ClearCallback(); }
    void SendCommandForLua(const LuaRef& command) { m_processor.SendCommand(command); }
    double GetMoneyForLua(const LuaRef& currency) const;
    int GetWebDomainTypeForLua() const;
    int GetDisconnectReasonForLua() const;
    std::uint32_t GetCheckKeyForLua() const;
    int GetVIPForLua() const { return 0; }
    LuaRef GetUserStatusForLua() const;
    LuaRef GetAllThemeInfoForLua() const;
    void FindThemesForLua(const LuaRef& callback);
    void ReqLcCodeForLua(const LuaRef& callback);

    // NetCompStates.cpp

    void RunState(STATE state);
    void EnterState(STATE state);
    void StartFirstStage();
    void PollFirstStage();
    void FailFirstStage(const char* reason);
    void CloseFirstStage();
    void ReleaseFirstStage();
    void ConnectSession();
    void WatchSession();
    void ReportDisconnection();
    void ReportDenial();
    void ReportSocialFailure(const char* callback);
    void EndFailedLogin();

    bool IsIn(std::initializer_list<STATE> states) const;
    /// The state that this frame's requests lead to: a start is judged by it, so that a second start in the frame of
    /// the first meets the state that the first asked for.
    STATE GetAskedState() const;
    bool IsAskedIn(std::initializer_list<STATE> states) const;
    /// Idle, or waiting for a sign-in on the Java side or by the script, which a new log-in supersedes.
    bool CanSupersede() const
    {
        return IsAskedIn({STATE_IDLE, STATE_FB_LOGIN, STATE_LINE_WAIT, STATE_WECHAT_WAIT, STATE_YAHOO_WAIT});
    }
    bool CanStartLogin() const { return CanSupersede() || IsAskedIn({STATE_VERIFY_CODE_INPUT}); }
    /// Passes `isAllowed` on. A refusal writes one warning that names the call, why (`reason`) and the state, once for
    /// each call and state until a start is let through.
    bool Admit(const char* call, bool isAllowed,
               const char* reason = "A log-in starts only when none is under way and the session is not connected");
    /// Requests the state, unless a script or another thread has requested one since this frame's began.
    void FollowWith(STATE state);
    /// Sets the error text and requests the state. Any thread.
    void Fail(STATE state, Text errorText);
    Text GetErrorText() const;
    void SetErrorText(Text text);

    // NetCompLogin.cpp

    void BeginLogin(LoginType type, STATE state);
    static Vek::ConnectParameters ConvertToConnectParamFromFBLc(const Text& code) { return MakeParameters(code, {}); }
    static Vek::ConnectParameters MakeParameters(const Text& userName, const Text& password);
    bool PrepareLogin(Vek::ConnectParameters parameters, Vek::LoginOption option);
    void PollGuestCode();

    // NetCompVerify.cpp

    void ConnectFailedWithHSServer() override;
    void StartVerification();
    void AwaitPicture();
    void AwaitVerdict();
    Text ConvertVerifyCodeToImageAndWriteToFile() const;

    // NetCompSocial.cpp

    void TakeSignIn(SignIn signIn, std::initializer_list<STATE> waiting, STATE next);
    SignIn GetSignIn() const;
    void CheckSdkCall(STATE waiting, const SocialKind& kind);
    /// Waits in a state for the reply, and passes it on unless the log-in has moved on meanwhile.
    void AwaitReply(HttpReqElement request, STATE waiting, std::function<void(NetComp&, const Response&)> handler);
    void AcceptCode(const SocialKind& kind, Text code);
    /// The service's answer to a token. Nothing when the log-in has failed over it.
    std::optional<Text> ReadTokenReply(const Response& response, const SocialKind& kind, const Text& request);
    void RequestRegister(const Registration& registration, const Text& cookies);
    void OnRegisterReply(const Registration& registration, const Response& response);

    // NetCompFacebook.cpp

    void ReadFBSignIn();
    void OnFBLoginFailed() { m_state = STATE_FB_LOGIN_FAILED; }
    void RequestFbLogin();
    void OnFbLoginReply(const Response& response);
    bool SignInToFacebook(FacebookCross::LoginCallback onResult);
    void OnBindFBResult(bool ok, const Text& message, const Text& code);
    void OnBindFBReply(const Response& response);
    void OnFBGetFriendsResult(const FacebookCross::Texts& names, const FacebookCross::Texts& pictureUrls);
    void OnFBInviteFriendSuccess(int count) const;
    LuaRef GetFBFriendsForLua() const;
    void PostToFBWallForLua(const LuaRef& callbacks, const Text& name, const Text& caption, const Text& description,
                            const Text& link, const Text& picture);

    // NetCompLineWeChat.cpp

    void ReadLineSignIn();
    void OnLineLoginFailed(const Text& message) { Fail(STATE_LINE_LOGIN_FAILED, message); }
    void RequestLcWithLineToken();
    void ShareToLineForLua(const Text& text, const Text& link) const;
    void ReadWeChatSignIn();
    void OnWeChatLoginFailed(const Text& message) { Fail(STATE_WECHAT_LOGIN_FAILED, message); }
    void RequestLcWithWeChatToken(const Text& code);
    void OnWeChatReply(const Response& response);
    void ReadAppleSignIn();
    void OnAppleLoginFailed(const Text& message) { Fail(STATE_APPLE_LOGIN_FAILED, message); }

    // NetCompLastLogin.cpp

    static void SavePhoneLogin(const Text& code, const Text& kind);
    void RepeatAccountLogin();
    void RunBackupLogin();
    HttpReqElement MakeFbBackupRequest(const Text& account) const;
    HttpReqElement MakeLineBackupRequest(const Text& account) const;
    void OnBackupReply(const SocialKind& kind, const Text& failurePrefix, const Response& response);

    Tezzo::FiniteState<STATE> m_state;
    // Under the state's lock:
    Text m_errorText;
    SignIn m_signIn;
    STATE m_afterConnectedEntry = STATE_CONNECTED;

    LoginType m_loginType = LOGIN_TYPE_ACCOUNT;
    Vek::ConnectParameters m_parameters;
    VekLegacy::LOGIN_TRANSFER_REQUEST m_transferRequest;
    std::unique_ptr<Vek::VekLoginTransceiver> m_firstStage;
    Text m_nicknameCode; ///< The log-in code of the last first stage, once it is released.
    std::set<std::pair<std::string_view, STATE>> m_refusals; ///< Named since the last start that was let through.
    std::unique_ptr<VerifyCodeModel> m_verifier;
    std::atomic<std::uint32_t> m_accessDenyReason = 0;
    int m_denialCount = 0; ///< Since the last connection.

    Text m_loginCode;
    Text m_phoneCode;
    Text m_phoneKind;
    Text m_lineToken; ///< Serves every LINE log-in until one fails.
    Text m_fbAccessToken;
    Text m_errorCode;
    bool m_isSdkCalled = false;
    bool m_hasBackupFailed = false;
    std::uint32_t m_requestSerial = 0; ///< Of the one web request whose reply counts.
    GuestRequest m_guestRequest;
    WeChatCross m_weChat;

    Tezzo::InterlockedSmartPtr<std::shared_ptr<Vek::IUserClient>> m_session;
    bool m_isAbandoned = false;
    bool m_isAnnounced = false;         ///< The app has heard of the connection, and not yet of its end.
    std::shared_ptr<TaskQueue> m_tasks; ///< Kept so that the session's threads never look it up.
    FrameQueue<Vek::Command> m_commands;
    CommandProcessor<NetComp> m_processor{this};
    PendingQuery<Text> m_codeQuery;
    PendingQuery<> m_themeQuery;
    mutable Tezzo::SimpleMutex m_themesMutex;
    std::vector<Vek::ThemeInfo> m_themes;

    // The scripts' tables, nil while there are none.
    LuaRef m_callbacks;
    LuaRef m_friendsCallbacks;
    LuaRef m_bindCallbacks;
    LuaRef m_wallPostCallbacks;
    std::vector<FriendsInfo> m_friends;
};

} // namespace Kestrin
