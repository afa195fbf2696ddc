/*
 * Exercises FileManager through both its C++ interface and the Lua scripts that reach it, against
 * an installed asset folder and a writable one. The fixture boots the framework before each test
 * and keeps the manager twice, as a shared pointer and as the Lua global `files`. Tests write
 * assets or updates first, then check path lookup, search paths, saving and background reads. Two
 * of them shut the framework down midway to see what survives.
 */
#include <Kestrin/files/FileManager.h>

#include <Kestrin/Testing/TestFramework.h>

#include <gmock/gmock.h>

namespace Kestrin::Testing
{
namespace
{

using testing::ElementsAre;
using testing::HasSubstr;
using testing::UnorderedElementsAre;
using enum FileManager::APP_FOLDER;

struct Files : testing::Test, TestFramework
{
    Files()
    {
        Boot();
        files = FindComp<FileManager>();
        RunScript("files = Kestrin.GetFileMgr()");
    }

    // Built from the base class's folders, which exist before these initializers run; both are
    // ready before the constructor body calls Boot.
    const std::string installed = resources.Path("Assets/");
    const std::string updated = writable.Path("HotUpdateAssets/");
    std::shared_ptr<FileManager> files;
};

TEST_F(Files, PathsGetTheirFoldersRootOnceButTheInstalledOneAlways)
{
    // An installed path given again is prefixed a second time, while one already under the updated
    // or writable root comes back unchanged.
    const std::tuple<std::string, FileManager::APP_FOLDER, std::string> cases[] = {
        {"a", FOLDER_DEFAULT_ASSETS, installed + "a"},
        {installed, FOLDER_DEFAULT_ASSETS, installed + installed},
        {"a", FOLDER_HOT_UPDATE, updated + "a"},
        {updated + "a", FOLDER_HOT_UPDATE, updated + "a"},
        {updated + "a", FOLDER_WRITABLE, updated + "a"},
        {"a", FOLDER_TEMP_HOT_UPDATE, writable.Path("TempHotUpdateAssets/a")},
    };
    for (const auto& [path, folder, absolute] : cases)
        EXPECT_EQ(files->GetAbsolutePath(path, folder), absolute);

    EXPECT_THAT(ErrorOf("files:IsFileExist('a', 4)"), HasSubstr("Not implemented"));
    EXPECT_EQ(Eval("Kestrin.FileManager():GetPathFromHotUpdateAssets('a')"), "a");
    EXPECT_EQ(Eval("Kestrin.FileManager():GetPathFromWritable('a')"), writable.Path("a"));
}

TEST_F(Files, UpdatedCopyWinsWhereThereIsOne)
{
    WriteAsset("ui/a", "installed");
    EXPECT_EQ(Eval("files:GetGamingAssetFilePath('ui/a')"), installed + "ui/a");
    EXPECT_EQ(Eval("files:GetGamingAssetFolderPath('ui')"), installed + "ui");

    WriteUpdate("ui/a", "updated");
    EXPECT_EQ(Eval("files:GetGamingAssetFilePath('ui/a')"), updated + "ui/a");
    EXPECT_EQ(Eval("files:GetGamingAssetFolderPath('ui')"), updated + "ui");
    // The update holds `ui` only as a folder, so asking for it as a file falls back to the
    // installed path.
    EXPECT_EQ(Eval("files:GetGamingAssetFilePath('ui')"), installed + "ui");
    EXPECT_EQ(Engine::FileSystem::Instance().ReadText("ui/a"), "updated");
}

TEST_F(Files, SceneChangeKeepsOnlyTheRememberedSearchPaths)
{
    RunScript("files:AddSearchPath('front/', true, true); files:AddSearchPath('front/', true, true);"
              "files:AddSearchPath('back/', false, true); files:AddSearchPath('brief/', true, false)");
    // Four base paths plus two for each of the four calls: the repeated `front/` counts twice
    // here, but survives the scene change once.
    EXPECT_EQ(Engine::FileSystem::Instance().GetSearchPaths().size(), 12u);

    EnterScene(2);
    EXPECT_THAT(Engine::FileSystem::Instance().GetSearchPaths(),
                ElementsAre(updated + "front/", installed + "front/", updated, installed, writable.Path(),
                            resources.Path(), updated + "back/", installed + "back/"));
}

TEST_F(Files, DirectoryTakesThePlaceOfAFile)
{
    files->SaveFile("box", Engine::AsBytes("text"));
    EXPECT_EQ(files->ReadTextFile("box", FOLDER_WRITABLE), "text");

    EXPECT_EQ(files->GuaranteeDirectory("box/", FOLDER_WRITABLE), writable.Path("box/"));
    files->SaveFile("box/a", Engine::AsBytes("a"));
    // A second call on an existing directory must keep its contents, so `box/a` is still readable.
    files->GuaranteeDirectory("box", FOLDER_WRITABLE);
    EXPECT_THAT(files->ReadFile("box/a", FOLDER_WRITABLE), ElementsAre('a'));
}

TEST_F(Files, GameDataOutlivesTheRunButNotUnderTheEmptyKey)
{
    RunScript("files:SaveGameData('level', 3); files:SaveGameData('', 'lost')");
    Shutdown();
    Boot();
    // The global `files` was set before the restart, so the manager is fetched anew.
    EXPECT_EQ(Eval("Kestrin.GetFileMgr():LoadGameData('level')"), "3");
    EXPECT_EQ(Engine::KeyValueStore::Instance().GetString(""), "");
}

TEST_F(Files, BackgroundReadDeliversDigitsInAFrame)
{
    // The explicit length keeps the leading zero byte, which would otherwise end the string.
    WriteAsset("three", std::string_view("\x00\xAB\x10", 3));
    RunScript("files:GetFileDataToString('three', 'no function'); files:GetFileDataToString('three', Record);"
              "files:GetFileDataToString('missing', Record); assert(#records == 0)");
    ASSERT_TRUE(RunUntilScript("#records == 2"));
    // Completion order is not fixed; the missing file yields the empty string.
    EXPECT_THAT(TakeRecords(), UnorderedElementsAre("00AB10", ""));
}

TEST_F(Files, BackgroundReadsThatMeetTheShutdownAreDropped)
{
    WriteAsset("large", std::string(100'000, 'x'));
    const auto held = std::make_shared<LuaRef>(Eval<LuaRef>("Record"));
    for (int i = 0; i < 8; ++i)
        files->GetFileDataToString("large", [held, function = *held](const std::string&) { ADD_FAILURE(); });

    Shutdown();
    // Each pending callback owns a copy of `held`, so a count of 1 proves all eight were
    // destroyed, not merely left uncalled.
    EXPECT_TRUE(RunUntil([&] { return held.use_count() == 1; }));
}

} // namespace
} // namespace Kestrin::Testing
