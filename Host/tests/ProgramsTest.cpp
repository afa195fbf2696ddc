/*
 * Runs the built kestrin-host, kestrin-pack and kestrin-sandbox as real processes and judges them
 * from outside, by exit status, standard output, standard error and the files they leave. Most
 * tests write a main script, pack it with `Install` into the root folder, run it with `Host` and
 * compare the `Outcome`. A test has one temporary folder for its whole length, so packs, settings
 * and saved data stay from one run to the next unless the test replaces or removes them. Tests
 * that must act during a run start it on a second thread, or act from a server's handler, and
 * learn the host's process id from a file that the script writes.
 */
#include <Sandbox/AssetService.h>
#include <Sandbox/Lobby.h>
#include <Tezzo/Sprintf.h>
#include <Tezzo/Testing/TempFolder.h>
#include <Tezzo/Testing/WaitUntil.h>

#include <gmock/gmock.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <future>
#include <map>

#include <sys/wait.h>

namespace
{

using testing::AllOf;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;
using testing::StartsWith;

// Relative to the test's folder, where the programs run, so that it serves both as an argument of
// kestrin-pack and as a name for `folder`. It lies below "root", which `Host` gives as --root.
constexpr char PACK[] = "root/Assets/KestrinAssets/Lua.fpa";

/// The start of a main script that logs in. It quits with 0 once connected, after it has printed the account; with 1
/// after "OnConnectFailed", and with 2 after another failure, after it has printed what failed.
constexpr char LOG_IN[] = R"(
    local net, callbacks = Kestrin.GetNetComp(), {}
    for _, name in ipairs{'OnAccessDenied', 'OnFacebookLoginError', 'OnLineLoginError', 'OnAppleLoginError',
        'OnWeChatLoginError', 'OnFacebookAutoLogin', 'OnAppleAutoLogin'} do
        callbacks[name] = function(_, reason) print(name, reason); Engine.Quit(2) end
    end
    function callbacks:OnConnectFailed() Engine.Quit(1) end
    function callbacks:OnConnected() print(net:GetAccount()); Engine.Quit(0) end
    net:RegisterCallback(callbacks)
)";

// Counts without overlap, as the search goes on behind each hit: "aa" is found twice in "aaaa".
// The piece must not be empty, or the search would stay at one place for ever.
std::size_t Occurrences(const std::string& text, const std::string& piece)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++count;
    return count;
}

/// The repeats that the text counts after the start of their line, however many lines tell them: every 10 s, a line.
std::uint64_t CountedRepeats(const std::string& text, const std::string& start)
{
    std::uint64_t count = 0;
    // stoull reads the digits right behind the start and stops at the first other character, so
    // "19 times more)" adds 19. Lines with 40 and 59 repeats give 99. It throws where no number
    // follows, so the start must reach up to the number.
    for (std::size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + start.size()))
        count += std::stoull(text.substr(at + start.size()));
    return count;
}

// What a finished process left behind, read only after it has ended.
struct Outcome
{
    // The exit status, or minus the signal's number if a signal ended the program. A host that
    // gives up by itself after SIGTERM has 128 + 15 = 143, while one killed by SIGKILL has -9.
    int status;
    std::string out;
    std::string err;
};

// The fixture: googletest makes a new one for each test, so tests share no files. Members are
// const because a test only changes what lies in the folder.
struct Programs : testing::Test
{
    // kestrin-host refuses a writable folder that does not exist, so it has to be there before the
    // first run.
    Programs() { std::filesystem::create_directory(folder.Path("data")); }

    /// Runs a command line in the folder. The program takes the shell's place, so it is the parent of what it starts.
    Outcome Execute(const std::string& command) const
    {
        // The quoted program folder and the start of the command join into one shell word, so a
        // command begins with the program's name and no space. The rest is split by the shell,
        // hence no spaces in its paths. Each run overwrites "out" and "err", so two runs in one
        // folder must not overlap.
        const int result =
            std::system(("cd '" + folder.Path() + "' && exec '" PROGRAM_FOLDER "'" + command + " >out 2>err").c_str());
        // Thanks to the exec, a signal's end is seen here as such; a shell in between would turn
        // it into an ordinary exit with 128 + the number, and the two could not be told apart.
        return {WIFEXITED(result) ? WEXITSTATUS(result) : -WTERMSIG(result), folder.Read("out"), folder.Read("err")};
    }

    // Packs the script as Lua/main.lua, with whatever else the test has put below "source". The
    // return goes on a line of its own at the end, so the line numbers in expected messages are
    // those of the given text.
    void Install(const std::string& main, const std::string& options = {}) const
    {
        folder.Write("source/Lua/main.lua", main + "\nreturn true");
        // A failed assertion leaves only this function, not the test that called it; the test then
        // goes on with the pack that was there before.
        ASSERT_EQ(Execute("kestrin-pack " + options + " source/ " + PACK).status, 0);
    }

    // Without --frames the run lasts until the script quits or a signal stops it, so such a script
    // needs an end of its own.
    Outcome Host(const std::string& options = {}) const
    {
        return Execute("kestrin-host --root root --writable data " + options);
    }

    // Const, yet its files can be written: the helpers above are const too and still fill it.
    const Tezzo::Testing::TempFolder folder;
};

// The same script must behave alike from an encrypted and a plain pack. Status 7 shows that the
// number given to Engine.Quit comes out as the program's own.
TEST_F(Programs, PackedScriptsRunAndChooseTheExitStatus)
{
    folder.Write("source/Lua/words/greeting.lua", "return 'hello'");
    for (const std::string options : {"", "--plain"})
    {
        // The extra parentheses cut the call down to its first result, so that print writes the
        // one word and nothing behind it.
        Install("print((require 'KestrinAssets.Lua.words.greeting')); Engine.Quit(7)", options);
        // Compares two truths: a zip holds the names of its entries in clear, so "Lua/main.lua"
        // must be found in the plain pack and must not be found in the encrypted one.
        EXPECT_EQ(folder.Read(PACK).find("Lua/main.lua") != std::string::npos, options == "--plain");

        const Outcome outcome = Host();
        EXPECT_EQ(outcome.status, 7);
        EXPECT_EQ(outcome.out, "hello\n");
        EXPECT_EQ(outcome.err, "");
    }
}

// Kills the host at several points of an update and checks that a file on disk is either wholly
// old or wholly new, then lets one run finish the work.
TEST_F(Programs, KilledUpdateLeavesWholeFilesAndALaterRunCompletesIt)
{
    constexpr int FILE_COUNT = 30;
    // One letter throughout and the same length for both, so a file that is cut short or mixed
    // equals neither text and fails the check below.
    const std::string OLD(100'000, 'o');
    const std::string NEW(100'000, 'n');
    const std::string LIVE = "data/HotUpdateAssets/Set/";
    for (int number = 0; number < FILE_COUNT; ++number)
    {
        folder.Write(LIVE + std::to_string(number), OLD);
        folder.Write("content/0/Set/" + std::to_string(number), NEW);
    }
    ASSERT_EQ(std::system(("'" SCRIPT_FOLDER "manifest.sh' '" + folder.Path("content/0/Set") + "' 1").c_str()), 0);

    // Counted down by the server while the test's own thread waits in `Host`, hence atomic.
    std::atomic<int> requestsToKill = 0;
    Sandbox::WebServer server;
    server.Route("/GameAssets/", [&](const Sandbox::WebRequest& request) {
        // With 3, the third request brings the count to 0 and kills the host before it is
        // answered. With 0, the first request makes it -1 and it never meets 0 again, so that run
        // is left alone.
        if (--requestsToKill == 0)
            kill(std::stoi(folder.Read("pid")), SIGKILL);
        return Sandbox::AssetService(folder.Path("content")).Answer(request);
    });
    folder.Write("root/Assets/KestrinAssets/Resource/Settings/AppEnvironment.xml", "<A><E>testing</E></A>");
    folder.Write("root/Assets/KestrinAssets/Resource/Settings/AppSetting.xml",
                 "<S><testing><PatchUri>" + server.Url("/GameAssets") + "</PatchUri></testing></S>");
    // The first line stores the host's process id, which the shell sees as its parent's, before
    // any request can go out and need it. The host ends with the fail reason as its status, so 0
    // below means an update without failure.
    Install(R"(
        os.execute('echo $PPID >pid')
        local patches, update = Kestrin.GetPatchMgr(), {OnProgress = function() end}
        function update:OnCheckingAssetsVersionResult() patches:DownloadAssets(1, self) end
        function update:OnResult() Engine.Quit(patches:GetFailReason()) end
        patches:RegisterSceneRequireData(1, 'Set', false)
        patches:CheckAssetsVersion(1, update, ''))");

    // The folder is not reset in between: each run starts from what the killed one before it left.
    // The 0 has to come last, as it is the run that completes the update.
    for (const int requests : {3, 7, 10, 0})
    {
        requestsToKill = requests;
        ASSERT_EQ(Host().status, requests > 0 ? -SIGKILL : 0);
        for (int number = 0; number < FILE_COUNT; ++number)
        {
            const std::string live = folder.Read(LIVE + std::to_string(number));
            // While runs are being killed both contents are allowed, file by file; after the last
            // run only the new one is.
            EXPECT_TRUE(live == NEW || (live == OLD && requests > 0)) << number;
        }
    }
    // The two manifests, and no temporary file.
    EXPECT_EQ(std::ranges::distance(std::filesystem::directory_iterator(folder.Path(LIVE))), FILE_COUNT + 2);
}

// The pack is written into the folder that it is made from, so the second run finds the first pack
// among its input. It must leave it out, or the pack would contain its own earlier copy and
// differ.
TEST_F(Programs, SameFilesGiveTheSamePack)
{
    folder.Write("source/a.lua", "return 1");
    ASSERT_EQ(Execute("kestrin-pack source source/Lua.fpa").status, 0);
    const std::string first = folder.Read("source/Lua.fpa");

    // Sets the file's time to the clock's epoch, so that a pack which recorded modification times
    // would come out different.
    std::filesystem::last_write_time(folder.Path("source/a.lua"), {});
    ASSERT_EQ(Execute("kestrin-pack source source/Lua.fpa").status, 0);
    EXPECT_EQ(folder.Read("source/Lua.fpa"), first);
}

// Two runs of one script, which loads before it saves: the first finds nothing and prints an empty
// line, the second prints what the first has stored. The value can reach it only through the
// writable folder.
TEST_F(Programs, SecondProcessReadsSecureGameData)
{
    Install(R"(
        local packs = Kestrin.GetFilePackMgr()
        print(packs:LoadSecurityGameData('password'))
        packs:SaveSecurityGameData('password', 'open sesame')
        Engine.Quit())");

    EXPECT_EQ(Host().out, "\n");
    // The key's name stands in the file in clear while the value does not, which shows that the
    // file was really written and the value was enciphered or otherwise hidden.
    EXPECT_THAT(folder.Read("data/KeyValueStore.dat"), AllOf(HasSubstr("password"), Not(HasSubstr("sesame"))));
    EXPECT_EQ(Host().out, "open sesame\n");
}

// Folders stand where two data files belong, so that writing either fails with "Is a directory" on
// each attempt.
TEST_F(Programs, AWriteThatFailsIsNamedOnceWithTheFileAndWhy)
{
    // Not even the superuser can write a file where a folder stands.
    for (const char* file : {"data/KeyValueStore.dat", "data/sql/game.db"})
        std::filesystem::create_directories(folder.Path(file) + "/inside");
    // Three rounds of saving give each file several chances to complain, while one warning for
    // each is expected. The last score saved is 3.
    Install(R"(
        local files, packs = Kestrin.GetFileMgr(), Kestrin.GetFilePackMgr()
        for i = 1, 3 do
            files:SaveGameData('score', tostring(i))
            packs:SaveSecurityGameData('password', 'open sesame')
        end
        print(files:LoadGameData('score'), Kestrin.GetSQLiteComp():OpenDB('game'))
        Engine.Quit())");

    const Outcome outcome = Host("--frames 100 --fast");
    EXPECT_EQ(outcome.status, 0);
    // print puts a tab between its values. The score is still answered as 3 within the run,
    // although its saving could not reach the disk; 14 is what OpenDB answers here.
    EXPECT_EQ(outcome.out, "3\t14\n");
    const std::string HEADLINE = "WARNING: WriteFile - File cannot be written\n";
    EXPECT_THAT(outcome.err, HasSubstr(HEADLINE + "  file: " + folder.Path("data/KeyValueStore.dat") +
                                       ", reason: Is a directory\n"));
    EXPECT_THAT(outcome.err,
                HasSubstr(HEADLINE + "  file: " + folder.Path("data/sql/game.db") + ", reason: Is a directory\n"));
    // The warning may name the file and the reason, but not the value that was to be saved.
    EXPECT_THAT(outcome.err, Not(HasSubstr("sesame")));
    // One headline for each of the two blocked files, not one for each failed save.
    EXPECT_EQ(Occurrences(outcome.err, HEADLINE), 2U) << outcome.err;
}

TEST_F(Programs, ScriptErrorIsShownAndTheFramesGoOn)
{
    Install("Kestrin.GetCore():ChangeScene(4)\n"
            "local once = true\n"
            "Engine.Schedule(function() if once then once = false; error('broken') end end)");

    const Outcome outcome = Host("--frames 100 --fast --trace info");
    // Status 0 although a script raised: an error in a frame is reported and does not end the
    // host, unlike one in the main script's own run.
    EXPECT_EQ(outcome.status, 0);
    EXPECT_THAT(outcome.err,
                AllOf(HasSubstr("main.lua\"]:3: broken"), HasSubstr("stack traceback:"), HasSubstr("Can't find id:4")));
}

// The same error comes back in each frame from different kinds of callers: a scheduled function,
// module steps, a component's callback and listeners whose lookup raises. All of them must be told
// in full once, and after that only counted.
TEST_F(Programs, AScriptErrorIsToldOnceAndItsRepeatsAsACount)
{
    // How Lua names a chunk that was loaded from a string under this name; a colon and the line
    // follow it in messages.
    const std::string MAIN = "[string \"KestrinAssets/Lua/main.lua\"]";
    // Each mistake is on the first line, and recurs every frame.
    const std::string MODULE = "local modules = setmetatable({}, {__index = function() return function() end end}) ";
    const std::string SCENE = "\nKestrin.GetModuleMgr():RegisterCallback(modules)\n"
                              "Kestrin.GetCore():AddSceneModules(1, {}, {7}); Kestrin.GetCore():ChangeScene(1)";
    // Each row is a main script and the error that it must cause, without the "Script error: "
    // before it.
    const std::pair<std::string, std::string> cases[] = {
        {"Engine.Schedule(function() error('broken') end)", MAIN + ":1: broken"},
        {MODULE + "function modules:StartModule() error('broken') end" + SCENE, MAIN + ":1: broken"},
        {MODULE + "function modules:StartModule() require 'KestrinAssets.Lua.gone' end" + SCENE,
         MAIN +
             ":1: module 'KestrinAssets.Lua.gone' not found: no entry 'Lua/gone.lua' in the pack 'KestrinAssets'; no "
             "file 'KestrinAssets/Lua/gone.lua' in the search paths"},
        // A component's callback.
        {"Engine.Schedule(function() Kestrin.GetFileMgr():GetFileDataToString('gone', function() error('broken') end) "
         "end)",
         MAIN + ":1: broken"},
        // Listeners whose lookup raises, a module table's and a component's.
        {"local modules = setmetatable({}, {__index = function() error('broken') end})" + SCENE, MAIN + ":1: broken"},
        {"local raising = setmetatable({}, {__index = function() error('broken') end})\n"
         "Engine.Schedule(function() Kestrin.GetNetComp():RegisterCallback(raising) end)",
         MAIN + ":1: broken"},
    };
    for (const auto& [main, error] : cases)
    {
        Install(main);
        const Outcome outcome = Host("--frames 600 --fast");
        EXPECT_EQ(outcome.status, 0) << main;
        EXPECT_THAT(outcome.err, StartsWith("Script error: " + error + "\nstack traceback:\n")) << main;
        EXPECT_THAT(outcome.err, HasSubstr("Script error: " + error + " (the same error ")) << main;
        // One full report and one line with the count. The frames run unpaced with --fast, so that
        // they end before a second count line would be due.
        EXPECT_EQ(Occurrences(outcome.err, "Script error: "), 2U) << outcome.err;
        // The search minds capitals, so "Script error" does not match: what must be absent is an
        // ERROR from the host's own trace about what is the script's mistake.
        EXPECT_THAT(outcome.err, Not(HasSubstr("ERROR"))) << main;
    }
}

// Runs one script twice: first to the normal end of its frames, then into a native call that
// outlasts the grace, so that the watcher thread ends the host. The counts of repeats must be told
// in both cases.
TEST_F(Programs, ARefusalAtEveryCallIsToldOnceAndItsRepeatsAsACountAlsoWhenTheHostEndsAfterItsGrace)
{
    using std::chrono::seconds;
    const std::string MAIN = "[string \"KestrinAssets/Lua/main.lua\"]";
    const std::string WARNING = "WARNING: LoadImageFromURL - Picture cannot be fetched\n  address: ftp://127.0.0.1, "
                                "file: ";
    // The end of the count line and its detail, to be put behind a number and "times". The address
    // appears without its path and query, which hold a key.
    const std::string REPEATS = " more)\n  address: ftp://127.0.0.1, reason: The address is not http or https\n";
    // Each frame a refused call and an error, until the end: 600 frames, or a native call that outlasts the grace.
    const std::string EVERY_FRAME =
        "local frames = 0\n"
        "Engine.Schedule(function()\n"
        "    frames = frames + 1\n"
        "    Kestrin.GetRscMgr():LoadImageFromURL('ftp://127.0.0.1/a.png?key=secret', 'news', 'a.png', true, print)\n"
        "    if frames == 20 and STUCK then os.execute('echo $PPID >pid.part && mv pid.part pid; sleep 8') end\n"
        "    error('broken')\n"
        "end)";

    Install("STUCK = false\n" + EVERY_FRAME);
    const Outcome ended = Host("--frames 100 --fast");
    EXPECT_EQ(ended.status, 0);
    // print is the callback of the refused call and writes "false", a tab and an empty text, so
    // these lines count the calls. The expected repeats are derived from them and not from the 100
    // frames asked for.
    const std::size_t frames = Occurrences(ended.out, "false\t\n");
    EXPECT_GE(frames, 90u);
    EXPECT_EQ(Occurrences(ended.err, WARNING), 1u) << ended.err;
    // The first refusal is told in full and not counted: 99 calls would give 98 repeats.
    EXPECT_EQ(CountedRepeats(ended.err, "WARNING: LoadImageFromURL - Picture cannot be fetched (the same warning "),
              frames - 1);
    EXPECT_THAT(ended.err, HasSubstr(REPEATS));
    EXPECT_EQ(CountedRepeats(ended.err, "Script error: " + MAIN + ":7: broken (the same error "), frames - 1);
    EXPECT_THAT(ended.err, Not(HasSubstr("secret")));

    Install("STUCK = true\n" + EVERY_FRAME);
    // Runs on another thread, since this one has to wait for the process id and send the signal
    // meanwhile.
    auto run = std::async(std::launch::async, [this] { return Host(); });
    // The script writes another file and renames it to "pid", so once the name is there the number
    // in it is complete.
    ASSERT_TRUE(Tezzo::Testing::WaitUntil([&] { return folder.Has("pid"); }));
    kill(std::stoi(folder.Read("pid")), SIGTERM);
    const Outcome stuck = run.get();
    // The sleep of 8 s outlasts the 5 s of grace and is native code that no hook can interrupt. So
    // the host exits by itself with 128 + 15 = 143.
    EXPECT_EQ(stuck.status, 128 + SIGTERM) << stuck.err;
    // The 20th frame's call is the one that the signal found.
    EXPECT_EQ(Occurrences(stuck.err, WARNING), 1u) << stuck.err;
    EXPECT_THAT(
        stuck.err,
        HasSubstr("WARNING: LoadImageFromURL - Picture cannot be fetched (the same warning 19 times" + REPEATS));
    // Frame 20 has made its refused call but hangs before its error: 20 refusals give 1 + 19,
    // while 19 errors give 1 + 18. The counts come before the host's last line, as EndAfterGrace
    // tells the repeats first.
    EXPECT_THAT(stuck.err, HasSubstr("Script error: " + MAIN +
                                     ":7: broken (the same error 18 times more)\n"
                                     "kestrin-host: the app did not stop within 5 s of the signal"));
}

// Wrong arguments must raise ordinary Lua errors that pcall can catch, with the script's own line
// and the name of the method that was called.
TEST_F(Programs, ACallThatFailsNamesItselfAtTheScriptsLineAndPcallCatchesIt)
{
    const std::string MAIN = "[string \"KestrinAssets/Lua/main.lua\"]";
    // Each row is a script and its whole expected output. `select(2, pcall(f))` drops the false
    // and leaves the message. The object before the colon is not counted: `game:Join('Echo')`
    // lacks argument 2. Ranges are tried from outside: -1234 and 5e9 for 32 bits, 1 where the
    // first argument makes 10 the least, 2.5 for a whole number and 256 for an exit status.
    const std::pair<std::string, std::string> cases[] = {
        {"local db = Kestrin.GetSQLiteComp(); db:OpenDB('scores')\n"
         "db:ExecuteNonQuery{m_dbName = 'scores', m_cmd = 'create table a(x); insert into a values(1)'}\n"
         "print(select(2, pcall(function() db:Execute{m_dbName = 'scores', m_cmd = 'select x from a', m_columnLen = 1,"
         " HandleColumnBegin = function() end, HandleColumn = function() end} end)))\n"
         "Engine.Quit(0)",
         MAIN + ":3: bad argument #1 to 'Execute' (field 'HandleColumnEnd' expected function, got nil)\n"},
        {"Kestrin.GetCore():AddSceneModules(1, {13}, {}); Kestrin.GetCore():ChangeScene(1)\n"
         "Engine.Schedule(function() local game = Kestrin.GetGameComp and Kestrin.GetGameComp(); if not game then "
         "return true end\n"
         "print(select(2, pcall(function() game:Join('Echo') end))); Engine.Quit(0) end)",
         MAIN + ":3: bad argument #2 to 'Join' (table expected, got nil)\n"},
        {"local function try(call) print(select(2, pcall(call))) end\n"
         "try(function() Kestrin.GetSQLiteComp():Execute() end)\n"
         "try(function() Kestrin.GetSQLiteComp():ExecuteNonQuery() end)\n"
         "try(function() Kestrin.GetRscMgr():LoadHttpRequest() end)\n"
         "try(function() Kestrin.GetNetComp():SendCommand() end)\n"
         "Engine.Quit(0)",
         MAIN + ":2: bad argument #1 to 'Execute' (table expected, got nil)\n" + MAIN +
             ":3: bad argument #1 to 'ExecuteNonQuery' (table expected, got nil)\n" + MAIN +
             ":4: bad argument #1 to 'LoadHttpRequest' (table expected, got nil)\n" + MAIN +
             ":5: bad argument #1 to 'SendCommand' (table expected, got nil)\n"},
        {"local function try(call) print(select(2, pcall(call))) end\n"
         "try(function() Kestrin.StringUtils.ConvertThousands(-1234) end)\n"
         "try(function() Kestrin.StringUtils.ConvertThousands(5e9) end)\n"
         "try(function() Kestrin.Tezzo.GenRandomUint(10, 1) end)\n"
         "try(function() Kestrin.Random.Random.Create():NextUint(2.5, 3) end)\n"
         "try(function() Engine.Quit(256) end)\n"
         "Engine.Quit(0)",
         MAIN + ":2: bad argument #1 to 'ConvertThousands' (whole number from 0 to 4294967295 expected, got -1234)\n" +
             MAIN +
             ":3: bad argument #1 to 'ConvertThousands' (whole number from 0 to 4294967295 expected, got "
             "5000000000)\n" +
             MAIN + ":4: bad argument #2 to 'GenRandomUint' (whole number from 10 to 4294967295 expected, got 1)\n" +
             MAIN + ":5: bad argument #1 to 'NextUint' (whole number from 0 to 4294967295 expected, got 2.5)\n" + MAIN +
             ":6: bad argument #1 to 'Quit' (whole number from 0 to 255 expected, got 256)\n"},
    };
    for (const auto& [main, told] : cases)
    {
        Install(main);
        const Outcome outcome = Host("--frames 600 --fast");
        EXPECT_EQ(outcome.status, 0) << main;
        EXPECT_EQ(outcome.out, told);
        // A caught error is the script's own affair, so no trace of it may reach standard error.
        EXPECT_EQ(outcome.err, "") << main;
    }
}

// An error before the first frame is final: the host exits with 1 and a single line, without a
// stack traceback, whether the pack, the main script or a module that it requires is at fault.
TEST_F(Programs, ABootThatCannotGoOnEndsTheHostWithOneLine)
{
    const std::string pack = folder.Path(PACK);
    const std::string DUMPED_MAIN = "root/Assets/KestrinAssets/Lua/main.luac";
    const std::string MAIN = "[string \"KestrinAssets/Lua/main.lua\"]";
    // Each row has a name, a step that prepares the folder and the complaint. The rows build on
    // each other: "dumped main" packs the folder "other" that "no main" has written, so their
    // order matters. A complaint that ends in \n must also end the line.
    const std::tuple<const char*, std::function<void()>, std::string> cases[] = {
        {"syntax", [&] { Install("local x = = 1"); }, MAIN + ":1: unexpected symbol near '='"},
        {"raise", [&] { Install("error('broken')"); }, MAIN + ":1: broken"},
        {"refused field", [&] { Install("Kestrin.GetSQLiteComp():Execute{m_dbName = 'scores'}"); },
         MAIN + ":1: bad argument #1 to 'Execute' (field 'm_cmd' expected string, got nil)"},
        {"missing module", [&] { Install("require 'KestrinAssets.Lua.gone'"); },
         MAIN + ":1: module 'KestrinAssets.Lua.gone' not found: no entry 'Lua/gone.lua' in the pack 'KestrinAssets'; "
                "no file 'KestrinAssets/Lua/gone.lua' in the search paths\n"},
        {"broken module",
         [&] {
             // The module has to be in "source" only while Install packs it. It is removed right
             // after, or the packs of later rows would carry it too.
             folder.Write("source/Lua/broken.lua", "local x = = 1");
             Install("require 'KestrinAssets.Lua.broken'");
             std::filesystem::remove(folder.Path("source/Lua/broken.lua"));
         },
         MAIN + ":1: error loading module 'KestrinAssets.Lua.broken' from the pack 'KestrinAssets': "
                "[string \"KestrinAssets/Lua/broken.lua\"]:1: unexpected symbol near '='\n"},
        {"no pack", [&] { std::filesystem::remove(pack); }, pack + ": no such pack"},
        {"cut pack",
         [&] {
             Install("print('hello')");
             // Keeps the first half only. What a zip reader needs to find the entries stands at
             // the end of the file, so the pack cannot be opened.
             std::filesystem::resize_file(pack, std::filesystem::file_size(pack) / 2);
         },
         pack + ": no pack that this build can open"},
        {"no main",
         [&] {
             // Makes a sound pack that lacks Lua/main.lua, so the complaint is about the entry and
             // not about the pack.
             folder.Write("other/Lua/other.lua", "return true");
             ASSERT_EQ(Execute("kestrin-pack other/ " + std::string(PACK)).status, 0);
         },
         "KestrinAssets/Lua/main.lua: not in the pack, and no such file"},
        {"dumped main",
         [&] {
             // Lets the host itself dump a function, so that the chunk is in the very format that
             // its Lua machine would understand. The relative name puts the file into the test's
             // folder, where the programs run.
             Install("local file = io.open('dumped', 'wb')\n"
                     "file:write(string.dump(function() print('ran') end)); file:close()\n"
                     "Engine.Quit(0)");
             ASSERT_EQ(Host().status, 0);
             folder.Write(DUMPED_MAIN, folder.Read("dumped"));
             // Replaces the pack with one that has no main script, so that the host goes on to
             // look for a file below the root and meets the dumped one.
             ASSERT_EQ(Execute("kestrin-pack other/ " + std::string(PACK)).status, 0);
         },
         folder.Path(DUMPED_MAIN) + ": binary chunk refused, scripts load as text only"},
    };
    for (const auto& [name, make, complaint] : cases)
    {
        make();
        const Outcome outcome = Host("--frames 1000 --fast");
        EXPECT_EQ(outcome.status, 1) << name;
        // The expression must match the whole text, so a second line fails the test.
        EXPECT_THAT(outcome.err, MatchesRegex("kestrin-host: [^\n]*\n")) << name;
        EXPECT_THAT(outcome.err, HasSubstr("kestrin-host: " + complaint)) << name;
        // Nothing of the script may have run: neither "hello" from the cut pack nor "ran" from the
        // dumped function.
        EXPECT_EQ(outcome.out, "") << name;
    }
}

// Scripts that leave the app waiting, or lack a callback that it will need, get a warning that
// names the cause rather than a silent standstill.
TEST_F(Programs, AWaitThatAScriptCausesIsNamedOnce)
{
    // The module table of the README, whose IsReadyToStop answers nil.
    const std::string DO_NOTHING =
        "local modules = setmetatable({}, {__index = function() return function() end end})\n"
        "Kestrin.GetModuleMgr():RegisterCallback(modules)\n";
    // Each row is a script, the headline of its warning and the detail line that must follow
    // somewhere after it.
    const std::tuple<std::string, const char*, const char*> cases[] = {
        {DO_NOTHING + "function modules:EnterModule(id) Kestrin.GetCore():ChangeScene(2) end\n"
                      "Kestrin.GetCore():AddSceneModules(1, {}, {1}); Kestrin.GetCore():ChangeScene(1)",
         "WARNING: Process - IsReadyToStop must answer {isReady, othersMayGoOn}", "  module: 1, answer: nil"},
        {LOG_IN + std::string("callbacks.OnAppleAutoLogin = nil; net:RegisterCallback(callbacks)"),
         "WARNING: RegisterCallback - Callback table lacks a function", "  function: OnAppleAutoLogin"},
        {"local patches = Kestrin.GetPatchMgr(); patches:RegisterSceneRequireData(1, 'Set', false)\n"
         "for _ = 1, 2 do patches:CheckAssetsVersion(1, {OnCheckingAssetsVersionResult = print}, '') end",
         "WARNING: CheckAssetsVersion - Callback table lacks a function", "  function: OnProgress"},
        {DO_NOTHING + "Kestrin.GetCore():AddSceneModules(1, {14}, {}); Kestrin.GetCore():ChangeScene(1)",
         "WARNING: IsReadyToStart - Component waits for a session", "  compId: 14"},
        {DO_NOTHING + "Kestrin.GetCore():AddSceneModules(1, {15}, {}); Kestrin.GetCore():ChangeScene(1)",
         "WARNING: IsReadyToStart - Component waits for a session", "  compId: 15"},
        {DO_NOTHING + "function modules:StartModule() error('broken') end\n"
                      "Kestrin.GetCore():AddSceneModules(1, {}, {7}); Kestrin.GetCore():ChangeScene(1)",
         "WARNING: Process - Step keeps failing", "  module: 7, step: StartModule"},
    };
    for (const auto& [main, headline, detail] : cases)
    {
        Install(main);
        const Outcome outcome = Host("--frames 300 --fast");
        EXPECT_EQ(outcome.status, 0) << headline;
        const std::size_t first = outcome.err.find(headline);
        // Has to stop the test when nothing is found, as substr would throw for npos further down.
        ASSERT_NE(first, std::string::npos) << headline << '\n' << outcome.err;
        // Its repeats, if any, are a count.
        EXPECT_EQ(Occurrences(outcome.err, headline), 1 + Occurrences(outcome.err, "(the same warning ")) << headline;
        // With the line breaks around it, the detail must be a whole line: "module: 1" would not
        // pass for "module: 12".
        EXPECT_THAT(outcome.err.substr(first), HasSubstr(std::string("\n") + detail + '\n')) << headline;

        // The same pack runs again with each of the two options that silence warnings, and the
        // headline must then be absent.
        for (const std::string silence : {"--trace none", "--quiet"})
            EXPECT_THAT(Host("--frames 300 --fast " + silence).err, Not(HasSubstr(headline))) << silence;
    }
}

// The failure must be explained to the script and in the trace, with the address cut down to what
// may be shown.
TEST_F(Programs, AGuestLogInThatCannotReachItsServiceNamesTheSettingOrTheAddress)
{
    const std::string SETTINGS = "root/Assets/KestrinAssets/Resource/Settings/AppSetting.xml";
    // The later definition replaces the handler of LOG_IN in the same table, so the text is
    // printed before the script quits with 1.
    Install(LOG_IN + std::string("function callbacks:OnConnectFailed(text) print(text); Engine.Quit(1) end\n"
                                 "net:StartGuestLogin(false)"));
    // Nothing listens on port 1. The script is told the step and the address, the trace the outcome too.
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"", "  tag: GuestDeviceUrl, environment: none found, file: KestrinAssets/Resource/Settings/AppSetting.xml",
         "The guest log-in's GuestDeviceUrl request cannot be sent: the setting holds no web address\n"},
        // What stands before an "@" is a user's name and password.
        {"http://127.0.0.1:@WEB_PORT@/guest/device", "  setting: GuestDeviceUrl, address: http://, status: 0",
         "The guest log-in's GuestDeviceUrl request could not reach http://: "},
        {"http://127.0.0.1:1/guest/device?id=secret",
         "  setting: GuestDeviceUrl, address: http://127.0.0.1:1, status: 0",
         "The guest log-in's GuestDeviceUrl request could not reach http://127.0.0.1:1: "},
    };
    for (const auto& [url, detail, told] : cases)
    {
        // The first row has to run before any settings file exists, as it expects "environment:
        // none found". The others write the file, which stays.
        if (!url.empty())
            folder.Write(SETTINGS, "<S><production><GuestDeviceUrl>" + url + "</GuestDeviceUrl></production></S>");
        // The frames are only an upper limit, so that a log-in which never answers ends the run as
        // well; status 1 then shows that the failure handler was what ended it.
        const Outcome outcome = Host("--fast --frames 100000");
        EXPECT_EQ(outcome.status, 1) << url;
        EXPECT_THAT(outcome.err, HasSubstr("\n" + detail)) << url;
        EXPECT_THAT(outcome.out, StartsWith(told)) << url;
        // Looks at both streams, so that neither the script nor the trace shows the address's path
        // or what follows it.
        EXPECT_THAT(outcome.err + outcome.out, Not(HasSubstr("/guest/device"))) << url;
    }
}

// Runs the Lua example out of README.md itself, so that a change which breaks the documented code
// fails here.
TEST_F(Programs, TheReadmesMinimalAppRunsAndGrowsBySecondScene)
{
    std::ifstream readme(SCRIPT_FOLDER "../README.md");
    const std::string text{std::istreambuf_iterator<char>(readme), {}};
    // The 7 is the length of the opening fence: three backticks, "lua" and the line break.
    const std::size_t begin = text.find("```lua\n") + 7;
    // Takes the code up to its closing "return true", which Install adds again. Left in, it would
    // stand before the code that is appended below, and Lua allows a return only at the end of a
    // block.
    const std::string main = text.substr(begin, text.find("return true\n```", begin) - begin);

    Install(main);
    EXPECT_EQ(Host("--fast --frames 600").out, "Hello, world\n");

    // A change asked for inside EnterModule waits for the one under way, and comes without its bundle.
    Install(main + R"(
        Kestrin.GetCore():AddSceneModules(2, {}, { 2 })
        function modules:EnterModule(id, bundle)
            if id == MODULE then
                print("Hello, " .. bundle.name)
                Kestrin.GetCore():ChangeScene(2)
            else
                print("Hello again")
                Engine.Quit(0)
            end
        end)");
    // The frames are a limit; the second scene's module quits by itself. Each greeting appears
    // once, which shows that the change of scene happened once and after the first module had been
    // entered.
    const Outcome outcome = Host("--fast --frames 600");
    EXPECT_EQ(outcome.out, "Hello, world\nHello again\n");
    EXPECT_EQ(outcome.err, "");
}

// A stop signal during a script is a normal end: the app closes, with status 0 and no word on
// standard error.
TEST_F(Programs, SignalEndsTheRunInOrderAndQuietly)
{
    // Each waits where the signal finds it, until it is interrupted: the wait has no end of its own, so that the app
    // stops in time only by the interruption, on a busy machine as on an idle one. It calls the C library, where the
    // thread sanitizer delivers signals too.
    const std::string WAIT = "jit.off(); while os.time() > 0 do end";
    // Where the script is when the signal comes: in the main script, in a scheduled function or in
    // a module's step. "%s" is replaced by the code that sends the signal and then waits.
    const std::string places[] = {
        "%s",
        "Engine.Schedule(function() %s end)",
        "local modules = setmetatable({}, {__index = function() return function() end end})\n"
        "function modules:EnterModule() %s end\n"
        "Kestrin.GetModuleMgr():RegisterCallback(modules)\n"
        "Kestrin.GetCore():AddSceneModules(1, {}, {7}); Kestrin.GetCore():ChangeScene(1)",
    };
    for (const std::string signal : {"INT", "TERM"})
        for (const std::string& place : places)
        {
            // The shell's parent is the host, so the script signals its own process; close() waits
            // until that has been done. The compiler is switched off first, as compiled code calls
            // no hooks and the loop could then not be interrupted.
            const std::string stop = "io.popen('kill -" + signal + " $PPID'):close(); " + WAIT;
            // A witness that the Lua state is closed: its finalizer prints when the state goes. It
            // is a global, so it is not collected before, and a proxy, as this Lua runs no
            // finalizers for plain tables.
            Install("witness = newproxy(true); getmetatable(witness).__gc = function() print('closed') end\n" +
                    Tezzo::Sprintf(place.c_str(), stop));

            const Outcome outcome = Host();
            EXPECT_EQ(outcome.status, 0) << signal << place;
            EXPECT_EQ(outcome.out, "closed\n") << signal << place;
            // The error raised by the interruption passes through the usual error handling, and
            // must be recognised there and kept out of the trace.
            EXPECT_EQ(outcome.err, "") << signal << place;
        }
}

// Measures how long the host lives after a signal: scripts that can be interrupted end early, one
// that hangs while the state closes is ended by the grace, and a second signal ends it at once.
TEST_F(Programs, AStopSignalEndsTheHostWithinSecondsWhateverTheScriptDoes)
{
    using std::chrono::seconds;
    // The grace that --help gives, after which a script that does not give way is ended.
    constexpr seconds GRACE(5);
    // Tells the test that the script has got this far. The rename makes "pid" appear only with the
    // number already in it.
    const std::string READY = "os.execute('echo $PPID >pid.part && mv pid.part pid')\n";
    const std::string WITNESS = "witness = newproxy(true)\n"
                                "getmetatable(witness).__gc = function() print('closed') end\n";
    // Closing the state runs it after the frames, when nothing interrupts scripts any more.
    const std::string STUCK =
        "witness = newproxy(true)\n"
        "getmetatable(witness).__gc = function() os.execute('touch stuck') while true do end end\n";
    // A wait that never ends. It calls the C library, where the thread sanitizer delivers signals too.
    const std::string ENDLESS = "jit.off(); while os.time() > 0 do end";
    // Interrupted in a frame, in a part that it can interrupt, before the end is stuck.
    const std::string STUCK_AFTER_A_FRAME =
        STUCK + "Engine.Schedule(function() os.execute('echo $PPID >pid.part && mv pid.part pid'); " + ENDLESS +
        " end)";
    // Rows that do not end in \n use this as part of a regular expression, so it must hold no
    // character that is special there. The row with a place in brackets ends in \n and is compared
    // letter by letter.
    const std::string NOT_STOPPED = "kestrin-host: the app did not stop within 5 s of the signal";
    // The rows give the first signal, a second one sent once the app is stuck in its end, the time it took, and what
    // the host says of it.
    const std::tuple<const char*, std::string, int, int, int, const char*, seconds, seconds, std::string> cases[] = {
        {"in a frame", WITNESS + "Engine.Schedule(function() " + READY + ENDLESS + " end)", SIGINT, 0, 0, "closed\n",
         seconds(0), GRACE, ""},
        {"at start", WITNESS + READY + ENDLESS, SIGTERM, 0, 0, "closed\n", seconds(0), GRACE, ""},
        {"stuck", STUCK + READY, SIGTERM, 0, 128 + SIGTERM, "", GRACE, GRACE + seconds(5), NOT_STOPPED},
        {"stuck after a frame", STUCK_AFTER_A_FRAME, SIGINT, 0, 128 + SIGINT, "", GRACE, GRACE + seconds(5),
         NOT_STOPPED + "; the signal found its script at [string \"KestrinAssets/Lua/main.lua\"]:3\n"},
        {"second signal", STUCK + READY, SIGTERM, SIGINT, -SIGINT, "", seconds(0), GRACE, ""},
    };
    for (const auto& [name, main, first, second, status, out, least, most, told] : cases)
    {
        // Files of the row before would end the waits at once: the signal would go to a process
        // that is gone, or the second one too early.
        for (const char* file : {"pid", "stuck"})
            std::filesystem::remove(folder.Path(file));
        Install(main);
        auto run = std::async(std::launch::async, [this] { return Host(); });
        ASSERT_TRUE(Tezzo::Testing::WaitUntil([&] { return folder.Has("pid"); })) << name;

        const pid_t pid = std::stoi(folder.Read("pid"));
        // Taken before the first signal, so the measured time covers the whole grace and cannot
        // come out shorter than it.
        const auto sent = std::chrono::steady_clock::now();
        kill(pid, first);
        if (second)
        {
            // "stuck" is touched by the finalizer, so by now the app is closing its state and
            // scripts are no longer interrupted. A second signal sent earlier would not test that.
            ASSERT_TRUE(Tezzo::Testing::WaitUntil([&] { return folder.Has("stuck"); })) << name;
            kill(pid, second);
        }
        const Outcome outcome = run.get();
        const auto took = std::chrono::steady_clock::now() - sent;
        // The sign tells who ended the process: -2 for the second SIGINT, which the host lets
        // strike with its default action, but 128 + 2 = 130 when the grace ran out after a first
        // one.
        EXPECT_EQ(outcome.status, status) << name << '\n' << outcome.err;
        EXPECT_EQ(outcome.out, out) << name;
        // Where the signal found the script is told only when it found one; the main script may just be ending.
        if (told.ends_with('\n'))
            EXPECT_EQ(outcome.err, told) << name;
        else
            EXPECT_THAT(outcome.err, MatchesRegex(told.empty() ? "" : told + "(; [^\n]*)?\n")) << name;
        // A stuck app must be given the full 5 s and not be cut off early.
        EXPECT_GE(took, least) << name;
        // For scripts that give way the limit is the grace itself, which proves that the
        // interruption ended them and not the watcher. Stuck ones get 5 + 5 = 10 s, to leave room
        // on a busy machine.
        EXPECT_LT(took, most) << name;
    }
}

// The server neither answers the app's farewells nor closes the connection, so the app has to send
// them and end without waiting for either.
TEST_F(Programs, TheAppsEndLeavesItsGameAndEndsItsSessionInTimeThoughTheBaseNeverCloses)
{
    constexpr std::uint8_t LEAVE_GAME = 19;
    constexpr std::uint8_t LOG_OUT = 21;
    Sandbox::Platform platform;
    platform.Add<Sandbox::Lobby>();
    platform.AddAccount("alice", "secret");
    Sandbox::FrameServer& base = platform.BaseServer();
    base.NeverClose();
    // Both commands are received and recorded but get no reply.
    base.On(LEAVE_GAME, Sandbox::StaySilent());
    base.On(LOG_OUT, Sandbox::StaySilent());
    folder.Write("root/Assets/KestrinAssets/Resource/Settings/AppSetting.xml",
                 "<S><production><loginIP>127.0.0.1</loginIP><loginPort>" +
                     std::to_string(platform.FirstStageServer().GetPort()) +
                     "</loginPort><initGameName>Lobby</initGameName><gameKind>300</gameKind></production></S>");
    // The script logs in, joins a game and then does what replaces the mark END. Its OnConnected
    // takes the place of the one in LOG_IN, which would quit as soon as the log-in succeeds.
    const std::string play = LOG_IN + std::string(R"(
        Kestrin.GetCore():AddSceneModules(1, {13}, {})
        Kestrin.GetCore():ChangeScene(1)
        function callbacks:OnConnected()
            local game = Kestrin.GetGameComp()
            game:RegisterCallback {OnJoined = function() print('joined'); END end}
            game:Join('Echo', {m_contry = 1, m_phase = 2, m_number = 3})
        end
        net:StartLoginByAccount('alice', 'secret', '0'))");
    for (const std::string end : {"Engine.Quit(0)", "io.popen('kill -INT $PPID'):close()"})
    {
        // The server lives through both rounds, so without this the second would also count the
        // frames of the first.
        base.ClearFrames();
        std::string main = play;
        // Replaces the first END in capitals. LOG_IN comes before the mark and must not contain
        // those letters in capitals.
        main.replace(main.find("END"), 3, end);
        Install(main);
        const auto start = std::chrono::steady_clock::now();
        // The verbose trace gives the checks for absent messages below something to bite on.
        const Outcome outcome = Host("--trace verbose --frames 6000");
        const auto took = std::chrono::steady_clock::now() - start;

        EXPECT_EQ(outcome.status, 0) << end << '\n' << outcome.err;
        EXPECT_EQ(outcome.out, "joined\n") << end;
        // One frame of each kind: the app has taken its leave once, neither left it out nor sent
        // it again for want of an answer.
        EXPECT_EQ(base.GetFrames(LEAVE_GAME).size(), 1u) << end;
        EXPECT_EQ(base.GetFrames(LOG_OUT).size(), 1u) << end;
        EXPECT_THAT(outcome.err, AllOf(Not(HasSubstr("Destroy a thread")), Not(HasSubstr("WaitToStop")),
                                       Not(HasSubstr("did not stop"))))
            << end;
        EXPECT_LT(took, std::chrono::seconds(8)) << end;
    }
}

// The same script runs without and with --java; only the second may give the language that the
// Java side reports.
TEST_F(Programs, TheJavaSideAnswersOnlyWhenItIsAskedFor)
{
    Install("print(Engine.GetCurrentLanguage()); io.popen('kill -TERM $PPID'):close()");
    // The programs inherit the environment of this process, and a Java machine reads this variable
    // when it starts. It sets the language's property and turns on extra checks of JNI calls.
    setenv("JAVA_TOOL_OPTIONS", "-Xcheck:jni -Dkestrin.getCurrentLanguage=zh-Hant", 1);
    const Outcome without = Host();
    const Outcome with = Host("--java");
    // Later tests in this process would otherwise hand the options on to their programs as well.
    unsetenv("JAVA_TOOL_OPTIONS");

    EXPECT_EQ(without.out, "0\n");
    EXPECT_EQ(with.out, "2\n");
    // Standard error is shown but not compared, since a Java machine announces there the options
    // that it has picked up. The run ends by SIGTERM, so 0 also shows an orderly stop with the
    // machine loaded.
    EXPECT_EQ(with.status, 0) << with.err;
}

// Follows the sandbox's own printed values and help text to configure an app, so that what a
// newcomer reads there is shown to work.
TEST_F(Programs, TheSandboxsSampleAccountLogsIn)
{
    // The exec keeps the shell's process id, so the number echoed first is the one of the sandbox,
    // to be ended by it later.
    FILE* sandbox = popen("echo pid=$$; exec '" PROGRAM_FOLDER "kestrin-sandbox'", "r");
    ASSERT_NE(sandbox, nullptr);
    std::map<std::string, std::string> printed;
    // Reads NAME=value lines until "ready", or until the output ends if the sandbox fails to
    // start. A line is cut at its first "=", so a value may hold more of them; lines without one
    // are passed over.
    for (char line[256]; std::fgets(line, sizeof line, sandbox) && std::string_view(line) != "ready\n";)
        if (const char* equals = std::strchr(line, '='))
            printed[std::string(line, static_cast<std::size_t>(equals - line))] =
                std::string(equals + 1, std::strcspn(equals + 1, "\n"));

    // The settings as its help gives them, with the port that it printed.
    const std::string help = Execute("kestrin-sandbox --help").out;
    std::string settings;
    for (const std::string tag : {"loginIP", "loginPort", "initGameName", "gameKind"})
    {
        // The space behind the tag keeps it from matching a longer name that begins alike.
        const std::size_t line = help.find("\n  " + tag + ' ');
        ASSERT_NE(line, std::string::npos) << tag << '\n' << help;
        // The 3 stands for the line break and the two spaces before the tag, so the search starts
        // right behind its name.
        const std::size_t start = help.find_first_not_of(' ', line + 3 + tag.size());
        // The value ends at the first space or line break: from "300 (any number from -32768 to
        // 65535)" it takes "300".
        const std::string value = help.substr(start, help.find_first_of(" \n", start) - start);
        // The help can only name the port by a placeholder, as it differs from run to run; the
        // number comes from what this sandbox has printed.
        settings += "<" + tag + ">" + (value == "LOGIN_PORT" ? printed["LOGIN_PORT"] : value) + "</" + tag + ">";
    }
    EXPECT_THAT(help, HasSubstr("The ports are new on each run. run.sh"));
    // The range that the client takes.
    EXPECT_THAT(help, HasSubstr("  gameKind                  300 (any number from -32768 to 65535)\n"));
    folder.Write("root/Assets/KestrinAssets/Resource/Settings/AppSetting.xml",
                 "<S><production>" + settings + "</production></S>");
    Install(LOG_IN + ("net:StartLoginByAccount('" + printed["ACCOUNT"] + "', '" + printed["PASSWORD"] + "', '0')"));
    const Outcome outcome = Host("--frames 3000");

    // Has to come before pclose, which waits for the sandbox to end; the sandbox would go on
    // serving.
    kill(std::stoi(printed["pid"]), SIGTERM);
    pclose(sandbox);
    EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    // This is the proof of the log-in. A run whose frames are used up ends with status 0 as well,
    // but prints no account.
    EXPECT_EQ(outcome.out, printed["ACCOUNT"] + '\n');
}

// One row for each kind of mistake in settings, modules, scenes or packs. Each must give exactly
// one warning, which names the thing to change and shows nothing of the program's inside.
TEST_F(Programs, AScriptAuthorsMistakeIsNamedOnceInTheirWords)
{
    const std::string SETTINGS = "root/Assets/KestrinAssets/Resource/Settings/";
    const std::string SETTING_FILE = "KestrinAssets/Resource/Settings/AppSetting.xml";
    // Wraps the values in the production element, the environment that applies when no
    // AppEnvironment.xml names another.
    const auto settings = [](const std::string& values) { return "<S><production>" + values + "</production></S>"; };
    // Nothing listens on port 1.
    const std::string LOGIN_SETTINGS = "<loginIP>127.0.0.1</loginIP><loginPort>1</loginPort><initGameName>Lobby</"
                                       "initGameName><gameKind>300</gameKind>";
    const std::string LOG_IN_AS_SAMPLE_CALL = "net:StartLoginByAccount('sample', 'pass', '0')";
    // Goes behind LOG_IN, whose handler it replaces, so that the script prints the reason it was
    // given.
    const std::string SAY_WHY = "function callbacks:OnConnectFailed(text) print(text); Engine.Quit(1) end\n";
    // A plain table without a metatable, so a method that is missing is really nil. The tables of
    // other tests answer any name with a function and would hide a misspelling.
    const std::string MODULES = "local modules = {}\n"
                                "for _, name in ipairs{'StartModule', 'EnterModule', 'StopModule'} do\n"
                                "    modules[name] = function() end\n"
                                "end\n"
                                "function modules:IsReadyToStop() return {true} end\n";
    const std::string SCENE = "Kestrin.GetCore():AddSceneModules(1, {}, {7}); Kestrin.GetCore():ChangeScene(1)\n";
    // Asks twice for the same tag: the script gets two empty lines, but the warning must come
    // once.
    const std::string READ_GOLD_STORE = "print(Kestrin.GetEnvironment():GetSetting():GetTagData('goldStore'))\n"
                                        "print(Kestrin.GetEnvironment():GetSetting():GetTagData('goldStore'))\n"
                                        "Engine.Quit(0)";
    const struct
    {
        // Names the row in the messages of failed checks and has no part in the run.
        const char* mistake;
        std::string setting;     ///< AppSetting.xml; none when empty.
        std::string environment; ///< AppEnvironment.xml; none when empty.
        std::string main;
        std::string headline;
        std::string detail;
        std::string printed; ///< What the script is told, on the standard output.
        // Rows that give nothing here get 600 unpaced frames; a row that depends on real time
        // passes options of its own.
        std::string options = "--frames 600 --fast";
    } cases[] = {
        {"no gameKind",
         settings("<loginIP>127.0.0.1</loginIP><loginPort>1</loginPort><initGameName>Lobby</initGameName>"), "",
         LOG_IN + SAY_WHY + "net:StartLoginByAccount('sample', 'pass', '0')",
         "WARNING: ReadSetting - Setting is not configured",
         "  tag: gameKind, environment: production, file: " + SETTING_FILE,
         "Setting gameKind is not configured for the environment production in " + SETTING_FILE + "\n"},
        {"no loginPort",
         settings("<loginIP>127.0.0.1</loginIP><initGameName>Lobby</initGameName><gameKind>300</gameKind>"), "",
         LOG_IN + SAY_WHY + "net:StartLoginByAccount('sample', 'pass', '0')",
         "WARNING: ReadSetting - Setting is not configured",
         "  tag: loginPort, environment: production, file: " + SETTING_FILE,
         "Setting loginPort is not configured for the environment production in " + SETTING_FILE + "\n"},
        {"a port out of range",
         settings("<loginIP>127.0.0.1</loginIP><loginPort>70000</loginPort><initGameName>Lobby</initGameName>"
                  "<gameKind>300</gameKind>"),
         "", LOG_IN + SAY_WHY + "net:StartLoginByAccount('sample', 'pass', '0')",
         "WARNING: ReadSetting - Setting has a value that cannot be used",
         "  tag: loginPort, value: 70000, expected: a decimal number from 0 to 65535, file: " + SETTING_FILE,
         "Setting loginPort is not a decimal number from 0 to 65535: \"70000\"\n"},
        {"a first stage that nobody answers", settings(LOGIN_SETTINGS), "", LOG_IN + SAY_WHY + LOG_IN_AS_SAMPLE_CALL,
         "WARNING: PollFirstStage - Connect to the first-stage log-in server failed", "  ip: 127.0.0.1:1",
         "STATE_ACCOUNT_LOGIN_L1 IsConnectFailed: Connect to the first-stage log-in server failed (127.0.0.1:1)\n"},
        {"a tag that only scripts read", settings(""), "", READ_GOLD_STORE,
         "WARNING: ReadSetting - Setting is not configured",
         "  tag: goldStore, environment: production, file: " + SETTING_FILE, "\n\n"},
        {"no settings file", "", "", READ_GOLD_STORE, "WARNING: ReadSetting - Setting is not configured",
         "  tag: goldStore, environment: none found, file: " + SETTING_FILE + "\n  The file is missing or empty.",
         "\n\n"},
        {"an environment's name in capitals", "<S><testing/></S>", "<App><Environment>Testing</Environment></App>",
         "Engine.Quit(0)", "WARNING: ReloadEnvironment - Environment file names none of the six environments",
         "  environment: \"Testing\", file: KestrinAssets/Resource/Settings/AppEnvironment.xml", ""},
        {"no environment element", settings(""), "<App/>", "Engine.Quit(0)",
         "WARNING: ReloadEnvironment - Environment file names no environment; production is taken",
         "  file: KestrinAssets/Resource/Settings/AppEnvironment.xml, expected: "
         "<App><Environment>production</Environment></App>",
         ""},
        {"a misspelt module method", "", "",
         MODULES +
             "modules.EnterModlue, modules.EnterModule = modules.EnterModule, nil\n"
             "Kestrin.GetModuleMgr():RegisterCallback(modules)\n" +
             SCENE,
         "WARNING: Process - Module table lacks the method; the step is passed over",
         "  module: 7, method: EnterModule", ""},
        {"no module table", "", "", SCENE, "WARNING: AddModule - No module table is registered, so no module starts",
         "  module: 7", ""},
        // Paced, so that the frames last past the time that the app is given.
        {"no scene", "", "", "print('hello')",
         "WARNING: ChangeScene - No scene has been set up 5 s after the main script ran, so no module runs",
         "  A script sets one up with Kestrin.GetCore():AddSceneModules(1, {}, {1}) and "
         "Kestrin.GetCore():ChangeScene(1).",
         "hello\n", "--frames 400"},
        {"a pack that is not there", "", "", "print(Kestrin.GetFilePackMgr():LoadPack('Levels')); Engine.Quit(0)",
         "WARNING: LoadPack - Pack cannot be loaded",
         "  pack: Levels, file: Levels/Lua.fpa, reason: no such file in the hot-update folder or the installed assets",
         "false\n"},
        {"a pack that is damaged", "", "", "print(Kestrin.GetFilePackMgr():LoadPack('Damaged')); Engine.Quit(0)",
         "WARNING: LoadPack - Pack cannot be loaded",
         "  pack: Damaged, file: Damaged/Lua.fpa, reason: not a pack that this build can open; it may be cut short, "
         "or made with another key",
         "false\n"},
    };
    // Only the row that loads it sees it.
    folder.Write("root/Assets/Damaged/Lua.fpa", "not an archive");
    for (const auto& row : cases)
    {
        // Each row sets up both files anew: an empty text removes the file, so that no row sees
        // the settings of the one before. Removing a file that is not there is no error.
        for (const auto& [file, text] :
             {std::pair{"AppSetting.xml", row.setting}, {"AppEnvironment.xml", row.environment}})
        {
            if (text.empty())
                std::filesystem::remove(folder.Path(SETTINGS + file));
            else
                folder.Write(SETTINGS + file, text);
        }
        Install(row.main);

        const Outcome outcome = Host(row.options);
        const std::size_t first = outcome.err.find(row.headline);
        ASSERT_NE(first, std::string::npos) << row.mistake << '\n' << outcome.err;
        // Counts warnings of any kind, so a second, different one or a line of repeats fails the
        // row as well.
        EXPECT_EQ(Occurrences(outcome.err, "WARNING: "), 1u) << row.mistake << '\n' << outcome.err;
        // The detail must follow its headline directly, with nothing between the two lines.
        EXPECT_THAT(outcome.err.substr(first), StartsWith(row.headline + '\n' + row.detail + '\n')) << row.mistake;
        // Words that would speak to the program's developers: failed internal checks and the names
        // of source files.
        for (const char* internal : {"ERROR", "FAIL", "Script error", ".cpp", ".h,"})
            EXPECT_THAT(outcome.err, Not(HasSubstr(internal))) << row.mistake;
        // An empty text means that the output is not checked, not that it must be empty.
        if (!row.printed.empty())
        {
            EXPECT_EQ(outcome.out, row.printed) << row.mistake;
        }
    }
}

// Wrong command lines and unusable input give one line that begins with the program's name, never
// a longer report.
TEST_F(Programs, MistakesGetOneLineAndTheirStatus)
{
    folder.Write("source/a.lua", "return 1");
    // These four bytes are enough for kestrin-pack to take the file for a binary chunk and refuse
    // it.
    folder.Write("dumped/Lua/a.luac", "\x1BLJ\x02");
    // Status 2 stands for options that cannot be used, 1 for work that failed after they were
    // accepted. So a source folder that does not exist gives 2, while "data", which exists but is
    // empty, gives 1. In "kestrin-pack source data" the output's name belongs to a folder, so the
    // writing fails.
    const std::tuple<const char*, int, const char*> cases[] = {
        {"kestrin-host --writable data", 2, "--root"},
        {"kestrin-host --root nowhere --writable data", 2, "nowhere"},
        {"kestrin-host --root . --writable nowhere", 2, "nowhere"},
        // Not even the superuser can make a file there.
        {"kestrin-host --root . --writable /proc", 2, "/proc cannot be written: "},
        {"kestrin-host --root . --writable data --frames -1", 2, "--frames"},
        {"kestrin-host --root . --writable data --trace loud", 2, "loud"},
        {"kestrin-host --root . --writable data --slow", 2, "--slow"},
        {"kestrin-host --bogus", 2, "not expected: --bogus"},
        {"kestrin-sandbox --bogus", 2, "not expected: --bogus"},
        {"kestrin-sandbox --assets nowhere", 2, "nowhere"},
        {"kestrin-pack nowhere a.fpa", 2, "nowhere"},
        {"kestrin-pack data a.fpa", 1, "no files"},
        {"kestrin-pack source data", 1, "cannot write data"},
        {"kestrin-pack dumped a.fpa", 1, "dumped/Lua/a.luac: binary chunk refused"},
    };
    for (const auto& [command, status, complaint] : cases)
    {
        const Outcome outcome = Execute(command);
        EXPECT_EQ(outcome.status, status) << command;
        // The pattern has to match all of standard error, so exactly one line is allowed, and the
        // complaint must be in it.
        EXPECT_THAT(outcome.err, AllOf(MatchesRegex("kestrin-(host|pack|sandbox): [^\n]*\n"), HasSubstr(complaint)))
            << command;
    }
    // Help that was asked for is no mistake: it goes to standard output, and the process ends with
    // 0.
    EXPECT_THAT(Execute("kestrin-host --help").out, AllOf(StartsWith("Runs"), HasSubstr("[default: warning]")));
    EXPECT_EQ(Execute("kestrin-pack --help").status, 0);
}

} // namespace
