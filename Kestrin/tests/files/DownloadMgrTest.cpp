/*
 * Publishes sets of files on a local server and runs hot updates against them, checking the result
 * code, the files in place and the requests made. A check fetches the set's manifest and compares
 * it with the local one; a download then fetches what differs, unpacks archives and lists what is
 * in place, so a check must come first. Most tests go through the script with Check, Download or
 * Update; those about stopped or overlapping runs drive a DownloadMgr directly. Gates hold answers
 * back at the server, so that a test can look at a run midway.
 */
#include "HotUpdate.h"

#include <Kestrin/Testing/TestJava.h>
#include <Kestrin/files/DownloadMgr.h>
#include <Kestrin/files/ResourceManager.h>
#include <Tezzo/Testing/FakeClock.h>
#include <Tezzo/Testing/TraceCapture.h>
#include <Tezzo/Testing/WaitUntil.h>
#include <Tezzo/ThreadPool/ThreadPool.h>

#include <algorithm>
#include <csignal>
#include <ranges>

#include <sys/resource.h>

namespace Kestrin::Testing
{
namespace
{

using DownloadMgrTest = HotUpdate;
using namespace testing;

/// Makes writes beyond a size fail while it lives, as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t size)
    {
        // By default the signal sent for a write beyond the limit ends the process. Ignored, it
        // lets the write fail with an error that the code under test can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_before);
        // Only the soft limit is lowered. The hard one stays, so the destructor may raise the soft
        // one again.
        const rlimit limit{size, m_before.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }

    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_before); }

private:
    rlimit m_before;
};

bool IsRunning(const std::string& work)
{
    std::map<std::string, std::uint32_t> works;
    Tezzo::ThreadPool::GetAllWorkName(works);
    return works.contains(work);
}

bool AwaitEvent(const TestJava& java, const std::string& event)
{
    // Value turns the matcher into a plain bool, so a frame without the event is not a failed
    // expectation.
    return TestFramework::RunUntil([&] { return Value(java.TakeCalls(), Contains(HasSubstr(event))); });
}

TEST_F(DownloadMgrTest, ThreeFilesAreInFlightAtMostAndProgressFollowsTheirBytes)
{
    const Files files = TestContent::MakeFiles(5, 100);
    content.Publish("Set", files);
    ASSERT_EQ(Check(), OUT_OF_DATE);

    Gate gate(content, "Set/");
    StartDownload();
    // Three requests arrive before any answer, and each answer lets one more through. After two
    // answers all five have arrived, and 200 of 500 bytes make 40 percent.
    for (int answered = 0; answered <= 2; ++answered)
    {
        gate.Open(answered);
        ASSERT_TRUE(RunUntil([&] { return gate.GetArrived() >= 3 + answered; }));
        // Extra frames give a request beyond the limit time to arrive, which the check for
        // equality would then catch.
        RunFrames(20);
        EXPECT_EQ(gate.GetArrived(), 3 + answered);
        EXPECT_EQ(CountRequests("Set/1004"), answered == 2 ? 1U : 0U);
        EXPECT_EQ(Eval<int>("percents[#percents]"), 20 * answered);
    }
    gate.Open();
    EXPECT_EQ(AwaitResult(), DOWNLOADED);
    EXPECT_EQ(LiveFiles(), files);
}

TEST_F(DownloadMgrTest, ProgressStaysInRangeWithoutATrueTotal)
{
    content.Publish("Set", {{"a", "a"}, {"b", "hello"}});
    // The set holds 6 bytes. A missing, negative or too small total must not take the percentage
    // out of its range: against a total of 1, the plain quotient would be 600.
    for (const std::string total : {"", R"("totalSize": -1,)", R"("totalSize": 1,)"})
    {
        // An empty local manifest makes each round fetch both files again.
        WriteUpdate("Set/LocalVersion.json", "{}");
        content.Write("Set/Version.json", '{' + total + R"("a": "0cc175b9c0f1b6a831c399e269772661",
                                                           "b": "5d41402abc4b2a76b9719d911017c592"})");
        EXPECT_EQ(Update(), DOWNLOADED);
        EXPECT_THAT(Eval<std::vector<int>>("percents"), Each(AllOf(Ge(0), Le(100)))) << total;
    }
}

TEST_F(DownloadMgrTest, OnlyWhatDiffersFromTheInstalledSetIsFetched)
{
    WriteAsset("Set/same", "a");
    // One file matches, one has left the set, and one differs from the manifest only in the
    // capitals of its digest, which still counts as a difference.
    WriteAsset("Set/LocalVersion.json", R"({"same": "0cc175b9c0f1b6a831c399e269772661", "gone": "0",
                                            "case": "0CC175B9C0F1B6A831C399E269772661"})");
    content.Publish("Set", {{"same", "a"}, {"case", "a"}});

    EXPECT_FALSE(DownloadMgr::HasDownload("Set"));
    EXPECT_EQ(Check(), OUT_OF_DATE);
    EXPECT_TRUE(DownloadMgr::HasDownload("Set"));
    // The check itself rewrites the local manifest, keeping only the entries that still hold. This
    // happens before any file is fetched.
    EXPECT_EQ(LocalVersion(), "{\"same\":\"0cc175b9c0f1b6a831c399e269772661\"}\n");
    EXPECT_EQ(Download(), DOWNLOADED);
    // The unchanged file stays in the installed assets and is not copied beside the update.
    EXPECT_EQ(LiveFiles(), (Files{{"case", "a"}}));
}

TEST_F(DownloadMgrTest, ARepeatedPathTakesItsLastDigestSoTheSetSettles)
{
    // The path is listed twice with different digests. The last one is the digest of the published
    // file; holding on to the first would fail the download or leave the set out of date for ever.
    content.Write("Set/Version.json", R"({"a": "149603e6c03516362a8da23f624db945",
                                           "b": "92eb5ffee6ae2fec3ad71c777531578f",
                                           "a": "22af645d1859cb5ca6da0c484f1f37ea"})");
    content.Write("Set/a", "new");
    content.Write("Set/b", "b");

    EXPECT_EQ(Update(), DOWNLOADED);
    EXPECT_EQ(LiveFiles(), (Files{{"a", "new"}, {"b", "b"}}));
    EXPECT_EQ(Check(), UP_TO_DATE);
    EXPECT_EQ(LocalVersion(),
              "{\"a\":\"22af645d1859cb5ca6da0c484f1f37ea\",\"b\":\"92eb5ffee6ae2fec3ad71c777531578f\"}\n");
}

TEST_F(DownloadMgrTest, ListedFileThatIsMissingIsFoundUnlessTheSetTracksProgress)
{
    content.Publish("Set", {{"a", "file"}});
    ASSERT_EQ(Update(), DOWNLOADED);
    // The local manifest still lists the file. The first check goes by that list alone; once the
    // set is registered anew with false, the check looks for the file itself and fails with 6.
    std::filesystem::remove(writable.Path(SET + "a"));
    EXPECT_EQ(Check(), UP_TO_DATE);

    RunScript("patches:UnregisterAllSceneRequireDatas() patches:RegisterSceneRequireData(7, 'Set', false)");
    EXPECT_EQ(Check(), FailedWith(6));
}

TEST_F(DownloadMgrTest, ACheckThatFindsTheSetUpToDateRemovesWhatACutOffRunLeft)
{
    content.Publish("Set", {{"a", "file"}, {"b/c", "other"}});
    ASSERT_EQ(Update(), DOWNLOADED);
    // Both leftovers lie in folders that the manifest's own paths use, the set's root and b, so
    // the check finds both.
    WriteUpdate("Set/.4321-1.tmp", "half");
    WriteUpdate("Set/b/.4321-2.tmp", "half");

    EXPECT_EQ(Check(), UP_TO_DATE);
    EXPECT_EQ(LiveFiles(), (Files{{"a", "file"}, {"b/c", "other"}}));
}

TEST_F(DownloadMgrTest, BadManifestsAreParseFailures)
{
    {
        const Tezzo::Testing::TraceCapture trace;
        // A download before any check fails with the parse code but gives its own reason, once,
        // and names no address, as nothing was fetched.
        EXPECT_EQ(Download(), FailedWith(5));
        EXPECT_TRUE(trace.Contains("  code: 5\n"
                                   "  8.8.8 Version Not Checked.\n"
                                   "  File: " +
                                   writable.Path(SET + "Version.json") +
                                   " ,\n"
                                   "  Reason: The set has not been checked: CheckAssetsVersion comes before "
                                   "DownloadAssets\n"))
            << trace.Text();
        // Nothing was parsed.
        EXPECT_FALSE(trace.Contains("Parse"));
        EXPECT_FALSE(trace.Contains("From:"));
        EXPECT_EQ(trace.Count("Hot update failed"), 1U);
    }

    // The rows cover text that is cut off or not an object, a million open brackets that would
    // exhaust the stack of an unbounded recursive parser, values of the wrong type, a total one
    // above the largest int, and paths that are absolute, climb out of the set or contain a null
    // character.
    const std::string MANIFESTS[] = {
        "",
        "{",
        "[]",
        std::string(1'000'000, '['),
        R"({"a": 1})",
        R"({"version": 1})",
        R"({"totalSize": "1"})",
        R"({"totalSize": 2147483648})",
        R"({"/a": "0"})",
        R"({"a/../../b": "0"})",
        R"({"..": "0"})",
        R"({"a\u0000b": "0"})",
    };
    for (const std::string& manifest : MANIFESTS)
    {
        content.Write("Set/Version.json", manifest);
        EXPECT_EQ(Check(), FailedWith(5)) << manifest.substr(0, 40);
        // After a failed check there is no manifest to go by, so the download fails in the same
        // way.
        EXPECT_EQ(Download(), FailedWith(5)) << manifest.substr(0, 40);
    }
    EXPECT_EQ(LiveFiles(), Files());

    content.Publish("Set", {});
    // A broken local manifest is a parse failure too, and is not read as an empty one.
    WriteUpdate("Set/LocalVersion.json", R"({"a": null})");
    EXPECT_EQ(Check(), FailedWith(5));
}

TEST_F(DownloadMgrTest, SpoiltFileLeavesTheOldOneAndTheNextRunFetchesItAlone)
{
    using enum Sandbox::WebFault;
    // A whole answer with the wrong digest gives 8. An answer that is refused, dropped, cut short
    // or without end gives 9.
    const std::pair<Sandbox::WebResponse, int> CASES[] = {
        {{.body = "tampered"}, 8},
        {{.status = 404}, 9},
        {{.fault = DROP}, 9},
        {{.body = "half of it", .fault = CUT}, 9},
        {{.body = std::string(64 * 1024, 'x'), .fault = ENDLESS}, 9},
    };
    for (const auto& [answer, code] : CASES)
    {
        WriteUpdate("Set/LocalVersion.json", "{}");
        WriteUpdate("Set/a", "old");
        content.Publish("Set", {{"a", "new"}, {"b", "other"}});
        content.server.ClearRequests();
        content.server.Route(TestContent::RouteOf("Set/a"), answer);
        EXPECT_EQ(Update(), FailedWith(code));
        EXPECT_EQ(LiveFiles(), (Files{{"a", "old"}, {"b", "other"}}));

        content.server.Route(TestContent::RouteOf("Set/a"), {.body = "new"});
        EXPECT_EQ(Update(), DOWNLOADED);
        EXPECT_EQ(LiveFiles(), (Files{{"a", "new"}, {"b", "other"}}));
        // The request was counted over both runs, so the good file was not fetched again.
        EXPECT_EQ(CountRequests("Set/b"), 1U);
    }
}

/// The archive with the stated size of its second entry, in its local header and in the directory, made 1,000 bytes.
std::string LyingAboutTheSecondEntry(std::string archive)
{
    // The offsets are those of the uncompressed size in a ZIP file's local header and in its
    // central directory entry.
    for (const auto& [signature, offset] : {std::pair("PK\3\4", 22), std::pair("PK\1\2", 24)})
    {
        // Searching from just past the first match finds the second entry's header.
        const std::size_t header = archive.find(signature, archive.find(signature) + 1);
        // The size is stored with its lowest byte first: E8 03 is 0x03E8, or 1,000. The length is
        // passed because the text contains null characters.
        archive.replace(header + offset, 4, std::string("\xE8\x03\0\0", 4));
    }
    return archive;
}

std::string Repeat(const std::string& text, int count)
{
    std::string repeated;
    for (int i = 0; i < count; ++i)
        repeated += text;
    return repeated;
}

/// Each file in folders of its own, `depth` deep.
TestContent::Files InFoldersOfTheirOwn(int count, int depth)
{
    TestContent::Files files;
    // The number comes first, so no two files share a folder: a count of 10 and a depth of 3 make
    // 30 folders, the first file being 0/a/a/x.
    for (int i = 0; i < count; ++i)
        files[std::to_string(i) + '/' + Repeat("a/", depth - 1) + "x"] = "";
    return files;
}

TEST_F(DownloadMgrTest, BadArchivesUnpackNothing)
{
    Files tooMany; // More files than any set needs, each of them empty.
    for (int i = 0; i <= 65535; ++i)
        tooMany[std::to_string(i)] = "";
    Files nested; // 40 files under 1,900 nested folders, whose names are 3,800 bytes long.
    for (int i = 0; i < 40; ++i)
        nested[Repeat("a/", 1900) + std::to_string(i)] = "x";
    const Files tooDeep = {{Repeat("a/", 33) + "x", "x"}};
    const std::string lying = LyingAboutTheSecondEntry(Zip({{"fine", "1"}, {"lie", std::string(2000, 'b')}}));

    // The first archive has a good entry ahead of one that climbs out, and the good one must not
    // stay either. The folders of their own are 30 deep, fewer than the 33 refused before them,
    // but there are 66,000. The last entry unpacks to 2,000 bytes where 1,000 are stated.
    for (const std::string& archive :
         {Zip({{"fine", "1"}, {"z/../../outside", "2"}}), std::string("no archive"), Zip(tooMany), Zip(nested),
          Zip(tooDeep), Zip(InFoldersOfTheirOwn(2200, 30)), lying})
    {
        content.Publish("Set", {{"a.zip", archive}});
        EXPECT_EQ(Update(), FailedWith(10));
        EXPECT_EQ(LiveFiles(), Files());
        EXPECT_EQ(LocalVersion(), "{}\n");
        // Counting the entries also catches an empty folder left behind, which a comparison of
        // files would miss.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(writable.Path(SET)), {}), 2);
    }
}

TEST_F(DownloadMgrTest, ARunWritesNoMoreThanItsSetMay)
{
    // The manifest states 1,000 bytes, which lets the run write 1,000 KiB and 1 MiB: two of these archives, not three.
    const std::string unpacked(900 * 1024, 'x');
    std::string manifest = R"({"totalSize": 1000)";
    for (const std::string name : {"a", "b", "c"})
    {
        const std::string archive = Zip({{name, unpacked}});
        content.Write("Set/" + name + ".zip", archive);
        manifest += ", \"" + name + ".zip\": \"" + CMD5Checksum::GetMD5OfString(archive) + '"';
    }
    content.Write("Set/Version.json", manifest + '}');

    EXPECT_EQ(Update(), FailedWith(10));
    const Files live = LiveFiles();
    EXPECT_EQ(live.size(), 2U);
    // Which two archives fit is left open; what they unpacked must be whole.
    EXPECT_THAT(live, Each(Pair(_, unpacked)));

    // What the set holds counts against the budget of each later run.
    for (int run = 0; run < 3; ++run)
    {
        EXPECT_EQ(Update(), FailedWith(10));
        EXPECT_EQ(LiveFiles(), live);
    }
}

TEST_F(DownloadMgrTest, WhatTheSetHoldsCountsAgainstItsBudgetInEveryRun)
{
    // The manifest understates the set: 1,000 bytes let it hold 1,000 KiB and 1 MiB, two of these files, not three.
    const std::string body(900 * 1024, 'x');
    std::string manifest = R"({"totalSize": 1000)";
    for (const std::string name : {"a", "b", "c"})
    {
        // The name at the end gives each file its own content and digest.
        content.Write("Set/" + name, body + name);
        manifest += ", \"" + name + "\": \"" + CMD5Checksum::GetMD5OfString(body + name) + '"';
    }
    content.Write("Set/Version.json", manifest + '}');
    const auto countRequests = [&] { return CountRequests("Set/a") + CountRequests("Set/b") + CountRequests("Set/c"); };

    EXPECT_EQ(Update(), FailedWith(9));
    const Files kept = LiveFiles();
    EXPECT_EQ(kept.size(), 2U);
    for (int run = 1; run <= 3; ++run)
    {
        EXPECT_EQ(Update(), FailedWith(9));
        EXPECT_EQ(LiveFiles(), kept);
        // The missing file is asked for once a run, and never retried.
        EXPECT_EQ(countRequests(), 3U + run);
    }

    // A set that changes within its budget is updated.
    Files changed = kept;
    // The new set has one file of 200 KiB and one unchanged, about 1,100 KiB together. It fits
    // only if the file being replaced does not keep counting in full beside what is already held.
    changed.begin()->second = std::string(200 * 1024, 'y');
    content.Publish("Set", changed);
    EXPECT_EQ(Update(), DOWNLOADED);
    EXPECT_EQ(LiveFiles(), changed);
}

TEST_F(DownloadMgrTest, FilesInFlightTogetherKeepWithinTheSetsBudget)
{
    // The manifest states 1 byte, which lets the set write 1 MiB and 1 KiB: one of these files, not two.
    const Tezzo::Testing::TraceCapture trace;
    // With a clock that the test moves, the stalled answers reach their deadline without a real
    // wait.
    Tezzo::Testing::FakeClock clock;
    const std::string body(1'000'000, 'x');
    std::string manifest = R"({"totalSize": 1)";
    for (const std::string name : {"a", "b", "c"})
    {
        content.Write("Set/" + name, body);
        // Each answer stops after 500,000 of its 1,000,000 bytes. The budget is 1,049,600, so two
        // halves leave 49,600 for the third file, which passes that long before its half.
        content.server.Route(TestContent::RouteOf("Set/" + name), {.body = body, .fault = Sandbox::WebFault::STALL});
        manifest += ", \"" + name + "\": \"" + CMD5Checksum::GetMD5OfString(body) + '"';
    }
    content.Write("Set/Version.json", manifest + '}');
    ASSERT_EQ(Check(), OUT_OF_DATE);

    // Each answer stalls halfway. Two halves fit, and the third file is gone as soon as it would pass the budget.
    StartDownload();
    const auto isHalf = [](const auto& file) { return file.second.size() == 500'000; };
    // The files seen here are still being written, so what is on disk counts while the downloads
    // run.
    EXPECT_TRUE(RunUntil([&] {
        const Files live = LiveFiles();
        return live.size() == 2 && std::ranges::all_of(live, isHalf);
    }));
    EXPECT_EQ(CountRequests("Set/a") + CountRequests("Set/b") + CountRequests("Set/c"), 3U);

    // The stalled ones time out. The set cannot hold the three, so the run is not retried.
    for (const std::string name : {"a", "b", "c"})
        content.server.Route(TestContent::RouteOf("Set/" + name), {.body = body});
    clock.Advance(Engine::Downloader::DEADLINE);
    EXPECT_EQ(AwaitResult(), FailedWith(9));
    EXPECT_EQ(LiveFiles(), Files());
    EXPECT_EQ(CountRequests("Set/a") + CountRequests("Set/b") + CountRequests("Set/c"), 3U);
    EXPECT_TRUE(trace.Contains("Reason: The run has spent what the set may write"));
}

/// A manifest of these files, stating `totalSize`.
std::string ManifestOf(const TestContent::Files& files, int totalSize)
{
    // The total is stated as given and not summed up from the files, so a test can understate it.
    std::string manifest = R"({"totalSize": )" + std::to_string(totalSize);
    for (const auto& [path, text] : files)
        manifest += ", \"" + path + "\": \"" + CMD5Checksum::GetMD5OfString(text) + '"';
    return manifest + '}';
}

TEST_F(DownloadMgrTest, FilesThatHaveLeftTheSetGiveWayToThoseThatItNames)
{
    // Each version states 1,000 bytes, which lets the set hold 1,000 KiB and 1 MiB: two of these files, not three.
    const std::string body(900 * 1024, 'x');
    // Compares files by path and size, so a failed check does not print 900 KiB of text. A path
    // outside the set shows up with a leading "..".
    const auto liveSizes = [&] {
        std::map<std::string, std::size_t> sizes;
        for (const auto& [path, text] : LiveFiles())
            sizes[path] = text.size();
        return sizes;
    };
    WriteUpdate("Other/kept", "another set's");
    // Each version replaces the whole set with one file of 921,601 bytes. If the old ones stayed,
    // the third version would bring the set to 2,764,803 bytes and past its 2,072,576.
    for (const std::string version : {"1", "2", "3", "4"})
    {
        const Files files = {{"v" + version + "/a", body + version}};
        content.Write("Set/v" + version + "/a", body + version);
        content.Write("Set/Version.json", ManifestOf(files, 1000));
        const Tezzo::Testing::TraceCapture trace;

        EXPECT_EQ(Update(), DOWNLOADED) << version;
        EXPECT_EQ(liveSizes(),
                  (std::map<std::string, std::size_t>{{"v" + version + "/a", 921601}, {"../Other/kept", 13}}))
            << version;
        // The first version has nothing before it that could give way.
        if (version == "1")
            continue;
        EXPECT_EQ(trace.Count("WARNING: DownloadMgr - Files that have left the set give way to those that it names"),
                  1U);
        EXPECT_TRUE(trace.Contains("  set: Set, files removed: 1, bytes: 921601\n")) << trace.Text();
        // Nor does the folder that held the last version stay.
        EXPECT_FALSE(writable.Has(SET + "v" + std::to_string(std::stoi(version) - 1)));
    }
    EXPECT_EQ(Check(), UP_TO_DATE);
}

TEST_F(DownloadMgrTest, WhatAnArchiveUnpackedStaysWhileTheManifestNamesThatVersionOfIt)
{
    // Both versions of the archive hold a/shared. It must survive the removal of what the old
    // version unpacked, since the new one names it too.
    const std::string a1 = Zip({{"a/1", "one"}, {"a/shared", "s"}});
    const std::string a2 = Zip({{"a/2", "two"}, {"a/shared", "s"}});
    const std::string b = Zip({{"b/1", "bee"}});
    const std::pair<Files, Files> VERSIONS[] = {
        {{{"a.zip", a1}, {"p1", "p1"}}, {{"a/1", "one"}, {"a/shared", "s"}, {"p1", "p1"}}},
        // A plain file leaves; what the archive unpacked stays.
        {{{"a.zip", a1}, {"p2", "p2"}}, {{"a/1", "one"}, {"a/shared", "s"}, {"p2", "p2"}}},
        // The archive changes: what its last version alone unpacked goes once the set is complete.
        {{{"a.zip", a2}, {"p2", "p2"}}, {{"a/2", "two"}, {"a/shared", "s"}, {"p2", "p2"}}},
        // The archive leaves with what it unpacked.
        {{{"b.zip", b}, {"p2", "p2"}}, {{"b/1", "bee"}, {"p2", "p2"}}},
    };
    // The versions follow each other in the same folder, so each row starts from the files that
    // the row before left.
    for (const auto& [published, live] : VERSIONS)
    {
        content.Publish("Set", published);
        EXPECT_EQ(Update(), DOWNLOADED);
        EXPECT_EQ(LiveFiles(), live);
    }

    // An archive unpacked without a record, as an earlier version of the app left one, may have unpacked any file, so
    // no file is taken for one that has left the set.
    std::filesystem::remove_all(writable.Path(SET + ".unpacked"));
    const Tezzo::Testing::TraceCapture trace;
    content.Publish("Set", {{"b.zip", b}, {"p3", "p3"}});
    EXPECT_EQ(Update(), DOWNLOADED);
    // The file p2 is no longer in the manifest but stays, because b.zip might have unpacked it.
    EXPECT_EQ(LiveFiles(), (Files{{"b/1", "bee"}, {"p2", "p2"}, {"p3", "p3"}}));
    EXPECT_TRUE(trace.Contains("WARNING: DownloadMgr - Files that may have left the set stay: an archive in place "
                               "has no record of what it unpacked\n"
                               "  set: Set, archive: b.zip\n"))
        << trace.Text();
}

TEST_F(DownloadMgrTest, AResumedRunsProgressStartsAtWhatIsInPlaceAndNeverGoesBack)
{
    content.Publish("Set", TestContent::MakeFiles(3, 100));
    ASSERT_EQ(Update(), DOWNLOADED);

    // Three quarters of the set are in place, and the last file is held back.
    content.Publish("Set", TestContent::MakeFiles(4, 100));
    ASSERT_EQ(Check(), OUT_OF_DATE);
    Gate gate(content, "Set/1003");
    StartDownload();
    ASSERT_TRUE(RunUntil([&] { return gate.GetArrived() == 1; }));
    RunFrames(5);
    // Three of four files of equal size are in place, so the run stands at 75 percent before its
    // last file has sent a byte.
    EXPECT_EQ(Eval<int>("percents[#percents]"), 75);

    gate.Open();
    EXPECT_EQ(AwaitResult(), DOWNLOADED);
    const auto percents = Eval<std::vector<int>>("percents");
    // A zero may be reported before the manifests have been compared. After it the run starts at
    // 75, and the sorted order rules out a later fall.
    EXPECT_THAT(percents, Each(AnyOf(0, Ge(75))));
    EXPECT_TRUE(std::ranges::is_sorted(percents)) << testing::PrintToString(percents);
    EXPECT_EQ(percents.back(), 100);
}

TEST_F(DownloadMgrTest, ARunThatCannotFitItsSetStopsWithOneWarningAndIsNotRetried)
{
    // Each manifest states 1,000 bytes: the set may hold 1,000 KiB and 1 MiB in all, and a file be 1 MiB and 1,250
    // bytes. The rows spend the budget with files, spend it with archives, and pass a file's bound.
    Files archives;
    for (const std::string name : {"a", "b", "c"})
        archives[name + ".zip"] = Zip({{name, std::string(900 * 1024, 'x')}});
    // The twelve files need 3,686,400 bytes and the three archives unpack to 2,764,800, against a
    // budget of 2,072,576. The single file fits the budget but passes its own bound of 1,049,826
    // bytes.
    const std::pair<Files, int> CASES[] = {
        {TestContent::MakeFiles(12, 300 * 1024), 9},
        {archives, 10},
        {{{"large", std::string(1'100'000, 'x')}}, 9},
    };
    for (const auto& [files, code] : CASES)
    {
        // Each row starts from an empty folder, since files kept from the row before would count
        // against its budget.
        std::filesystem::remove_all(writable.Path(SET));
        content.server.ClearRequests();
        for (const auto& [path, text] : files)
            content.Write("Set/" + path, text);
        content.Write("Set/Version.json", ManifestOf(files, 1000));
        const Tezzo::Testing::TraceCapture trace;

        EXPECT_EQ(Update(), FailedWith(code)) << files.begin()->first;
        EXPECT_EQ(trace.Count("WARNING: DownloadMgr - Hot update failed"), 1U) << trace.Text();
        // No file may be asked for twice, though some may never be asked for once the budget is
        // spent.
        for (const auto& path : files | std::views::keys)
            EXPECT_LE(CountRequests("Set/" + path), 1U) << path;
    }

    // So is a manifest past the limit of a reply.
    content.server.ClearRequests();
    content.server.Route(TestContent::RouteOf("Set/Version.json"),
                         {.body = std::string(64 * 1024, ' '), .fault = Sandbox::WebFault::ENDLESS});
    EXPECT_EQ(Check(), FailedWith(4));
    EXPECT_EQ(CountRequests("Set/Version.json"), 1U);
}

TEST_F(DownloadMgrTest, TheManifestsAreComparedAwayFromTheGlThreadAndTheRunEndsAsBefore)
{
    const Files files = TestContent::MakeFiles(4, 10);
    content.Publish("Set", files);

    // While every thread of the pool is held, frames run and report progress, and the run waits for the comparison.
    std::atomic<bool> isHeld = true;
    // Three works fill the pool, each waiting for the flag. It is atomic because the workers read
    // it while this thread writes it.
    const auto holdThePool = [&] {
        isHeld = true;
        for (int i = 0; i < 3; ++i)
            Tezzo::ThreadPool::SubmitWork("Hold", "test",
                                          [&] { EXPECT_TRUE(Tezzo::Testing::WaitUntil([&] { return !isHeld; })); });
    };
    const auto awaitWhileHeld = [&](const std::string& start) {
        holdThePool();
        RunScript("percents = {} " + start);
        // The queue sends one request at a time, so this one goes once the manifest's reply has been taken.
        FindComp<ResourceManager>()->LoadHttpRequest({.url = content.server.Url("/after"), .priority = 2});
        EXPECT_TRUE(RunUntil([&] { return !content.server.GetRequests("/after").empty(); }));
        RunFrames(30);
        // The manifest has arrived but not been compared: there is no result and no file has been
        // asked for, yet each of the 30 frames reported a percentage.
        EXPECT_EQ(Eval<int>("#records"), 0);
        EXPECT_EQ(CountRequests("Set/" + files.begin()->first), 0U);
        EXPECT_GE(Eval<int>("#percents"), 30);
        // Letting the pool go frees a worker for the comparison, after which the run ends as
        // usual.
        isHeld = false;
        return AwaitResult();
    };

    EXPECT_EQ(awaitWhileHeld("assert(patches:CheckAssetsVersion(7, listener, 'r1'))"), OUT_OF_DATE);
    EXPECT_EQ(awaitWhileHeld("assert(patches:DownloadAssets(7, listener))"), DOWNLOADED);
    EXPECT_EQ(LiveFiles(), files);
    EXPECT_THAT(Eval<std::vector<int>>("percents"), AllOf(Contains(0), Each(AllOf(Ge(0), Le(100)))));
    EXPECT_EQ(Check(), UP_TO_DATE);
}

TEST_F(DownloadMgrTest, ACheckLooksForLeftoversOnlyInTheSetsOwnFoldersAndLeavesTheirRemovalToAWorker)
{
    // However many folders an archive has made, a check on the GL thread reads only the set's own folders. The folder
    // of an unpacking that was cut off may hold as many: it is moved aside at once, and removed by a worker.
    content.Publish("Set", {{"a.zip", Zip(InFoldersOfTheirOwn(10, 3))}});
    ASSERT_EQ(Update(), DOWNLOADED);
    // The leftovers are a file in the set's own folder, one in a folder that only the archive
    // made, and a whole folder of ten nested chains.
    WriteUpdate("Set/.4321-1.tmp", "half");
    WriteUpdate("Set/0/a/.4321-2.tmp", "half");
    for (int chain = 0; chain < 10; ++chain)
        WriteUpdate("Set/.4321-3.tmp/" + std::to_string(chain) + "/a/a/x", "half");

    EXPECT_EQ(Check(), UP_TO_DATE);
    // The old names are gone as soon as the check has answered. A folder moved aside may still be
    // there under another name ending in .tmp, which the wait below counts down to none.
    EXPECT_FALSE(writable.Has(SET + ".4321-1.tmp"));
    EXPECT_FALSE(writable.Has(SET + ".4321-3.tmp"));
    const auto leftovers = [&] {
        return std::ranges::count_if(std::filesystem::directory_iterator(writable.Path(SET)), [](const auto& entry) {
            return entry.path().filename().string().ends_with(".tmp");
        });
    };
    EXPECT_TRUE(RunUntil([&] { return leftovers() == 0; }));
    Files expected = InFoldersOfTheirOwn(10, 3);
    // The check does not look into folders that came out of an archive, so this leftover stays.
    expected["0/a/.4321-2.tmp"] = "half";
    EXPECT_EQ(LiveFiles(), expected);
}

TEST_F(DownloadMgrTest, FailedWritesLeaveTheLocalManifestReadable)
{
    // The first is too large itself, and the manifest of the others is.
    const std::pair<Files, int> CASES[] = {{TestContent::MakeFiles(1, 1000), 9}, {TestContent::MakeFiles(20, 10), 7}};
    for (const auto& [files, code] : CASES)
    {
        content.Publish("Set", files);
        ASSERT_EQ(Check(), OUT_OF_DATE);
        // The limit is a temporary that lives to the end of this statement. It covers the download
        // and is lifted before the checks below write anything.
        const std::string result = (FileSizeLimit(200), Download());
        EXPECT_EQ(result, FailedWith(code));
        EXPECT_THAT(LiveFiles(), IsSubsetOf(files));

        EXPECT_EQ(Update(), DOWNLOADED);
        EXPECT_EQ(LiveFiles(), files);
    }

    content.Publish("Set", {});
    // With one byte allowed, not even the manifest of an empty set can be stored, which counts as
    // a failed fetch of the version.
    const std::string result = (FileSizeLimit(1), Check());
    EXPECT_EQ(result, FailedWith(4));
}

TEST_F(DownloadMgrTest, LateFilesOfAStoppedRunDoNotTouchTheNext)
{
    const TestJava java;
    content.Publish("Set", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}});
    ASSERT_EQ(Check(), OUT_OF_DATE);

    const auto downloader = std::make_shared<DownloadMgr>();
    const auto startAndAwait = [&](const Gate& gate, int arrivals) {
        // A stopped run must not call back, and the second run must succeed, so any call is a
        // failure.
        downloader->DownloadAssets(content.Uri() + "/0/Set", "Set", true, [](auto, auto) { ADD_FAILURE(); });
        return RunUntil([&] { return gate.GetArrived() == arrivals; });
    };
    Gate gate(content, "Set/");
    content.Write("Set/a", "spoilt");
    ASSERT_TRUE(startAndAwait(gate, 3));
    downloader->StopDownload();
    EXPECT_TRUE(downloader->IsFinish());

    // Lets two answers of the stopped run through, the spoilt file among them. It is still
    // reported to the Java side, but must not fail or disturb the run that follows.
    gate.Open(2);
    ASSERT_TRUE(AwaitEvent(java, "(FILE_DIFFERENT, "));

    content.Write("Set/a", "1");
    // Three new arrivals on top of the three old ones show that the second run sends its own
    // requests while an old one is still held.
    ASSERT_TRUE(startAndAwait(gate, 6));
    gate.Open();
    ASSERT_TRUE(RunUntil([&] { return downloader->IsFinish(); }));
    EXPECT_TRUE(RunUntil([&] { return LiveFiles() == Files{{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}; }));
    EXPECT_EQ(Check(), UP_TO_DATE);
}

TEST_F(DownloadMgrTest, StoppedRunListsTheFilesThatItPutInPlace)
{
    constexpr std::size_t ANSWERED = 14;
    const Files files = TestContent::MakeFiles(20, 100);
    content.Publish("Set", files);
    ASSERT_EQ(Check(), OUT_OF_DATE);
    const auto isPlaced = [&](const std::string& path) { return writable.Has(SET + path); };
    const auto isListed = [&](const std::string& path) {
        return LocalVersion().find('"' + path + '"') != std::string::npos;
    };
    const auto countFiles = [&](auto predicate) {
        return static_cast<std::size_t>(std::ranges::count_if(files | std::views::keys, predicate));
    };

    Gate gate(content, "Set/");
    const auto downloader = std::make_shared<DownloadMgr>();
    downloader->DownloadAssets(content.Uri() + "/0/Set", "Set", true, [](auto, auto) { ADD_FAILURE(); });
    gate.Open(ANSWERED);
    // The stop comes only when exactly 14 files are in place, with the other answers held at the
    // gate.
    ASSERT_TRUE(RunUntil([&] { return countFiles(isPlaced) == ANSWERED; }));
    downloader->StopDownload();
    EXPECT_TRUE(RunUntil([&] { return countFiles(isListed) == ANSWERED; }));
    // Equal counts could still hide different files, so each must be both in place and listed.
    EXPECT_EQ(countFiles([&](const std::string& path) { return isPlaced(path) && isListed(path); }), ANSWERED);

    gate.Open();
    EXPECT_EQ(Update(), DOWNLOADED);
    EXPECT_EQ(LiveFiles(), files);
    // A file that the stopped run put in place is not fetched again by the next.
    EXPECT_EQ(CountRequests("Set/" + files.begin()->first), 1U);
}

TEST_F(DownloadMgrTest, ANewRunWaitsForTheLastOnesUnpackingButTheGlThreadDoesNot)
{
    // So many files that unpacking them takes many frames.
    const Files archived = TestContent::MakeFiles(4000, 100);
    content.Publish("Set", {{"big.zip", Zip(archived)}});
    ASSERT_EQ(Check(), OUT_OF_DATE);

    const auto uri = content.Uri() + "/0/Set";
    const auto downloader = std::make_shared<DownloadMgr>();
    downloader->DownloadAssets(uri, "Set", false, {});
    // Once a file is out, the unpacking is past the point where a stop would drop it.
    const auto hasBegun = [&] {
        return std::ranges::any_of(archived, [&](const auto& file) { return writable.Has(SET + file.first); });
    };
    ASSERT_TRUE(RunUntil(hasBegun));
    downloader->DownloadAssetsVersion(uri, "Set", false, {}, "r1");
    // The call has returned while the worker is still unpacking, so the new check is waiting
    // without blocking this thread.
    EXPECT_TRUE(IsRunning("DownloadMgr::Unzip"));
    EXPECT_FALSE(downloader->IsFinish());
    EXPECT_EQ(downloader->GetPercentage(), 0);

    ASSERT_TRUE(RunUntil([&] { return downloader->IsFinish(); }));
    // The check starts once the unpacking is over and so finds the set complete.
    EXPECT_TRUE(downloader->GetLastValidatingAssetsResult());
    EXPECT_EQ(LiveFiles(), archived);
}

TEST_F(DownloadMgrTest, EveryFailureGoesToAnalyticsAndTheFirstIsReported)
{
    const TestJava java;
    java.Set("getVersion", "2.5");
    // The file b is not published, so its request fails, but only when the gate opens. That makes
    // the wrong digest of a the first failure.
    content.Write("Set/Version.json", R"({"a": "0cc175b9c0f1b6a831c399e269772661", "b": "missing"})");
    content.Write("Set/a", "spoilt");
    Gate gate(content, "Set/b");
    ASSERT_EQ(Check(), OUT_OF_DATE);

    Lines failures;
    const auto downloader = std::make_shared<DownloadMgr>();
    downloader->DownloadAssets(content.Uri() + "/0/Set", "Set", true, [&](auto reason, const std::string& message) {
        failures.push_back(std::to_string(static_cast<int>(reason)) + message);
    });
    EXPECT_TRUE(AwaitEvent(java, "(MD5_DIFFERENT_FAIL, a, 2.5 Version MD5 different.\nFile: a,\nFrom URL: http"));
    gate.Open();
    EXPECT_TRUE(AwaitEvent(java, "(DOWNLOAD_FAIL, b, 2.5 Version Download Fail.\nFile: b,\nFrom: http"));
    ASSERT_TRUE(RunUntil([&] { return downloader->IsFinish(); }));
    // Both failures reached analytics, while the listener was called once, with code 8 and an
    // empty message.
    EXPECT_EQ(failures, Lines{"8"});
}

TEST_F(DownloadMgrTest, AFailureIsTracedOnceWithItsMessage)
{
    const Tezzo::Testing::TraceCapture trace;
    const TestJava java;
    java.Set("getVersion", "3.5");
    content.Write("Set/Version.json", R"({"a": "0cc175b9c0f1b6a831c399e269772661"})");
    content.Write("Set/a", "spoilt");
    for (int run = 0; run < 2; ++run)
        EXPECT_EQ(Update(), FailedWith(8));
    content.server.Route(TestContent::RouteOf("Set/Version.json"), {.status = 503});
    EXPECT_EQ(Check(), FailedWith(4));

    const std::string text = trace.Text();
    const std::string shown = content.server.Url();
    EXPECT_THAT(text, HasSubstr("WARNING: DownloadMgr - Hot update failed\n"
                                "  code: 8 MD5_DIFFERENT_FAIL\n"
                                "  3.5 Version MD5 different.\n"
                                "  File: a,\n"
                                "  From URL: " +
                                shown +
                                "\n"
                                "  manifest digest: 0cc175b9c0f1b6a831c399e269772661, "
                                "file digest: 291ef16f9a93b0d22f6063352eb3fa9a\n"));
    EXPECT_THAT(text, HasSubstr("  code: 4 VERSION_DOWNLOAD_FAIL\n"
                                "  3.5 Version Download Fail.\n"
                                "  File: " +
                                writable.Path("HotUpdateAssets/Set/Version.json") +
                                " ,\n"
                                "  Reason: HTTP status 503 ,\n"
                                "  From: " +
                                shown + "\n"));
    // Three runs failed, but the second repeated the first one's message and was not traced again.
    EXPECT_EQ(std::ranges::count(trace.Lines(), "WARNING: DownloadMgr - Hot update failed"), 2) << text;
}

TEST_F(DownloadMgrTest, NoTraceShowsMoreOfTheAddressThanItsSchemeHostAndPort)
{
    const std::string shown = content.server.Url();
    std::string base = content.Uri();
    // Puts a user name and password into the address, right after the slashes that follow the
    // scheme.
    base.insert(base.find("//") + 2, "cdnuser:CDNSECRET@");
    WriteSettings({{"PatchUri", base}}, "testing");
    RunScript("Kestrin.GetEnvironment():ReloadEnvironment() patches:RegisterSceneRequireData(8, 'Set', false)");
    const Tezzo::Testing::TraceCapture trace; // At every level.
    const std::string digest = CMD5Checksum::GetMD5OfString("a");

    // Each case brings about one failure, from 4 to 10 in order. They share the folder and the
    // routes, so a case builds on what the one before set up: the fifth relies on the manifest
    // that the fourth published.
    const std::function<std::string()> CASES[] = {
        [&] {
            content.server.Route(TestContent::RouteOf("Set/Version.json"), {.status = 503});
            return Check();
        },
        [&] {
            content.server.Route(TestContent::RouteOf("Set/Version.json"), {.body = "{"});
            return Check();
        },
        [&] {
            content.server.Route(TestContent::RouteOf("Set/Version.json"), {.body = R"({"b": ")" + digest + "\"}"});
            WriteUpdate("Set/LocalVersion.json", R"({"b": ")" + digest + "\"}");
            return Check(8);
        },
        [&] {
            content.server.Route(TestContent::RouteOf("Set/Version.json"), {.body = R"({"a": ")" + digest + "\"}"});
            content.Write("Set/a", "a");
            EXPECT_EQ(Check(), OUT_OF_DATE);
            // The file itself is one byte and can be written under this limit; the local manifest
            // cannot, which gives 7.
            return (FileSizeLimit(10), Download());
        },
        [&] {
            content.server.Route(TestContent::RouteOf("Set/a"), {.body = "spoilt"});
            return Update();
        },
        [&] {
            content.server.Route(TestContent::RouteOf("Set/a"), {.status = 404});
            return Update();
        },
        [&] {
            content.server.Route(TestContent::RouteOf("Set/Version.json"),
                                 {.body = R"({"a.zip": ")" + CMD5Checksum::GetMD5OfString("no archive") + "\"}"});
            content.Write("Set/a.zip", "no archive");
            return Update();
        },
    };
    Lines results;
    for (const auto& failure : CASES)
        results.push_back(failure());
    EXPECT_EQ(results, (Lines{FailedWith(4), FailedWith(5), "6 8 false false", FailedWith(7), FailedWith(8),
                              FailedWith(9), FailedWith(10)}));

    const std::string text = trace.Text();
    // The shortened address must appear in these messages, so the search for secrets below looks
    // through text that does name the server.
    for (const std::string& line :
         {"  From: " + shown + "\n  Reason: HTTP status 404\n", "  Reason: 4-1 ,\n  From: " + shown + "\n",
          "  From URL: " + shown + "\n", "  setting: PatchUri, value: " + shown + ", environment: testing\n"})
        EXPECT_THAT(text, HasSubstr(line));
    for (const char* secret :
         {"cdnuser", "CDNSECRET", "/GameAssets", "md5=", "revision=", "?version=", "/Version.json\n"})
        EXPECT_THAT(text, Not(HasSubstr(secret))) << text;
}

} // namespace
} // namespace Kestrin::Testing
