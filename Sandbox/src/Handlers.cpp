#include <Sandbox/Handlers.h>

namespace Sandbox
{

Login Login::FromBlock(const Bytes& block)
{
    Reader reader(block);
    reader.U16();
    const Bytes credentials = reader.Raw(38);
    Reader account(credentials);
    return {account.Field(17), account.Field(15), Reader(credentials).Field(33), reader.U32(), reader.U8()};
}

Bytes Login::ToBlock(std::uint8_t permission) const
{
    return Writer()
        .U16(16)
        .Field(userName, 17)
        .Field(password, 15)
        .Zeros(6)
        .U32(checkKey)
        .U8(option)
        .U8(permission)
        .U8(1)
        .U8(0);
}

Handler Admit(std::function<std::uint8_t(Login&)> decide)
{
    return [decide](Connection& client, const Frame& request) {
        client.login = Login::FromBlock(request.payload);
        const std::uint8_t permission = decide(client.login);
        client.Send({FRAME_LOGIN, client.login.ToBlock(permission)});
    };
}

Handler AdmitAnyone()
{
    return Admit([](Login&) { return PERMISSION_OK; });
}

Handler Refuse(std::uint8_t permission)
{
    return Admit([permission](Login&) { return permission; });
}

Handler Echo()
{
    return [](Connection& client, const Frame& frame) { client.Send(frame); };
}

Handler Reply(Frame frame)
{
    return ReplyBytes(Encode(frame));
}

Handler ReplyBytes(Bytes bytes)
{
    return [bytes](Connection& client, const Frame&) { client.SendBytes(bytes); };
}

Handler StaySilent()
{
    return [](Connection&, const Frame&) {};
}

Handler CloseConnection()
{
    return [](Connection& client, const Frame&) { client.Close(); };
}

Handler ResetConnection()
{
    return [](Connection& client, const Frame&) { client.Reset(); };
}

Handler InTurn(std::vector<Handler> handlers)
{
    return [handlers](Connection& client, const Frame& frame) {
        for (const Handler& handler : handlers)
            handler(client, frame);
    };
}

Handler Rework(Handler handler, std::function<void(Connection& client, std::vector<Bytes>& sent)> edit)
{
    /// Holds back what is sent, and forwards all else.
    class Holding : public Connection
    {
    public:
        explicit Holding(Connection& client) : m_client(client) { login = client.login; }
        void SendBytes(const Bytes& bytes) override { sent.push_back(bytes); }
        void Close() override { m_client.Close(); }
        void Reset() override { m_client.Reset(); }
        bool IsOpen() const override { return m_client.IsOpen(); }
        Connection& Origin() override { return m_client.Origin(); }

        std::vector<Bytes> sent;

    private:
        Connection& m_client;
    };

    return [handler, edit](Connection& client, const Frame& frame) {
        Holding holding(client);
        handler(holding, frame);
        client.login = holding.login;
        edit(client, holding.sent);
        for (const Bytes& bytes : holding.sent)
            client.SendBytes(bytes);
    };
}

Handler Unheard(Handler handler)
{
    return Rework(std::move(handler), [](Connection&, std::vector<Bytes>& sent) {
        if (!sent.empty())
            sent.pop_back();
    });
}

Handler RepeatFirst(Handler handler)
{
    return Rework(std::move(handler), [](Connection&, std::vector<Bytes>& sent) {
        if (!sent.empty())
            sent.insert(sent.begin(), sent.front());
    });
}

Handler CutFrame(const Frame& frame)
{
    const Bytes bytes = Encode(frame);
    return InTurn({ReplyBytes(bytes.substr(0, bytes.size() / 2)), CloseConnection()});
}

Handler ReplyLongest(std::uint8_t type)
{
    return Reply({type, Bytes(MAX_PAYLOAD_SIZE, '\x5A')});
}

Handler ReplyTooLong(std::uint8_t type)
{
    return Reply({type, Bytes(MAX_PAYLOAD_SIZE + 1, '\x5A')});
}

} // namespace Sandbox
