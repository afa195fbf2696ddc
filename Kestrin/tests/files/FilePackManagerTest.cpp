#include <Kestrin/files/FilePackManager.h>

#include <Kestrin/Testing/TestFramework.h>

#include <gmock/gmock.h>

namespace Kestrin::Testing
{
namespace
{

using testing::ElementsAre;
using testing::HasSubstr;

struct Packs : testing::Test, TestFramework
{
    Packs() { Restart(); }

    void Restart()
    {
        Shutdown();
        Boot();
        packs = FindComp<FilePackManager>();
        RunScript("packs = Kestrin.GetFilePackMgr()");
    }

    void Load(const Engine::ZipEntries& entries)
    {
        WriteAsset("Game/Lua.fpa", MakePack(entries));
        packs->LoadPack("Game");
    }

    std::shared_ptr<FilePackManager> packs;
};

TEST_F(Packs, UpdatedPackGoesFirstAndTheInstalledOneStandsInForADamagedOne)
{
    const auto reload = [] {
        return RunScript("packs:LoadPack('Game'); package.loaded['Game.a'] = nil;"
                         "local found, text = pcall(require, 'Game.a'); return found and text or 'none'")
            .As<std::string>();
    };
    const std::string installed = WriteAsset("Game/Lua.fpa", MakePack({{"a.lua", "return 'installed'"}}));
    EXPECT_EQ(reload(), "installed");

    const std::string update = MakePack({{"a.lua", "return 'updated'"}});
    std::string flipped = update;
    flipped[update.size() / 2] ^= 1;
    const std::pair<std::string, const char*> cases[] = {
        {update, "updated"},
        {std::string(Engine::AsText(*Engine::Zip({{"a.lua", "return 'plain'"}}))), "plain"},
        {flipped, "installed"},
        {update.substr(0, update.size() - 3), "installed"},
        {Encipher("no archive"), "installed"},
        {"", "installed"},
    };
    for (const auto& [content, expected] : cases)
    {
        WriteUpdate("Game/Lua.fpa", content);
        EXPECT_EQ(reload(), expected);
    }

    std::filesystem::remove(installed);
    EXPECT_EQ(reload(), "none");
}

TEST_F(Packs, RequireTakesPackEntriesBeforeFiles)
{
    WriteAsset("Game/ui/button.lua", "return 'file'");
    WriteAsset("Game/empty.lua", "return 'file'");
    Load({{"ui/button.lua", "return debug.getinfo(1).source"},
          {"secret.lua", Encipher("return 'deciphered'")},
          {"empty.lua", ""},
          {"broken.lua", "("}});

    EXPECT_EQ(Eval("require 'Game.ui.button'"), "Game/ui/button.lua");
    EXPECT_EQ(Eval("coroutine.wrap(require)('Game/ui/button.lua')"), "Game/ui/button.lua");
    EXPECT_EQ(Eval("require 'Game.secret'"), "deciphered");
    EXPECT_EQ(Eval("require 'Game.empty'"), "file");
    EXPECT_THAT(ErrorOf("require 'secret'"), HasSubstr("not found"));
    EXPECT_THAT(ErrorOf("require 'Game.missing'"),
                HasSubstr("module 'Game.missing' not found: no entry 'missing.lua' in the pack 'Game'; no file "));
    EXPECT_THAT(ErrorOf("require 'Other.missing'"), HasSubstr("not found: no pack 'Other' is loaded; no file "));
    EXPECT_THAT(ErrorOf("require 'Game.broken'"),
                HasSubstr("error loading module 'Game.broken' from the pack 'Game': [string \"Game/broken.lua\"]:1: "
                          "unexpected symbol"));
    // Only by the error that `require` raises.
    EXPECT_THAT(TakeScriptErrors(), testing::IsEmpty());

    EXPECT_EQ(RunScript("packs:FreePack('Game'); return require 'Game/ui/button'").As<std::string>(), "file");
}

TEST_F(Packs, ScriptMayFreeItsOwnPackAndLongChunkNamesKeepTheirEnd)
{
    const std::string fits(38, 'a');
    const std::string script = "Record(debug.getinfo(1).source)";
    Load({{fits, script + "return 7.9"}, {fits + "b", script + "packs:FreePack('Game'); return true"}});

    EXPECT_EQ(packs->ExecuteScriptFromPack("Game"), 0);
    EXPECT_EQ(packs->ExecuteScriptFromPack("Game/" + fits), 7);
    EXPECT_EQ(packs->ExecuteScriptFromPack("Game/" + fits + "b"), 1);
    EXPECT_THAT(TakeRecords(), ElementsAre("Game/" + fits, "...ame/" + fits + "b"));
}

TEST_F(Packs, FilesAreDecipheredWhereTheyCanBe)
{
    const std::string damaged = Encipher("text") + "x";
    WriteAsset("plain", "text");
    WriteAsset("damaged", damaged);
    WriteAsset("strings.xml", "old");
    WriteUpdate("strings.xml", Encipher("<plist><dict><key>hi</key><string>Hello</string></dict></plist>"));

    EXPECT_EQ(Eval("packs:GetStringFromFile('plain')"), "text");
    EXPECT_EQ(Eval("packs:GetStringFromGamingAssetFile('damaged')"), damaged);
    EXPECT_EQ(Eval("packs:GetStringFromFile('missing')"), "");

    Engine::ValueMap strings;
    ASSERT_TRUE(packs->GetValueMapFromGamingAssetFile("strings.xml", strings));
    EXPECT_EQ(strings.at("hi").ToText(), "Hello");
    EXPECT_FALSE(packs->GetValueMapFromGamingAssetFile("missing", strings));
}

TEST_F(Packs, SecureDataIsReadOnlyUnderTheFirstStartsTimeStamp)
{
    auto& store = Engine::KeyValueStore::Instance();
    EXPECT_NEAR(std::stod(store.GetString("AppTimeStamp")), static_cast<double>(std::time(nullptr)), 600);
    store.SetString("AppTimeStamp", "1000");
    Restart();
    RunScript("packs:SaveSecurityGameData('kept', 'secret'); packs:SaveSecurityGameData('emptied', 'secret');"
              "packs:SaveSecurityGameData('emptied', ''); Kestrin.FilePackManager():SaveSecurityGameData('kept', 'x')");
    EXPECT_EQ(store.GetString("kept"), Eval("packs:EncryptToBase64String('secret')"));

    Restart();
    EXPECT_EQ(Eval("packs:LoadSecurityGameData('kept')"), "secret");
    EXPECT_EQ(Eval("packs:LoadSecurityGameData('emptied')"), "");

    store.Remove("AppTimeStamp");
    Restart();
    EXPECT_EQ(Eval("packs:LoadSecurityGameData('kept')"), "");
}

TEST_F(Packs, TempFilesComeAndGoWithTheirFolder)
{
    EXPECT_FALSE(Eval<bool>("packs:SaveStringToTempFile('', 'text')"));
    EXPECT_FALSE(writable.Has("Temp"));

    EXPECT_TRUE(Eval<bool>("packs:SaveStringToTempFile('note', 'text')"));
    EXPECT_EQ(writable.Read("Temp/note"), "text");
    EXPECT_EQ(Eval("packs:GetStringFromTempFile('note') .. packs:GetStringFromTempFile('')"), "text");

    RunScript("packs:ClearTempFolder()");
    EXPECT_FALSE(writable.Has("Temp"));
    EXPECT_EQ(Eval("packs:GetStringFromTempFile('note')"), "");
}

} // namespace
} // namespace Kestrin::Testing
