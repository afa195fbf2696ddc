#pragma once

#include "Transport.h"

#include <Sandbox/Lobby.h>
#include <Tezzo/Sprintf.h>
#include <Tezzo/ThreadStatus.h>
#include <Vek/IGameClient.h>
#include <Vek/IServiceClient.h>
#include <Vek/IUserClient.h>

#include <deque>

namespace Vek::Testing
{

/// Whether a thread of that name, or of a longer one, is running.
inline bool HasThread(const std::string& namePrefix)
{
    for (auto threads = Tezzo::ThreadManaging::GetThreadsStatus(); threads.MoveNext();)
        if (threads.Current().Name().starts_with(namePrefix))
            return true;
    return false;
}

/// Writes down callbacks as texts, for the test's thread to take in order.
class Journal
{
public:
    void Note(const std::string& entry)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_entries.push_back(entry);
        }
        if (onNote)
            onNote(entry);
    }

    /// Waits for the next entry.
    std::string Next()
    {
        if (!Tezzo::Testing::WaitUntil([this] { return !IsEmpty(); }))
            return "(nothing)";

        const std::lock_guard lock(m_mutex);
        const auto entry = m_entries.front();
        m_entries.pop_front();
        return entry;
    }

    /// Takes all that is there, with a blank after each entry.
    std::string Rest()
    {
        std::string text;
        while (!IsEmpty())
            text += Next() + ' ';
        return text;
    }

    bool IsEmpty() const
    {
        const std::lock_guard lock(m_mutex);
        return m_entries.empty();
    }

    /// Runs inside each callback. Set it before any can come.
    std::function<void(const std::string&)> onNote;

protected:
    static std::string Describe(const char* name, const Command& command)
    {
        return Tezzo::Sprintf("%s(%u,%s)", name, command.GetType(), command.GetBytes());
    }

private:
    mutable std::mutex m_mutex;
    std::deque<std::string> m_entries;
};

struct AppJournal : Journal, IUserClientCallbacks
{
    void OnConnectFailed(bool& reconnect, std::uint32_t&) override { Note(reconnect ? "Retry" : "ConnectFailed"); }
    void OnConnected() override { Note("Connected"); }
    void OnAccessDenied() override { Note("Denied"); }
    void OnDisconnected() override { Note("Disconnected"); }
    void OnServiceEvent(const std::shared_ptr<ServiceEvent>& event) override
    {
        Note(Tezzo::Sprintf("Event(%u)", event->eventType));
    }
    void OnReplyCareerStats(const CareerStats& stats) override
    {
        Note(Tezzo::Sprintf("Stats(%d,%u)", stats.queryResult, stats.data.Size()));
    }
    void OnReplyWebPage(const std::string& url, WebPageKind kind, bool flag) override
    {
        Note(Tezzo::Sprintf("Page(%s,%u,%d)", url, kind, flag));
    }
    void OnReplyLcEncode(const std::string& text, std::uint8_t kind, bool flag) override
    {
        Note(Tezzo::Sprintf("Code(%s,%u,%d)", text, kind, flag));
    }

    void OnFoundThemes(const std::vector<ThemeInfo>& themes) override
    {
        std::string names = "Themes";
        for (const auto& theme : themes)
            names += ':' + theme.themeName;
        Note(names);
    }

    void OnCommand(const Command& command) override
    {
        command.GetType() == 38 ? Note("UserInfo") : Note(Describe("Command", command));
    }
};

struct GameJournal : Journal, IGameClientCallbacks
{
    void OnJoined() override { Note("Joined"); }
    void OnJoinFailed() override { Note("JoinFailed"); }
    void OnLeft() override { Note("Left"); }
    void OnCurrencyExchanged(const ExchangeReply& reply) override
    {
        Note(Tezzo::Sprintf("Exchanged(%d)", reply.targetAmount));
    }
    void OnCommand(const Command& command) override { Note(Describe("Command", command)); }
    void OnPassCommand(const Command& command) override { Note(Describe("Pass", command)); }
};

/// A session with its own threads, and the sandbox for it to log in to.
struct SessionTest : testing::Test
{
    SessionTest()
    {
        Configuration::GetSection("UserClient").SetUintValue("SocketPollingInterval", 1);
        parameters.m_gameName = "Lobby";
    }

    ~SessionTest() override
    {
        if (session)
            session->ReleaseAllServiceClients();
        session.reset();
        // The stop goes on in the background, and must not reach into the next test.
        EXPECT_TRUE(Tezzo::Testing::WaitUntil([] { return !HasThread("UserClient"); }));
    }

    void LogIn()
    {
        session->Connect(parameters);
        ASSERT_EQ(app.Next(), "UserInfo");
        ASSERT_EQ(app.Next(), "Connected");
    }

    std::shared_ptr<IGameClient> Join(GameJournal& journal, const std::string& theme = "Echo")
    {
        auto game = session->CreateGameClient(&journal);
        game->Join(theme, {});
        EXPECT_EQ(journal.Next(), "Joined");
        return game;
    }

    /// Returns when both of the session's threads have handled all that the Base server sent before.
    void Settle()
    {
        base.Push({31, Sandbox::Writer().Text("").U8(0).U16(0)});
        ASSERT_EQ(app.Next(), "Stats(0,0)");
    }

    /// Waits until the server has `count` frames of the type, and returns the payload of the last.
    static std::string Await(Sandbox::Dispatcher& server, std::uint8_t type, std::size_t count = 1)
    {
        const bool hasArrived = Tezzo::Testing::WaitUntil([&] { return server.GetFrames(type).size() >= count; });
        return hasArrived ? server.GetFrames(type).back().payload : "(nothing)";
    }

    Sandbox::Platform platform;
    Sandbox::Lobby& lobby = platform.Add<Sandbox::Lobby>();
    Sandbox::FrameServer& base = platform.BaseServer();
    ConnectParameters parameters = ParametersFor(platform.LoginServer());

    AppJournal app;
    GameJournal first;
    GameJournal second;
    std::shared_ptr<IUserClient> session = IUserClient::Create(&app, false);
};

} // namespace Vek::Testing
