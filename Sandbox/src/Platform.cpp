#include <Sandbox/Platform.h>

namespace Sandbox
{
namespace
{

constexpr char HOST[] = "127.0.0.1";
constexpr std::uint8_t OPTION_ACCOUNT = 1;
constexpr std::uint8_t RESULT_OK = 1;
constexpr std::uint8_t TRANSFER_ALLOWED = 0;

} // namespace

Platform::Platform(std::uint16_t firstStagePort) : m_firstStage(m_loop, firstStagePort)
{
    ServeFirstStage();
    ServeLogin();
    ServeBase();
}

Platform::~Platform()
{
    for (FrameServer* const server : {&m_firstStage, &m_login, &m_base})
        server->Stop();
}

void Platform::ServeFirstStage()
{
    m_firstStage.On(FRAME_LOGIN, Admit([this](Login& login) {
                        if (login.option != OPTION_ACCOUNT)
                            ResolveIdentity(login);
                        return AdmitAccount(login);
                    }));
    m_firstStage.On(FRAME_READY, Reply({FIRST_STAGE_WANT_TRANSFER_REQUEST}));
    m_firstStage.On(FIRST_STAGE_TRANSFER_REQUEST,
                    InTurn({Reply(LoginResult(RESULT_OK)), Reply(Redirect("Pellorn", HOST, m_login.GetPort()))}));
}

void Platform::ServeLogin()
{
    m_login.On(FRAME_LOGIN, Admit([this](Login& login) { return AdmitAccount(login); }));
    m_login.On(LOGIN_REQUEST_TRANSFER, [this](Connection& client, const Frame&) {
        m_transfers[client.login.checkKey] = &client.Origin();
        client.Send(TransferPermit(TRANSFER_ALLOWED, HOST, m_base.GetPort()));
    });
}

void Platform::ServeBase()
{
    m_base.On(FRAME_LOGIN, Admit([this](Login& login) {
                  return m_transfers.contains(login.checkKey) ? PERMISSION_OK : PERMISSION_ACCESS_DENIED;
              }));
    m_base.On(BASE_REGISTER, [this](Connection& client, const Frame&) { CompleteTransfer(client); });
    m_base.On(BASE_LOG_OUT, [](Connection& client, const Frame&) {
        client.Send({FRAME_LOGOUT, client.login.ToBlock(PERMISSION_OK)});
        client.Close();
    });

    for (const auto channel : {Channel::Game, Channel::GamePass, Channel::Service, Channel::ServicePass})
        m_base.On(channel(0).fromClient, std::bind_front(&Platform::Unwrap, this));
}

std::uint8_t Platform::AdmitAccount(Login& login)
{
    const auto account = m_passwords.find(login.userName);
    if (account != m_passwords.end() && account->second != login.password)
        return PERMISSION_INVALID_ACCOUNT;

    login.checkKey = ++m_lastCheckKey;
    return PERMISSION_OK;
}

void Platform::ResolveIdentity(Login& login)
{
    const std::string number = std::to_string(m_identities.size() + 1);
    login.userName = m_identities.try_emplace(login.identity, "guest" + number).first->second;
    login.password = m_passwords.try_emplace(login.userName, "ticket" + number).first->second;
}

void Platform::Unwrap(Connection& client, const Frame& envelope)
{
    Reader reader(envelope.payload);
    Dispatcher& dispatcher = Behind({.fromClient = envelope.type, .toClient = {}, .target = reader.U32()});
    dispatcher.Dispatch(client, reader.Command());
}

Dispatcher& Platform::Behind(const Channel& channel)
{
    return *Run([&] { return &m_channels.try_emplace({channel.fromClient, channel.target}, *m_loop).first->second; });
}

void Platform::AddAccount(const std::string& userName, const std::string& password)
{
    Run([&] { m_passwords[userName] = password; });
}

void Platform::AddIdentity(const std::string& identity, const std::string& userName)
{
    Run([&] { m_identities[identity] = userName; });
}

void Platform::CompleteTransfer(Connection& client)
{
    Run([&] {
        if (const auto transfer = m_transfers.extract(client.login.checkKey))
        {
            transfer.mapped()->Send({LOGIN_COMPLETE_TRANSFER});
            transfer.mapped()->Close();
        }
    });
}

Frame Platform::Redirect(const std::string& tag, const std::string& host, std::uint16_t port)
{
    return {FIRST_STAGE_REDIRECT, Writer().Field(tag, 32).Field(host, 16).U16(port)};
}

Frame Platform::LoginResult(std::uint8_t result, const std::string& text)
{
    return {FIRST_STAGE_RESULT, Writer().U32(result).Raw(text).U8(0)};
}

Frame Platform::TransferPermit(std::uint8_t result, const std::string& host, std::uint16_t port)
{
    return {LOGIN_PERMIT_TRANSFER, Writer().U8(result).Text(host).U16(port)};
}

} // namespace Sandbox
