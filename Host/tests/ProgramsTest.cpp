#include <Sandbox/AssetService.h>
#include <Tezzo/Testing/TempFolder.h>

#include <gmock/gmock.h>

#include <csignal>

#include <sys/wait.h>

namespace
{

using testing::AllOf;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;
using testing::StartsWith;

constexpr char PACK[] = "root/Assets/KestrinAssets/Lua.fpa";

struct Outcome
{
    int status;
    std::string out;
    std::string err;
};

struct Programs : testing::Test
{
    Programs() { std::filesystem::create_directory(folder.Path("data")); }

    /// Runs a command line in the folder. The program takes the shell's place, so it is the parent of what it starts.
    Outcome Execute(const std::string& command) const
    {
        const int result =
            std::system(("cd '" + folder.Path() + "' && exec '" PROGRAM_FOLDER "'" + command + " >out 2>err").c_str());
        return {WIFEXITED(result) ? WEXITSTATUS(result) : -WTERMSIG(result), folder.Read("out"), folder.Read("err")};
    }

    void Install(const std::string& main, const std::string& options = {}) const
    {
        folder.Write("source/Lua/main.lua", main + "\nreturn true");
        ASSERT_EQ(Execute("kestrin-pack " + options + " source/ " + PACK).status, 0);
    }

    Outcome Host(const std::string& options = {}) const
    {
        return Execute("kestrin-host --root root --writable data " + options);
    }

    const Tezzo::Testing::TempFolder folder;
};

TEST_F(Programs, PackedScriptsRunAndChooseTheExitStatus)
{
    folder.Write("source/Lua/words/greeting.lua", "return 'hello'");
    for (const std::string options : {"", "--plain"})
    {
        Install("print((require 'KestrinAssets.Lua.words.greeting')); Engine.Quit(7)", options);
        EXPECT_EQ(folder.Read(PACK).find("Lua/main.lua") != std::string::npos, options == "--plain");

        const Outcome outcome = Host();
        EXPECT_EQ(outcome.status, 7);
        EXPECT_EQ(outcome.out, "hello\n");
        EXPECT_EQ(outcome.err, "");
    }
}

TEST_F(Programs, KilledUpdateLeavesWholeFilesAndALaterRunCompletesIt)
{
    constexpr int FILE_COUNT = 30;
    const std::string OLD(100'000, 'o');
    const std::string NEW(100'000, 'n');
    const std::string LIVE = "data/HotUpdateAssets/Set/";
    for (int number = 0; number < FILE_COUNT; ++number)
    {
        folder.Write(LIVE + std::to_string(number), OLD);
        folder.Write("content/0/Set/" + std::to_string(number), NEW);
    }
    ASSERT_EQ(std::system(("'" SCRIPT_FOLDER "manifest.sh' '" + folder.Path("content/0/Set") + "' 1").c_str()), 0);

    std::atomic<int> requestsToKill = 0;
    Sandbox::WebServer server;
    server.Route("/GameAssets/", [&](const Sandbox::WebRequest& request) {
        if (--requestsToKill == 0)
            kill(std::stoi(folder.Read("pid")), SIGKILL);
        return Sandbox::AssetService(folder.Path("content")).Answer(request);
    });
    folder.Write("root/Assets/KestrinAssets/Resource/Settings/AppSetting.xml",
                 "<S><production><PatchUri>" + server.Url("/GameAssets") + "</PatchUri></production></S>");
    Install(R"(
        os.execute('echo $PPID >pid')
        local patches, update = Kestrin.GetPatchMgr(), {OnProgress = function() end}
        function update:OnCheckingAssetsVersionResult() patches:DownloadAssets(1, self) end
        function update:OnResult() Engine.Quit(patches:GetFailReason()) end
        patches:RegisterSceneRequireData(1, 'Set', false)
        patches:CheckAssetsVersion(1, update, ''))");

    for (const int requests : {3, 7, 10, 0})
    {
        requestsToKill = requests;
        ASSERT_EQ(Host().status, requests > 0 ? -SIGKILL : 0);
        for (int number = 0; number < FILE_COUNT; ++number)
        {
            const std::string live = folder.Read(LIVE + std::to_string(number));
            EXPECT_TRUE(live == NEW || (live == OLD && requests > 0)) << number;
        }
    }
    // The two manifests, and no temporary file.
    EXPECT_EQ(std::ranges::distance(std::filesystem::directory_iterator(folder.Path(LIVE))), FILE_COUNT + 2);
}

TEST_F(Programs, SameFilesGiveTheSamePack)
{
    folder.Write("source/a.lua", "return 1");
    ASSERT_EQ(Execute("kestrin-pack source source/Lua.fpa").status, 0);
    const std::string first = folder.Read("source/Lua.fpa");

    std::filesystem::last_write_time(folder.Path("source/a.lua"), {});
    ASSERT_EQ(Execute("kestrin-pack source source/Lua.fpa").status, 0);
    EXPECT_EQ(folder.Read("source/Lua.fpa"), first);
}

TEST_F(Programs, SecondProcessReadsSecureGameData)
{
    Install(R"(
        local packs = Kestrin.GetFilePackMgr()
        print(packs:LoadSecurityGameData('password'))
        packs:SaveSecurityGameData('password', 'open sesame')
        Engine.Quit())");

    EXPECT_EQ(Host().out, "\n");
    EXPECT_THAT(folder.Read("data/KeyValueStore.dat"), AllOf(HasSubstr("password"), Not(HasSubstr("sesame"))));
    EXPECT_EQ(Host().out, "open sesame\n");
}

TEST_F(Programs, ScriptErrorIsShownAndTheFramesGoOn)
{
    Install("Kestrin.GetCore():ChangeScene(4); error('broken')");

    const Outcome outcome = Host("--frames 100 --fast --trace info");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_THAT(outcome.err, AllOf(HasSubstr("main.lua\"]:1: broken"), HasSubstr("stack traceback:")));
    EXPECT_THAT(outcome.out, HasSubstr("Can't find id:4"));
}

TEST_F(Programs, SignalEndsTheRunInOrder)
{
    for (const std::string signal : {"INT", "TERM"})
    {
        Install("witness = newproxy(true); getmetatable(witness).__gc = function() print('closed') end\n"
                "io.popen('kill -" +
                signal + " $PPID'):close()");

        const Outcome outcome = Host();
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out, "closed\n");
    }
}

TEST_F(Programs, TheJavaSideAnswersOnlyWhenItIsAskedFor)
{
    Install("print(Engine.GetCurrentLanguage()); io.popen('kill -TERM $PPID'):close()");
    setenv("JAVA_TOOL_OPTIONS", "-Xcheck:jni -Dkestrin.getCurrentLanguage=zh-Hant", 1);
    const Outcome without = Host();
    const Outcome with = Host("--java");
    unsetenv("JAVA_TOOL_OPTIONS");

    EXPECT_EQ(without.out, "0\n");
    EXPECT_EQ(with.out, "2\n");
    EXPECT_EQ(with.status, 0) << with.err;
}

TEST_F(Programs, MistakesGetOneLineAndTheirStatus)
{
    folder.Write("source/a.lua", "return 1");
    const std::tuple<const char*, int, const char*> cases[] = {
        {"kestrin-host --writable data", 2, "--root"},
        {"kestrin-host --root nowhere --writable data", 2, "nowhere"},
        {"kestrin-host --root . --writable nowhere", 2, "nowhere"},
        {"kestrin-host --root . --writable data --frames -1", 2, "--frames"},
        {"kestrin-host --root . --writable data --trace loud", 2, "loud"},
        {"kestrin-host --root . --writable data --slow", 2, "--slow"},
        {"kestrin-pack nowhere a.fpa", 2, "nowhere"},
        {"kestrin-pack data a.fpa", 1, "no files"},
        {"kestrin-pack source data", 1, "cannot write data"},
    };
    for (const auto& [command, status, complaint] : cases)
    {
        const Outcome outcome = Execute(command);
        EXPECT_EQ(outcome.status, status) << command;
        EXPECT_THAT(outcome.err, AllOf(MatchesRegex("kestrin-(host|pack): [^\n]*\n"), HasSubstr(complaint)));
    }
    EXPECT_THAT(Execute("kestrin-host --help").out, StartsWith("Runs"));
    EXPECT_EQ(Execute("kestrin-pack --help").status, 0);
}

} // namespace
