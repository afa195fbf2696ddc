#include <Engine/Caches.h>
#include <Engine/Image.h>
#include <Engine/Testing/ScanHeavyJpeg.h>
#include <Kestrin/Testing/TestFramework.h>
#include <Kestrin/files/ResourceManager.h>
#include <Sandbox/WebServer.h>
#include <Tezzo/Testing/FakeClock.h>
#include <Tezzo/Testing/TraceCapture.h>
#include <Tezzo/Testing/WaitUntil.h>

#include <boost/crc.hpp>

namespace Kestrin
{
namespace
{

using namespace std::string_literals;
using Sandbox::WebFault;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Tezzo::Testing::WaitUntil;

struct Resources : testing::Test, Testing::TestFramework
{
    Resources()
    {
        server.Route(
            "/", [](const Sandbox::WebRequest& request) { return Sandbox::WebResponse{.body = "to " + request.path}; });
        server.Route("/broken/", {.body = "half", .fault = WebFault::CUT});

        Boot();
        RunScript("base = '" + server.Url() + "'" + R"(
            function Request(path, request)
                request = request or {}
                local defaults = {m_type = 0, m_url = base .. path, m_loadAmount = 3, m_priority = 1, m_postBody = '',
                    m_netBlockTimeout = 5000, m_callback = function(ok, url, body) Record(url:sub(#base + 1), ok, ok and body) end}
                Kestrin.GetRscMgr():LoadHttpRequest(setmetatable(request, {__index = defaults}))
                return request
            end)");
    }

    /// Runs the queue until it is empty.
    static void Drain()
    {
        const auto isDrained = std::make_shared<bool>();
        FindComp<ResourceManager>()->LoadHttpRequest(
            {.attempts = 1, .priority = 1000, .onDropped = [=] { *isDrained = true; }});
        ASSERT_TRUE(RunUntil([&] { return *isDrained; }));
    }

    Testing::Lines GetPaths() const
    {
        Testing::Lines paths;
        for (const auto& request : server.GetRequests())
            paths.push_back(request.path);
        return paths;
    }

    /// Queues a native request, whose end is listed in `ends`.
    void Load(const std::string& name, const std::string& url)
    {
        FindComp<ResourceManager>()->LoadHttpRequest(
            {.url = url,
             .onResponse = [this, name](const auto&) { ends.push_back(name + " answered"); },
             .onDropped = [this, name] { ends.push_back(name + " dropped"); }});
    }

    Sandbox::WebServer server;
    Testing::Lines ends;
};

TEST_F(Resources, RequestsGoByPriorityAndEqualsInTheirOrder)
{
    RunScript(
        "Request('/5', {m_priority = 5}); for i = 1, 20 do Request('/3-' .. i, {m_priority = 3}) end; Request('/1')");
    Drain();

    Testing::Lines expected{"/1"};
    for (int i = 1; i <= 20; ++i)
        expected.push_back("/3-" + std::to_string(i));
    expected.push_back("/5");
    EXPECT_EQ(GetPaths(), expected);
    EXPECT_EQ(TakeRecords().at(0), "/1 true to /1");
    EXPECT_EQ(Engine::HttpClient::Shared().GetConnectTimeout(), std::chrono::seconds(5000));
}

TEST_F(Resources, AFailureIsRetriedAheadOfItsEqualsAndOnlyTheLastOneReported)
{
    server.Route("/error", {.status = 500, .body = "oops"});
    RunScript("Request('/broken/3'); Request('/broken/0', {m_loadAmount = 0}); Request('/error')");
    RunFrames(2);
    RunScript("Request('/urgent', {m_priority = -1})");
    Drain();

    EXPECT_THAT(GetPaths(), ElementsAre("/broken/3", "/urgent", "/broken/3", "/broken/3", "/broken/0", "/error"));
    EXPECT_THAT(TakeRecords(), ElementsAre("/urgent true to /urgent", "/broken/3 false false", "/broken/0 false false",
                                           "/error true oops"));
}

TEST_F(Resources, OnlyAPostHasABodyAndItGoesOutAsItStands)
{
    RunScript(R"(
        local form = {{key = 'b', value = '2 &'}, {key = 'a', value = 1}, {key = 'b', value = 'again'}}
        Request('/form', {m_type = 1, m_variables = form, m_postBody = 'unused', m_headers = {'X-Odd:  one'}})
        Request('/raw', {m_type = 1, m_variables = form, m_isRawBody = true, m_postBody = 'a\0b'})
        Request('/cut', {m_type = 1, m_variables = {{key = 'a', value = 'x\0y'}}})
        Request('/other', {m_type = 2, m_variables = form, m_isRawBody = true, m_postBody = 'unused'}))");
    Drain();

    Testing::Lines sent;
    for (const auto& request : server.GetRequests())
        sent.push_back(request.method + ' ' + request.body);
    EXPECT_THAT(sent, ElementsAre("POST a=1&b=2 &", "POST a\0b"s, "POST a=x", "GET "));
    EXPECT_THAT(server.GetRequests().at(0).headerLines, testing::Contains("X-Odd:  one"));
}

TEST_F(Resources, ABadTableIsAScriptErrorAndQueuesNothing)
{
    for (const char* key : {"m_type", "m_url", "m_loadAmount", "m_priority", "m_postBody", "m_netBlockTimeout",
                            "m_headers", "m_variables"})
        EXPECT_THAT(ErrorOf("Request('/', {"s + key + " = true})"), HasSubstr(key));
    EXPECT_NE(ErrorOf("Request('/', {m_variables = {5}})"), "");
    EXPECT_NE(ErrorOf("Kestrin.GetRscMgr():LoadHttpRequest({})"), "");
    EXPECT_NE(ErrorOf("Kestrin.GetRscMgr():LoadHttpRequest()"), "");
    Drain();
    EXPECT_THAT(GetPaths(), IsEmpty());
}

TEST_F(Resources, StoppedAndNonHttpRequestsAreDroppedUnanswered)
{
    Load("in flight", server.Url("/stop"));
    Load("waiting", server.Url("/stop"));
    Load("ftp", "ftp://127.0.0.1/");
    Load("kept", server.Url("/stop/not"));
    RunFrames(2);
    RunScript("Kestrin.GetRscMgr():StopLoadingByURL(base .. '/stop')");
    Drain();

    EXPECT_THAT(ends, ElementsAre("in flight dropped", "waiting dropped", "ftp dropped", "kept answered"));
    EXPECT_THAT(GetPaths(), ElementsAre("/stop", "/stop/not"));
}

TEST_F(Resources, ASceneChangeStopsEveryRequest)
{
    RunScript("Request('/a'); Request('/b')");
    EnterScene(2);
    Drain();
    EXPECT_THAT(TakeRecords(), IsEmpty());
}

TEST_F(Resources, CallbacksMayQueueMoreAndFailWithoutStallingTheQueue)
{
    const Tezzo::Testing::TraceCapture trace;
    FindComp<ResourceManager>()->LoadHttpRequest(
        {.url = server.Url("/native"),
         .onResponse = [](const auto&) { throw std::runtime_error("native failure"); },
         .onProgress = [](const auto&, int) { throw std::runtime_error("progress failure"); }});
    RunScript(R"(
        local request = Request('/first')
        function request.m_callback()
            for i = 1, 9 do Request('/more') end
            error('script failure')
        end)");
    Drain();

    EXPECT_EQ(TakeRecords().size(), 9u);
    EXPECT_THAT(TakeScriptErrors(), ElementsAre(HasSubstr("script failure")));
    EXPECT_TRUE(trace.Contains("native failure") && trace.Contains("progress failure"));
}

TEST_F(Resources, ProgressIsReportedAndAShutdownAbandonsTheRequest)
{
    server.Route("/slow", {.body = std::string(200, 'x'), .fault = WebFault::STALL});
    RunScript("Request('/slow', {m_progressCB = function(url, percent) progress = url:sub(#base + 1) .. percent end})");
    Load("waiting", server.Url("/"));
    ASSERT_TRUE(RunUntilScript("progress == '/slow50'"));

    Dari::Instance()->Finalize();
    RunFrames(5);
    EXPECT_THAT(TakeRecords(), IsEmpty());
    EXPECT_THAT(ends, IsEmpty());
}

/// What a server does with a request that follows an answer on a kept connection, and what then reaches it.
struct ServerBehaviour
{
    const char* name;
    Sandbox::WebResponse answer;
    Testing::Lines requests; ///< After the first.
    const char* record;      ///< What the script hears, once.
    const char* request = "{}";
    Sandbox::WebResponse firstAnswer = {.body = "first"};
};

const ServerBehaviour BEHAVIOURS[] = {
    {"Answers", {.body = "fine"}, {"/row"}, "/row true fine"},
    {"AnswersAnError", {.status = 500, .body = "oops"}, {"/row"}, "/row true oops"},
    {"Redirects", {.status = 302, .headers = {{"Location", "/target"}}}, {"/row", "/target"}, "/row true to /target"},
    {"ClosesWithoutAnswering", {.fault = WebFault::DROP}, {"/row", "/row", "/row"}, "/row false false"},
    {"ClosesWithoutAnsweringAPost",
     {.fault = WebFault::DROP},
     {"/row"},
     "/row false false",
     "{m_type = 1, m_postBody = 'a=1', m_loadAmount = 1}"},
    {"CutsTheAnswer", {.body = "12345678", .fault = WebFault::CUT}, {"/row", "/row", "/row"}, "/row false false"},
    {"Stalls", {.body = "12345678", .fault = WebFault::STALL}, {"/row", "/row", "/row"}, "/row false false"},
    {"ClosedTheIdleConnection",
     {.body = "fine"},
     {"/row"},
     "/row true fine",
     "{}",
     {.body = "first", .fault = WebFault::CLOSE}},
};

void PrintTo(const ServerBehaviour& behaviour, std::ostream* out)
{
    *out << behaviour.name;
}

struct EveryAttempt : Resources, testing::WithParamInterface<ServerBehaviour>
{};

TEST_P(EveryAttempt, ReachesTheServerOnce)
{
    const auto& behaviour = GetParam();
    server.Route("/first", behaviour.firstAnswer);
    server.Route("/row", behaviour.answer);
    RunScript("Request('/first')");
    ASSERT_TRUE(RunUntilScript("#records == 1"));
    ASSERT_TRUE(WaitUntil(
        [&] { return behaviour.firstAnswer.fault != WebFault::CLOSE || server.GetOpenConnectionCount() == 0; }));

    Tezzo::Testing::FakeClock clock(Tezzo::Testing::FakeClock::RUNNING);
    RunScript("Request('/row', "s + behaviour.request + ")");
    ASSERT_TRUE(RunUntil([&] {
        clock.Advance(std::chrono::seconds(1)); // A stall ends after thirty.
        return Eval<bool>("#records == 2");
    }));
    Drain();

    Testing::Lines requests = GetPaths();
    EXPECT_EQ(requests.front(), "/first");
    EXPECT_EQ(Testing::Lines(requests.begin() + 1, requests.end()), behaviour.requests);
    EXPECT_THAT(TakeRecords(), ElementsAre("/first true first", behaviour.record));
}

INSTANTIATE_TEST_SUITE_P(, EveryAttempt, testing::ValuesIn(BEHAVIOURS),
                         [](const auto& info) { return info.param.name; });

TEST(ShownAddress, KeepsOnlyTheSchemeHostAndPort)
{
    const std::pair<const char*, const char*> cases[] = {
        {"http://127.0.0.1:8080/guest/token/id?game=1", "http://127.0.0.1:8080"},
        {"HTTPS://host?token=1", "HTTPS://host"},
        {"https://user:secret@host/path", "https://host"},
        {"https://host#part", "https://host"},
        {"path?next=http://host", "(no address)"},
        {"host/path", "(no address)"},
        {"", "(no address)"},
    };
    for (const auto& [url, shown] : cases)
        EXPECT_EQ(ShownAddress(url), shown) << url;
}

struct Images : Resources
{
    Images()
    {
        server.Route("/big", {.body = MakePng(16)});
        RunScript("function Fetch(path, file, force) Kestrin.GetRscMgr():LoadImageFromURL(base .. path, 'news', file, "
                  "force, Record) end");
    }

    /// Pictures are decoded and saved away from the GL thread, and their callbacks come some frames later.
    static Testing::Lines AwaitRecords(std::size_t count = 1)
    {
        EXPECT_TRUE(RunUntilScript("#records >= " + std::to_string(count)));
        return TakeRecords();
    }

    std::string MakePng(std::uint32_t side, const std::string& extension = ".png", std::uint32_t height = 0) const
    {
        height = height > 0 ? height : side;
        Engine::Bytes pixels(std::size_t{side} * height * 4);
        std::ranges::generate(pixels, [noise = 1u]() mutable { return (noise *= 2654435761u) >> 24; });
        Engine::Image::FromRgba(pixels, side, height)->Save(resources.Path("made" + extension));
        return resources.Read("made" + extension);
    }

    /// The picture with another size in its header, which is all that a decoder reads before it makes room.
    static std::string Stating(std::string picture, std::uint32_t width, std::uint32_t height)
    {
        const auto put = [&](std::size_t at, std::uint32_t value, int bytes) {
            for (int i = 0; i < bytes; ++i)
                picture[at + i] = static_cast<char>(value >> (8 * (bytes - 1 - i)));
        };
        if (picture.starts_with("\x89PNG"))
        {
            constexpr std::size_t HEADER = 12;
            constexpr std::size_t CHECKSUM = 29;
            put(16, width, 4);
            put(20, height, 4);
            boost::crc_32_type crc;
            crc.process_bytes(&picture[HEADER], CHECKSUM - HEADER);
            put(CHECKSUM, crc.checksum(), 4);
        }
        else
        {
            const std::size_t frame = picture.find("\xFF\xC0");
            put(frame + 5, height, 2);
            put(frame + 7, width, 2);
        }
        return picture;
    }
};

TEST_F(Images, APictureIsFetchedOnceUnlessForced)
{
    const std::string path = writable.Path("image/news/a.jpg");
    Testing::Lines reloads;
    const auto watcher = Engine::Caches::Instance().Watch([&](const auto& call) { reloads.push_back(call); });

    RunScript("Fetch('/big', 'a.jpg', false)");
    EXPECT_THAT(AwaitRecords(), ElementsAre("true " + path));
    EXPECT_THAT(writable.Read("image/news/a.jpg"), testing::StartsWith("\xFF\xD8"));
    EXPECT_THAT(reloads, ElementsAre("ReloadTexture " + path));

    RunScript("Fetch('/big', 'a.jpg', false); Fetch('/big', 'a.jpg', true)");
    EXPECT_THAT(TakeRecords(), ElementsAre("true " + path));
    EXPECT_THAT(AwaitRecords(), ElementsAre("true " + path));
    EXPECT_THAT(GetPaths(), ElementsAre("/big", "/big"));
}

TEST_F(Images, APictureLargerThanAScreenIsRefusedFromItsHeaderWithAWarning)
{
    const std::tuple<std::string, std::string, const char*> cases[] = {
        {"/square", Stating(MakePng(16), 5792, 5792), "5792 x 5792"},
        {"/wide", Stating(MakePng(16, ".jpg"), 4097, 16), "4097 x 16"},
        {"/tall", Stating(MakePng(16), 1, 20000), "1 x 20000"},
    };
    const std::string path = writable.Path("image/news/a.png");
    for (const auto& [route, picture, size] : cases)
    {
        server.Route(route, {.body = picture});
        const Tezzo::Testing::TraceCapture trace;
        const std::uint64_t decodedBefore = Engine::Image::GetDecodedBytes();
        RunScript("Fetch('" + route + "?key=secret', 'a.png', true)");
        EXPECT_THAT(AwaitRecords(), ElementsAre("false ")) << route;
        EXPECT_EQ(Engine::Image::GetDecodedBytes(), decodedBefore) << route;
        const std::string warning = "WARNING: LoadImageFromURL - Picture is larger than a screen and is refused\n"
                                    "  address: " +
                                    server.Url() + ", file: " + path + ", size: " + size + ", limit: 4096 a side\n";
        EXPECT_THAT(trace.Text(), HasSubstr(warning)) << route;
        EXPECT_FALSE(trace.Contains("secret")) << route;
    }
    EXPECT_FALSE(writable.Has("image/news/a.png"));

    server.Route("/screen", {.body = MakePng(1, ".png", 4096)});
    RunScript("Fetch('/screen', 'a.png', true)");
    EXPECT_THAT(AwaitRecords(), ElementsAre("true " + path));
}

TEST_F(Images, AJpegOfTooManyScansIsRefusedWithAWarning)
{
    const std::string path = writable.Path("image/news/a.jpg");
    server.Route("/scans", {.body = Engine::Testing::MakeScanHeavyJpeg(256, Engine::Image::MAX_SCANS)});
    const Tezzo::Testing::TraceCapture trace;
    RunScript("Fetch('/scans?key=secret', 'a.jpg', true)");
    EXPECT_THAT(AwaitRecords(), ElementsAre("false "));
    EXPECT_THAT(trace.Text(), HasSubstr("WARNING: LoadImageFromURL - Picture has more scans than a picture needs and "
                                        "is refused\n  address: " +
                                        server.Url() + ", file: " + path + ", limit: 100 scans\n"));
    EXPECT_FALSE(trace.Contains("secret"));
    EXPECT_FALSE(writable.Has("image/news/a.jpg"));
}

TEST_F(Images, WhatCannotBeFetchedDecodedOrSavedFailsAndKeepsTheOldFile)
{
    ASSERT_LT(MakePng(1).size(), 100u);
    server.Route("/tiny", {.body = MakePng(1)});
    server.Route("/text", {.body = std::string(200, 'x')});
    // A whole picture that comes with an error is the server's error page, not the picture asked for.
    server.Route("/missing", {.status = 404, .body = MakePng(16)});
    server.Route("/failing", {.status = 500, .body = MakePng(16)});
    writable.Write("image/news/a.png", "old");

    RunScript("for _, path in ipairs{'/tiny', '/text', '/broken/', '/missing', '/failing'} do Fetch(path, 'a.png', "
              "true) end; Fetch('/big', 'a.unknown')");
    EXPECT_EQ(AwaitRecords(6), Testing::Lines(6, "false "));
    EXPECT_EQ(writable.Read("image/news/a.png"), "old");
}

TEST_F(Images, APictureThatCannotBeFetchedIsNamedWithWhyAndARefusalIsAskedOnce)
{
    const std::string tiny = MakePng(1);
    const std::tuple<std::string, Sandbox::WebResponse, std::string, std::size_t> cases[] = {
        {"/missing", {.status = 404, .body = MakePng(16)}, "HTTP status 404", 1},
        {"/failing", {.status = 500}, "HTTP status 500", 1},
        {"/tiny", {.body = tiny}, "The reply has " + std::to_string(tiny.size()) + " bytes, fewer than any picture", 1},
        {"/endless",
         {.body = std::string(64 * 1024, 'x'), .fault = WebFault::ENDLESS},
         "The reply is larger than the limit of 16777216 bytes",
         1},
        {"/dropped", {.fault = WebFault::DROP}, "", 3},
    };
    const std::string path = writable.Path("image/news/a.png");
    for (const auto& [route, answer, reason, asked] : cases)
    {
        server.Route(route, answer);
        server.ClearRequests();
        const Tezzo::Testing::TraceCapture trace;
        RunScript("Fetch('" + route + "?key=secret', 'a.png', true)");
        EXPECT_THAT(AwaitRecords(), ElementsAre("false ")) << route;
        EXPECT_EQ(server.GetRequests(route).size(), asked) << route;
        EXPECT_THAT(trace.Text(), HasSubstr("WARNING: LoadImageFromURL - Picture cannot be fetched\n  address: " +
                                            server.Url() + ", file: " + path + ", reason: " + reason))
            << route;
        EXPECT_EQ(trace.Count("Picture cannot be fetched"), 1U) << route;
        EXPECT_FALSE(trace.Contains("secret")) << route;
    }
}

TEST_F(Images, AReplyThatGivesNoPictureAndAnAddressThatCannotBeAskedSayWhy)
{
    constexpr const char* NOT_HTTP = ", reason: The address is not http or https";
    server.Route("/page", {.body = "<html>" + std::string(200, 'x') + "</html>"});
    const std::array<std::string, 5> cases[] = {
        {"base .. '/page?key=secret'", "a.png", "Picture cannot be read and is refused", server.Url(), ""},
        {"base .. '/big?key=secret'", "a.txt", "Picture cannot be saved", server.Url(), ""},
        {"'ftp://127.0.0.1/a.png?key=secret'", "a.png", "Picture cannot be fetched", "ftp://127.0.0.1", NOT_HTTP},
        {"''", "a.png", "Picture cannot be fetched", "(no address)", NOT_HTTP},
    };
    for (const auto& [url, file, headline, shown, reason] : cases)
    {
        const Tezzo::Testing::TraceCapture trace;
        RunScript("Kestrin.GetRscMgr():LoadImageFromURL(" + url + ", 'news', '" + file + "', true, Record)");
        EXPECT_THAT(AwaitRecords(), ElementsAre("false ")) << url;
        EXPECT_THAT(trace.Text(), HasSubstr("WARNING: LoadImageFromURL - " + headline + "\n  address: " + shown +
                                            ", file: " + writable.Path("image/news/" + file) + reason + '\n'))
            << url;
        EXPECT_EQ(trace.Count("WARNING"), 1U) << url;
        EXPECT_FALSE(trace.Contains("secret")) << url;
        EXPECT_FALSE(writable.Has("image/news/" + file)) << url;
    }
}

} // namespace
} // namespace Kestrin
