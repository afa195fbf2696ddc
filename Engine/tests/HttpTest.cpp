/*
 * Runs the HTTP client, single exchanges over TLS and the file downloader against a local web
 * server whose routes answer properly or break off, stall, drip or overrun. Transfers advance on
 * their own thread, while callbacks of the client and the downloader are delivered by frames on
 * the test thread. So a test that wants a callback waits with RunUntil, which runs frames, and one
 * that wants a transfer to advance with its callbacks still pending uses WaitUntil. Time limits
 * are reached by moving a fake clock, not by waiting.
 */
#include "../src/HttpExchange.h"
#include "../src/TransferThread.h"

#include <Engine/Downloader.h>
#include <Engine/HttpClient.h>
#include <Engine/Testing/TestEngine.h>
#include <Sandbox/TlsFront.h>
#include <Sandbox/WebServer.h>
#include <Tezzo/Testing/FakeClock.h>

#include <gmock/gmock.h>

#include <future>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace Engine
{
namespace
{

using namespace std::literals;
using Sandbox::WebFault;
using Sandbox::WebResponse;
using testing::Each;
using testing::ElementsAre;
using testing::Eq;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;
using testing::UnorderedElementsAre;
using Tezzo::Testing::WaitUntil;

struct Web : testing::Test, Testing::TestEngine
{
    Web()
    {
        server.Route("/ok", {.body = "fine"});
        server.Route("/drop", {.fault = WebFault::DROP});
        server.Route("/cut", {.body = "12345678", .fault = WebFault::CUT});
        server.Route("/stall", {.body = "12345678", .fault = WebFault::STALL});
        server.Route("/moved", RedirectTo("/ok"));
        server.Route("/loop", RedirectTo("/loop"));
        server.Route("/to-file", RedirectTo(fileUrl));
    }

    static WebResponse RedirectTo(const std::string& url)
    {
        return {.status = 302, .body = "moved", .headers = {{"Location", url}, {"Set-Cookie", "a=1"}}};
    }

    const std::string fileUrl = "file://" + resources.Write("secret", "secret");
    Sandbox::WebServer server;
};

struct Http : Web
{
    std::shared_ptr<HttpRequest> Send(const std::string& url, HttpMethod method = HttpMethod::GET,
                                      std::vector<std::string> headers = {}, std::string body = {})
    {
        const auto request = std::make_shared<HttpRequest>();
        request->url = url;
        request->method = method;
        request->headers = std::move(headers);
        request->body = std::move(body);
        HttpClient::Shared().Send(request, [this](const HttpResponse& response) { responses.push_back(response); });
        return request;
    }

    // Returns the one response due and empties the list for the next request. The list must be
    // empty on entry, because callbacks arrive only in frames. If the wait fails, at(0) throws and
    // ends the test instead of reading a missing element.
    HttpResponse Await()
    {
        EXPECT_THAT(responses, IsEmpty());
        EXPECT_TRUE(RunUntil([&] { return !responses.empty(); }));
        EXPECT_EQ(responses.size(), 1u);
        return std::exchange(responses, {}).at(0);
    }

    std::vector<HttpResponse> responses;
};

TEST_F(Http, BinaryBodyTravelsBothWays)
{
    server.Route("/echo", [](const Sandbox::WebRequest& request) { return WebResponse{.body = request.body}; });
    std::string body;
    // The pattern includes zero bytes, and its period of 251 fits no power of two, so a lost or
    // doubled buffer shows.
    for (int i = 0; i < 2'000'000; ++i)
        body += static_cast<char>(i % 251);

    const auto request = Send(server.Url("/echo"), HttpMethod::POST, {}, body);
    const HttpResponse response = Await();
    EXPECT_TRUE(response.IsAccepted());
    EXPECT_TRUE(response.body == body);
    EXPECT_EQ(response.request, request);
    EXPECT_EQ(response.errorText, "");
    // By default libcurl adds this header to large posts and then waits for the server's consent
    // before it sends the body.
    EXPECT_EQ(server.GetRequests().at(0).GetHeader("Expect"), std::nullopt);
}

TEST_F(Http, UrlAndHeaderLinesGoOutAsGiven)
{
    // By default libcurl would collapse the /../ part. The quotes, the bar and the lower-case
    // escape must pass unchanged as well.
    const std::string target = R"(/a/../b.png?date="0305"&x=%2f+|)";
    // libcurl takes a header without a value as an order to leave it out, yet the empty Cookie
    // line must be sent. The given length matches the 7 bytes of the body and must not be joined
    // by a second one.
    Send(server.Url(target), HttpMethod::POST, {"Referer:http://a/%41", "Cookie:", "Content-Length: 7"}, "a=1%202");
    Await();

    const auto request = server.GetRequests().at(0);
    EXPECT_EQ(request.target, target);
    EXPECT_EQ(request.GetForm().at("a"), "1 2");
    EXPECT_THAT(request.headerLines, testing::IsSupersetOf({"Referer:http://a/%41", "Cookie:", "Content-Length: 7"}));
    EXPECT_THAT(request.headerLines, testing::Contains(testing::StartsWith("Content-Length")).Times(1));
}

TEST_F(Http, EveryMethodIsSentOverOneConnection)
{
    for (const auto method : {HttpMethod::GET, HttpMethod::POST, HttpMethod::PUT, HttpMethod::DELETE})
    {
        Send(server.Url("/ok"), method, {}, "x");
        EXPECT_EQ(Await().body, "fine");
    }

    std::vector<std::string> seen;
    for (const auto& request : server.GetRequests())
        seen.push_back(request.method + ' ' + request.body);
    EXPECT_THAT(seen, ElementsAre("GET ", "POST x", "PUT x", "DELETE "));
    EXPECT_EQ(server.GetConnectionCount(), 1u);
}

TEST_F(Http, ARequestThatAKeptConnectionDropsIsNotSentAgain)
{
    for (const auto method : {HttpMethod::GET, HttpMethod::POST})
    {
        server.ClearRequests();
        // Leaves an open connection behind for the next request. When a reused connection closes
        // without a reply, libcurl by default repeats the request on a new one, which could carry
        // out an action twice.
        Send(server.Url("/ok"));
        EXPECT_TRUE(Await().succeeded);
        Send(server.Url("/drop"), method, {}, "x");
        const HttpResponse response = Await();

        EXPECT_FALSE(response.succeeded);
        EXPECT_THAT(response.errorText, HasSubstr("not sent again"));
        EXPECT_EQ(server.GetRequests("/drop").size(), 1u);
    }
}

TEST_F(Http, ErrorStatusIsACompletedTransfer)
{
    Send(server.Url("/missing"));
    const HttpResponse response = Await();
    // A reply that arrived whole counts as succeeded; IsAccepted also looks at its status.
    EXPECT_TRUE(response.succeeded);
    EXPECT_FALSE(response.IsAccepted());
    EXPECT_EQ(response.status, 404);
    EXPECT_EQ(response.body, "Not found");
}

TEST_F(Http, RedirectedPostDropsItsLengthAndKeepsTheCookies)
{
    // By default libcurl turns a POST into a GET without a body on a 302, so the caller's length
    // header must not follow it there.
    Send(server.Url("/moved"), HttpMethod::POST, {"Content-Length:1"}, "x");
    const HttpResponse response = Await();
    EXPECT_EQ(response.body, "fine");
    // The cookie is set by the redirect, not by /ok, so the header text spans the replies of the
    // whole chain.
    EXPECT_THAT(response.headerText, HasSubstr("\r\nSet-Cookie: a=1\r\n"));
    EXPECT_EQ(server.GetRequests("/ok").at(0).GetHeader("Content-Length"), std::nullopt);
}

TEST_F(Http, BrokenOrForbiddenTransferFailsWithAReason)
{
    // The last URL has a zero byte. Cut there it would be the valid /ok, and the final check that
    // /ok got no request would fail.
    for (const std::string& url : {server.Url("/drop"), server.Url("/cut"), server.Url("/loop"), server.Url("/to-file"),
                                   fileUrl, "ftp://127.0.0.1:1/"s, ""s, server.Url("/ok\0x"s)})
    {
        Send(url);
        const HttpResponse response = Await();
        EXPECT_FALSE(response.succeeded) << url;
        EXPECT_NE(response.errorText, "") << url;
        EXPECT_NE(response.body, "secret") << url;
    }

    // Sent as it is, this one entry would become two header lines, so the request is refused
    // before it goes out.
    Send(server.Url("/ok"), HttpMethod::GET, {"A: 1\r\nB: 2"});
    EXPECT_FALSE(Await().succeeded);
    EXPECT_THAT(server.GetRequests("/ok"), IsEmpty());
}

TEST_F(Http, StalledTransferShowsItsProgressAndFailsAfterThirtySeconds)
{
    Tezzo::Testing::FakeClock clock;
    // Four billion seconds do not fit a signed 32-bit number. The stall limit has to hold even
    // with so long a connect timeout.
    HttpClient::Shared().SetConnectTimeout(4'000'000'000s);
    const auto request = Send(server.Url("/stall"));
    ASSERT_TRUE(RunUntil([&] { return request->receivedBytes == 4; }));
    EXPECT_EQ(request->expectedBytes, 8u);

    // At 29 s the stalled request is still pending, for Await finds just the reply of /ok. One
    // more second ends it.
    clock.Advance(29s);
    Send(server.Url("/ok"));
    EXPECT_TRUE(Await().succeeded);
    clock.Advance(1s);
    EXPECT_THAT(Await().errorText, HasSubstr("stalled"));
}

TEST_F(Http, AReplyPastItsLimitFailsAndNoPartOfItArrives)
{
    const std::string mebibyte(1024 * 1024, 'x');
    server.Route("/fits", {.body = mebibyte, .repeats = 16});
    server.Route("/stated-large", {.body = mebibyte, .repeats = 17});
    server.Route("/endless", {.body = mebibyte, .fault = WebFault::ENDLESS});
    server.Route("/overrun", {.body = "stated", .fault = WebFault::OVERRUN});
    const std::string tooLarge = "The reply is larger than the limit of 16777216 bytes";
    // The limit is 16 MiB. Sixteen parts of 1 MiB fit exactly, seventeen do not, and an endless
    // body is stopped on the way. In /overrun the 6 stated bytes count and the surplus is ignored.
    const std::tuple<std::string, std::size_t, std::string> cases[] = {
        {"/fits", 16 * mebibyte.size(), ""},
        {"/stated-large", 0, tooLarge},
        {"/endless", 0, tooLarge},
        {"/overrun", 6, ""},
    };
    for (const auto& [path, size, errorText] : cases)
    {
        const auto request = Send(server.Url(path));
        const HttpResponse response = Await();
        EXPECT_EQ(response.succeeded, errorText.empty()) << path;
        EXPECT_EQ(response.errorText, errorText) << path;
        EXPECT_EQ(response.body.size(), size) << path;
        EXPECT_LE(request->receivedBytes, HttpClient::MAX_BODY_BYTES) << path;
    }
}

TEST_F(Http, AReplyThatDripsFailsAtTheDeadline)
{
    Tezzo::Testing::FakeClock clock;
    server.Route("/drip", {.body = std::string(100'000, 'x'), .fault = WebFault::DRIP, .dripPause = 5ms});
    const auto request = Send(server.Url("/drip"));

    // A byte comes within every 20 s, so the transfer never stalls.
    for (auto passed = 0s; passed < HttpClient::DEADLINE; passed += 20s)
    {
        const std::uint64_t seen = request->receivedBytes;
        // A new byte before each step keeps the pauses under the stall limit of 30 s. Six steps of
        // 20 s reach the deadline of 120 s.
        ASSERT_TRUE(RunUntil([&] { return request->receivedBytes > seen; }));
        EXPECT_THAT(responses, IsEmpty());
        clock.Advance(20s);
    }
    const HttpResponse response = Await();
    EXPECT_EQ(response.errorText, "The transfer did not end within 120 s");
    EXPECT_EQ(response.body, "");
}

TEST_F(Http, ConnectionsAreNotInheritedByStartedPrograms)
{
    const auto request = Send(server.Url("/stall"));
    ASSERT_TRUE(WaitUntil([&] { return request->receivedBytes > 0; }));

    int clientSockets = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    {
        const int descriptor = std::stoi(entry.path().filename());
        sockaddr_in peer{};
        socklen_t size = sizeof(peer);
        // The server runs in this process too, so both ends of the connection are listed. Only the
        // client's end has the server's port as its peer.
        if (getpeername(descriptor, reinterpret_cast<sockaddr*>(&peer), &size) != 0 || peer.sin_family != AF_INET ||
            ntohs(peer.sin_port) != server.GetPort())
            continue;
        ++clientSockets;
        EXPECT_NE(fcntl(descriptor, F_GETFD) & FD_CLOEXEC, 0) << descriptor;
    }
    EXPECT_EQ(clientSockets, 1);
}

TEST_F(Http, NoCallbackFollowsDestructionEvenFromInsideACallback)
{
    const auto stalled = Send(server.Url("/stall"));
    ASSERT_TRUE(WaitUntil([&] { return stalled->receivedBytes > 0; }));

    int calls = 0;
    // These requests have no URL and fail. The first callback destroys the client from within, and
    // the four answers left must not be delivered, however far they have come.
    for (int i = 0; i < 5; ++i)
        HttpClient::Shared().Send(std::make_shared<HttpRequest>(), [&](const HttpResponse&) {
            HttpClient::DestroyShared();
            ++calls;
        });
    ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
    RunFrames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_THAT(responses, IsEmpty());
}

/// Transfers that trust the certificate of a TLS front of the server, and none other.
struct Tls : Web
{
    HttpResponse Fetch(const std::string& url)
    {
        const auto request = std::make_shared<HttpRequest>();
        request->url = url;
        // The callback comes from the transfer thread without a frame, so a promise hands the
        // response to this blocked thread.
        std::promise<HttpResponse> answer;
        // Built by hand instead of through the client, because the curl handle is needed to add
        // the certificate before the thread takes the exchange over.
        auto exchange = std::make_unique<HttpExchange>(request, DEFAULT_CONNECT_TIMEOUT,
                                                       [&](HttpResponse response) { answer.set_value(response); });
        const std::string& certificate = front.GetCertificate();
        curl_blob trusted{const_cast<char*>(certificate.data()), certificate.size(), CURL_BLOB_COPY};
        curl_easy_setopt(exchange->GetHandle(), CURLOPT_CAINFO_BLOB, &trusted);

        thread.Add(std::move(exchange));
        auto future = answer.get_future();
        EXPECT_EQ(future.wait_for(10s), std::future_status::ready);
        return future.get();
    }

    Sandbox::TlsFront front{server.GetPort()};
    // Declared last, so it is destroyed first, while the front and the server still exist.
    TransferThread thread;
};

TEST_F(Tls, ATransferThatStartsAsHttpsIsRedirectedOnlyToHttps)
{
    server.Route("/to-https", RedirectTo(front.Url("/ok")));
    server.Route("/to-http", RedirectTo(server.Url("/ok")));
    // Each case gives URL, body and error. A redirect from http up to https is followed, as is one
    // within https; just the step down to http is refused, before /ok is asked.
    const std::array<std::string, 3> cases[] = {
        {front.Url("/to-https"), "fine", ""},
        {server.Url("/to-https"), "fine", ""},
        {front.Url("/to-http"), "", "A redirect leads away from https, and is not followed"},
    };
    for (const auto& [url, body, errorText] : cases)
    {
        server.ClearRequests();
        const HttpResponse response = Fetch(url);
        EXPECT_EQ(response.body, body) << url;
        EXPECT_EQ(response.errorText, errorText) << url;
        EXPECT_EQ(response.isRefused, !errorText.empty()) << url;
        EXPECT_EQ(server.GetRequests("/ok").size(), body.empty() ? 0u : 1u) << url;
    }
}

struct Downloads : Web
{
    auto CountFiles() const { return std::ranges::distance(std::filesystem::directory_iterator(writable.Path())); }

    std::vector<std::string> ends;
    std::vector<std::string> errorTexts;
    std::vector<DownloadProgress> reports;
    // Declared after the lists, so it is destroyed before them and its callbacks have somewhere to
    // write. Being optional, it can be destroyed by a test in mid-transfer.
    std::optional<Downloader> downloader{Downloader::Callbacks{
        .onSuccess = [this](const DownloadTask& task) { ends.push_back("done " + task.identifier); },
        .onError =
            [this](auto&, const DownloadError& error) {
                ends.push_back("error " + std::to_string(error.code));
                errorTexts.push_back(error.text);
            },
        .onProgress = [this](auto&, const DownloadProgress& progress) { reports.push_back(progress); },
    }};
};

TEST_F(Downloads, FileArrivesWholeAfterOneWaitingProgressReport)
{
    server.Route("/big", {.body = std::string(1000, 'x'), .repeats = 3000});
    // Start is called from another thread, yet the callbacks still wait for a frame here.
    std::jthread([&] { downloader->Start({server.Url("/big"), writable.Path("big"), "id"}); }).join();
    ASSERT_TRUE(WaitUntil([&] { return writable.Has("big"); }));
    EXPECT_THAT(ends, IsEmpty());

    ASSERT_TRUE(RunUntil([&] { return !ends.empty(); }));
    EXPECT_THAT(ends, ElementsAre("done id"));
    // No frame ran during the transfer, so the reports that piled up came down to the latest: 1000
    // x 3000 = 3,000,000 bytes.
    EXPECT_THAT(reports, ElementsAre(testing::FieldsAre(3'000'000, 3'000'000, 3'000'000)));
    EXPECT_TRUE(writable.Read("big") == std::string(3'000'000, 'x'));
}

TEST_F(Downloads, OnlyASuccessReplacesTheFile)
{
    server.Route("/empty", WebResponse());
    server.Route("/busy", {.status = 503});
    // Each case gives URL, end and final content. Code 2 stands for a reply with an error status,
    // code 1 for a transfer that failed or was forbidden. No identifier is given, so nothing
    // follows the space after done.
    const std::array<std::string, 3> cases[] = {
        {server.Url("/moved"), "done ", "fine"},    {server.Url("/empty"), "done ", ""},
        {server.Url("/missing"), "error 2", "old"}, {server.Url("/busy"), "error 2", "old"},
        {server.Url("/cut"), "error 1", "old"},     {server.Url("/drop"), "error 1", "old"},
        {server.Url("/to-file"), "error 1", "old"}, {fileUrl, "error 1", "old"},
    };
    for (const auto& [url, end, content] : cases)
    {
        downloader->Start({url, writable.Write("file", "old")});
        ASSERT_TRUE(RunUntil([&] { return !ends.empty(); }));
        EXPECT_THAT(std::exchange(ends, {}), ElementsAre(end)) << url;
        EXPECT_EQ(writable.Read("file"), content) << url;
        EXPECT_EQ(CountFiles(), 1) << url;
    }
}

TEST_F(Downloads, AFilePastItsLimitFailsAndLeavesNothing)
{
    // 64 parts of 1000 bytes meet the limit of 64,000 exactly, and 65 exceed it.
    server.Route("/fits", {.body = std::string(1000, 'x'), .repeats = 64});
    server.Route("/stated-large", {.body = std::string(1000, 'x'), .repeats = 65});
    server.Route("/endless", {.body = std::string(1000, 'x'), .fault = WebFault::ENDLESS});
    const std::array<std::string, 3> cases[] = {
        {"/fits", "done ", std::string(64'000, 'x')},
        {"/stated-large", "error 5", "old"},
        {"/endless", "error 5", "old"},
    };
    for (const auto& [path, end, content] : cases)
    {
        downloader->Start({server.Url(path), writable.Write("file", "old"), {}, 64'000});
        ASSERT_TRUE(RunUntil([&] { return !ends.empty(); }));
        EXPECT_THAT(std::exchange(ends, {}), ElementsAre(end)) << path;
        EXPECT_EQ(writable.Read("file"), content) << path;
        EXPECT_EQ(CountFiles(), 1) << path;
    }
    EXPECT_THAT(errorTexts, Each(Eq("The reply is larger than the limit of 64000 bytes")));
    EXPECT_THAT(reports, Each(testing::Field(&DownloadProgress::receivedBytes, testing::Le(64'000u))));
}

TEST_F(Downloads, DownloadsThatShareAnAllowanceKeepWithinItTogether)
{
    // Either file fits, not both. The one that finds too little left gives back what it took, and the other finishes.
    server.Route("/big", {.body = std::string(1000, 'x'), .repeats = 300});
    const auto allowance = std::make_shared<ByteAllowance>(450'000);
    for (const std::string name : {"a", "b"})
        downloader->Start({server.Url("/big"), writable.Write(name, "old"), name, 1'000'000, allowance});
    ASSERT_TRUE(RunUntil([&] { return ends.size() == 2; }));

    EXPECT_THAT(ends, UnorderedElementsAre(StartsWith("done "), "error 4"));
    EXPECT_THAT(errorTexts, ElementsAre("The allowance of bytes is spent"));
    const std::string done = ends[0].starts_with("done ") ? ends[0].substr(5) : ends[1].substr(5);
    EXPECT_TRUE(writable.Read(done) == std::string(300'000, 'x'));
    EXPECT_EQ(writable.Read(done == "a" ? "b" : "a"), "old");
    // 450,000 less the 300,000 of the finished file: what the failed download had taken is back.
    EXPECT_EQ(allowance->GetLeft(), 150'000u);
    EXPECT_EQ(CountFiles(), 2);
}

TEST_F(Downloads, AFileSlowerThanTheFloorFails)
{
    Tezzo::Testing::FakeClock clock;
    server.Route("/drip", {.body = std::string(100'000, 'x'), .fault = WebFault::DRIP, .dripPause = 5ms});
    downloader->Start({server.Url("/drip"), writable.Write("file", "old")});

    for (auto passed = 0s; passed < Downloader::SPEED_WINDOW; passed += 20s)
    {
        const std::size_t seen = reports.size();
        // Each step needs a new report, so bytes keep coming and the failure is due to speed
        // alone: a few bytes in 60 s instead of the 61,440 that 1024 a second would give.
        ASSERT_TRUE(RunUntil([&] { return reports.size() > seen; }));
        EXPECT_THAT(ends, IsEmpty());
        clock.Advance(20s);
    }
    ASSERT_TRUE(RunUntil([&] { return !ends.empty(); }));
    EXPECT_THAT(ends, ElementsAre("error 1"));
    EXPECT_THAT(errorTexts, ElementsAre("The transfer was slower than 1024 bytes a second over 60 s"));
    EXPECT_EQ(writable.Read("file"), "old");
    EXPECT_EQ(CountFiles(), 1);
}

TEST_F(Downloads, UnwritablePathFailsWithoutARequest)
{
    downloader->Start({server.Url("/ok"), writable.Path("missing/file")});
    // Even this error waits for a frame, so Start does not call back into its caller.
    EXPECT_THAT(ends, IsEmpty());
    ASSERT_TRUE(RunUntil([&] { return !ends.empty(); }));
    EXPECT_THAT(ends, ElementsAre("error 3"));
    EXPECT_THAT(server.GetRequests(), IsEmpty());
}

TEST_F(Downloads, DestructionInFlightLeavesNoPartAndCallsNothing)
{
    for (const char* name : {"a", "b", "c"})
        downloader->Start({server.Url("/stall"), writable.Path(name)});
    downloader->Start({server.Url("/ok"), writable.Path("whole")});
    // Waits without frames until one download is in place with its callback still pending and the
    // three others have been asked for. The reset must drop that callback and leave no part of the
    // three.
    ASSERT_TRUE(WaitUntil([&] { return writable.Has("whole") && server.GetRequests().size() == 4; }));

    downloader.reset();
    RunFrames(2);
    EXPECT_THAT(ends, IsEmpty());
    EXPECT_THAT(reports, IsEmpty());
    EXPECT_EQ(CountFiles(), 1);
}

} // namespace
} // namespace Engine
