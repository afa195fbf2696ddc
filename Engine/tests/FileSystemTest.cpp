/*
 * Checks file lookup, file changes, the key-value store and the property list parser by what can
 * be seen from outside: returned values, bytes on disk and trace lines. The file and store tests
 * share a fixture that is itself the test engine, so they can prepare and inspect its folders
 * directly, without going through the services under test. Tests of persistence call Unload before
 * they read, which makes the store answer from its file. The property list tests use no engine and
 * work on text alone.
 */
#include <Engine/AtomicFile.h>
#include <Engine/PropertyList.h>
#include <Engine/Testing/TestEngine.h>
#include <Tezzo/Testing/TraceCapture.h>

#include <gmock/gmock.h>

namespace Engine
{
namespace
{

using namespace std::string_literals;

struct Files : testing::Test, Testing::TestEngine
{
    auto CountWritableEntries() const
    {
        return std::ranges::distance(std::filesystem::directory_iterator(writable.Path()));
    }

    FileSystem& files = FileSystem::Instance();
    KeyValueStore& store = KeyValueStore::Instance();
};

TEST_F(Files, SearchPathsAreTriedInOrderAndAfresh)
{
    files.AddSearchPath("Assets");
    files.AddSearchPath(writable.Path("Hot"), true);
    files.AddSearchPath("Assets/");
    // The flag puts Hot in front. Relative paths are resolved against the resource folder, a
    // missing final slash is added, and a duplicate stays in the list.
    EXPECT_THAT(files.GetSearchPaths(), testing::ElementsAre(writable.Path("Hot/"), resources.Path(),
                                                             resources.Path("Assets/"), resources.Path("Assets/")));

    EXPECT_EQ(files.FindFile("a/b.txt"), "");
    // The failed lookup above must not be remembered, or this new file would stay unfound.
    resources.Write("Assets/a/b.txt", "installed");
    EXPECT_EQ(files.ReadText("a/b.txt"), "installed");
    writable.Write("Hot/a/b.txt", "hot");
    EXPECT_EQ(files.FindFile("a/b.txt"), writable.Path("Hot/a/b.txt"));

    files.SetSearchPaths({"Assets"});
    EXPECT_EQ(files.ReadText("a/b.txt"), "installed");
}

TEST_F(Files, EmptyFileIsReadButFoldersAndOddPathsAreNot)
{
    resources.Write("folder/empty", "");
    EXPECT_EQ(files.ReadFile("folder/empty"), Bytes());
    // The last path has 17 characters with a zero byte inside. Cut at that byte it would name
    // folder/empty, which exists, so the whole string has to be judged.
    for (const auto& path : {"folder"s, "missing"s, ""s, "folder/empty\0.png"s})
    {
        EXPECT_FALSE(files.IsFile(path)) << path;
        EXPECT_EQ(files.ReadFile(path), std::nullopt) << path;
    }
}

TEST_F(Files, ChangesLieUnderTheWritablePath)
{
    EXPECT_FALSE(files.WriteText("a/b/file", "no folder yet"));
    EXPECT_TRUE(files.CreateDirectory("a/b/"));
    EXPECT_TRUE(files.WriteText("a/b/file", "x\0y"s));
    EXPECT_TRUE(files.RenameFile("a/b/file", "a/file"));
    EXPECT_EQ(writable.Read("a/file"), "x\0y"s);

    EXPECT_FALSE(files.CreateDirectory("a/file"));
    EXPECT_FALSE(files.RemoveFile("a/b"));
    // An empty path stands for the writable folder itself, whose content must survive the call.
    files.RemoveDirectory("");
    EXPECT_TRUE(writable.Has("a/file"));
    EXPECT_TRUE(files.RemoveDirectory("a/"));
    EXPECT_EQ(CountWritableEntries(), 0);
}

TEST_F(Files, UnfinishedWriteLeavesTheOldContentAndNothingElse)
{
    {
        // Leaving this block destroys the file with its write unfinished, which must discard the
        // new bytes and keep the old.
        AtomicFile file(writable.Write("file", "old"));
        EXPECT_TRUE(file.Append(AsBytes("new")));
        EXPECT_EQ(writable.Read("file"), "old");
    }
    files.CreateDirectory("folder");
    EXPECT_FALSE(files.WriteText("folder", "cannot be renamed over a folder"));
    EXPECT_EQ(writable.Read("file"), "old");
    EXPECT_EQ(CountWritableEntries(), 2);
}

TEST_F(Files, StoreKeepsAnyBytesAcrossARestart)
{
    // Seven bytes that look like a record of the store itself, with a line break, a zero byte and
    // a byte that is not UTF-8. Lengths rather than separators have to decide where such a string
    // ends.
    const auto odd = "3:a\n\0\xFF "s;
    EXPECT_TRUE(store.SetString(odd, odd + odd) && store.SetString("empty", "") && store.SetBool("flag", true));
    EXPECT_TRUE(store.SetString("gone", "x") && store.Remove("gone"));

    store.Unload();
    EXPECT_EQ(store.GetString(odd), odd + odd);
    EXPECT_EQ(store.GetString("gone"), "");
    EXPECT_TRUE(store.GetBool("flag"));
    EXPECT_FALSE(store.GetBool("absent"));
}

TEST_F(Files, DamagedStoreKeepsWhatItCanAndIsSetAside)
{
    // A record is a length, a colon, the bytes and a line break, first for the key, then for the
    // value. The tails break this in turn: 5 bytes promised but 2 present, no value, no key bytes,
    // no length, and 2^64 - 1 as a length, which would wrap around if added to a position.
    for (const std::string damage : {"1:b\n5:xy", "1:b\n", "1:", "junk", "18446744073709551615:b\n"})
    {
        writable.Write(KeyValueStore::FILE_NAME, "1:a\n2:ok\n" + damage);
        store.Unload();
        EXPECT_EQ(store.GetString("a"), "ok") << damage;
        EXPECT_EQ(store.GetString("b"), "") << damage;
        EXPECT_EQ(writable.Read(KeyValueStore::FILE_NAME + ".damaged"s), "1:a\n2:ok\n" + damage);
    }
}

TEST_F(Files, FailedWriteIsNamedOnceForEachFileAndReason)
{
    // Not even the superuser can rename a file over a folder.
    std::filesystem::create_directories(writable.Path(KeyValueStore::FILE_NAME) + "/inside");
    std::filesystem::create_directories(writable.Path("Folder"));
    const Tezzo::Testing::TraceCapture trace;

    // The save fails, yet the new value stays in memory, as the GetString below shows.
    EXPECT_FALSE(store.SetString("a", "1"));
    EXPECT_FALSE(store.SetString("a", "2"));
    EXPECT_EQ(store.GetString("a"), "2");
    EXPECT_FALSE(files.WriteText("Folder", "x"));
    EXPECT_FALSE(files.WriteText("Folder", "y"));
    EXPECT_FALSE(files.WriteText("Missing/file", "z"));
    writable.Write("Blocked", "");
    EXPECT_FALSE(files.CreateDirectory("Blocked/sub"));
    EXPECT_FALSE(files.RenameFile("Nothing", "Target"));

    const std::string text = trace.Text();
    // Seven failed calls give five different pairs of file and reason, and each pair is traced
    // once. For a rename the target is named, not the source.
    for (const std::string& detail : {writable.Path(KeyValueStore::FILE_NAME) + ", reason: Is a directory",
                                      writable.Path("Folder") + ", reason: Is a directory",
                                      writable.Path("Missing/file") + ", reason: No such file or directory",
                                      writable.Path("Blocked/sub") + ", reason: Not a directory",
                                      writable.Path("Target") + ", reason: No such file or directory"})
    {
        const std::size_t first = text.find("  file: " + detail + '\n');
        ASSERT_NE(first, std::string::npos) << text;
        EXPECT_EQ(text.find(detail, first + detail.size()), std::string::npos) << detail;
    }
    EXPECT_EQ(std::ranges::count(trace.Lines(), "WARNING: WriteFile - File cannot be written"), 5) << text;
}

TEST_F(Files, StoreLosesNoChangeOfConcurrentWriters)
{
    const auto keys = {"a", "b", "c", "d"};
    std::vector<std::jthread> writers;
    for (const char* key : keys)
        writers.emplace_back([this, key] { store.SetBool(key, true); });
    // Destroying a jthread joins it, so the writers are done before the store is unloaded.
    writers.clear();

    store.Unload();
    for (const char* key : keys)
        EXPECT_TRUE(store.GetBool(key)) << key;
}

constexpr std::string_view PROPERTY_LIST = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Kestrin//DTD PLIST 1.0//EN" "PropertyList.dtd">
<plist version="1.0"><dict>
    <key>text</key> <string> a &amp; <![CDATA[<b>]]>你好</string>
    <key>empty</key> <string/>
    <key>integer</key> <integer>-5000000000</integer>
    <key>real</key> <real>100000.5</real>
    <!-- a comment -->
    <key>list</key> <array><true/><dict><key>inner</key><false/></dict></array>
</dict></plist>)";

TEST(PropertyList, ReadsEveryKindOfValue)
{
    const ValueMap map = ParsePropertyList(PROPERTY_LIST).value();
    EXPECT_EQ(map.at("text").ToText(), " a & <b>你好");
    EXPECT_EQ(map.at("empty").ToText(), "");
    EXPECT_EQ(map.at("integer").ToText(), "-5000000000");
    EXPECT_EQ(map.at("real").ToText(), "100000.5");

    const ValueList& list = *map.at("list").AsList();
    EXPECT_EQ(list.at(0).ToText(), "true");
    EXPECT_EQ(list.at(1).AsMap()->at("inner").ToText(), "false");
}

TEST(PropertyList, TruncatedOrMalformedTextIsRefused)
{
    for (std::size_t size = 0; size < PROPERTY_LIST.size(); ++size)
        EXPECT_FALSE(ParsePropertyList(PROPERTY_LIST.substr(0, size))) << size;

    // 100,000 nested arrays with matching tags: a parser that recursed once per level without a
    // limit could exhaust the stack.
    std::string deep = "<dict><key/>";
    for (const char* tag : {"<array>", "</array>"})
        for (int i = 0; i < 100'000; ++i)
            deep += tag;
    for (const auto& xml :
         {"\xFF\0junk"s, "<plist/>"s, "<plist><array/></plist>"s, "<dict><key>a</key></dict>"s,
          "<dict><string/><string/></dict>"s, "<dict><key/><integer>x</integer></dict>"s, deep + "</dict>"})
        EXPECT_FALSE(ParsePropertyList(xml)) << xml.substr(0, 50);
}

} // namespace
} // namespace Engine
