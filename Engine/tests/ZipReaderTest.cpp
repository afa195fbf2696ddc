/*
 * Checks reading and unpacking of archives that the system's zip command makes from a temporary
 * folder. Sound archives must give back exactly what was packed, both through the reader and on
 * disk. Others are patched, truncated or held against tight limits, and must fail without leaving
 * anything behind or replacing older files. Most unpacking goes to "out/set", so a test can tell
 * from "out" whether anything was written.
 */
#include <Engine/ZipReader.h>
#include <Tezzo/Testing/TempFolder.h>

#include <boost/algorithm/string/replace.hpp>
#include <gmock/gmock.h>

namespace Engine
{
namespace
{

class ZipReaderTest : public testing::Test
{
protected:
    /// The bytes of the archive that `zip` makes inside the folder "in".
    std::string Zip(const std::string& arguments) const
    {
        // zip would add to an existing archive and so carry over entries from an earlier call.
        std::filesystem::remove(folder.Path("made.zip"));
        EXPECT_EQ(std::system(("cd '" + folder.Path("in") + "' && zip -q ../made.zip " + arguments).c_str()), 0);
        return folder.Read("made.zip");
    }

    bool UnzipToOut(const std::string& archive) const
    {
        return Unzip(folder.Write("given.zip", archive), folder.Path("out/set"));
    }

    // Keeps an empty file, which gives an empty text, apart from a missing or refused one, which
    // gives nullopt.
    static std::optional<std::string> Read(ZipReader& reader, const std::string& name)
    {
        const auto bytes = reader.Read(name);
        return bytes ? std::optional<std::string>(AsText(*bytes)) : std::nullopt;
    }

    Tezzo::Testing::TempFolder folder;
};

TEST_F(ZipReaderTest, ReadsAndUnpacksWhatZipMade)
{
    // The name "a..b" contains two dots but does not climb out of its folder, so it must be
    // allowed.
    const std::map<std::string, std::string> files = {
        {"a..b", std::string("x\0y", 3)}, {"Lua/ui/big.lua", std::string(100'000, 'b')}, {"empty", ""}};
    for (const auto& [name, content] : files)
        folder.Write("in/" + name, content);
    // An empty folder appears in the archive only if folders have entries of their own, so the
    // second pass creates it.
    std::filesystem::create_directory(folder.Path("in/bare"));
    folder.Write("out/set/a..b", "an older version");

    // With and without entries for the folders.
    for (const std::string options : {"-rD", "-r"})
    {
        const std::string archive = Zip(options + " .");
        const auto reader = ZipReader::Open(AsBytes(archive));
        ASSERT_TRUE(reader);
        EXPECT_TRUE(UnzipToOut(archive));
        for (const auto& [name, content] : files)
        {
            EXPECT_EQ(Read(*reader, name), content);
            EXPECT_EQ(folder.Read("out/set/" + name), content);
        }
        EXPECT_EQ(Read(*reader, "big.lua"), std::nullopt);
        // Names come in byte order, capitals first, and without the folders.
        EXPECT_EQ(reader->GetFileNames(), (std::vector<std::string>{"Lua/ui/big.lua", "a..b", "empty"}));
    }
    EXPECT_TRUE(folder.Has("out/set/empty") && folder.Has("out/set/bare"));
}

TEST_F(ZipReaderTest, AnArchiveThatReachesOutsideWritesNothing)
{
    folder.Write("in/fine", "1");
    // The underscores hold the place of characters patched in below. The replacements have the
    // same length, so the offsets stored in the archive stay right.
    folder.Write("in/_abs", "2");
    folder.Write("in/a/__/__/x", "3");
    folder.Write("x", "4");
    std::filesystem::create_symlink("..", folder.Path("in/link"));

    using boost::algorithm::replace_all_copy;
    // Four ways out: a parent folder, an absolute path, a climb from within a path, and a symbolic
    // link, which -y stores as a link. The harmless file comes first in each, so all names have to
    // be checked before the first write.
    for (const std::string& archive : {Zip("fine ../x"), replace_all_copy(Zip("fine _abs"), "_abs", "/abs"),
                                       replace_all_copy(Zip("fine a/__/__/x"), "__/__", "../.."), Zip("-y fine link")})
    {
        ASSERT_TRUE(ZipReader::Open(AsBytes(archive)));
        EXPECT_FALSE(UnzipToOut(archive));
        EXPECT_FALSE(folder.Has("out"));
    }
}

TEST_F(ZipReaderTest, AnArchiveBeyondItsLimitsIsRefusedBeforeAnythingIsReadOrWritten)
{
    const std::string content(600, 'a');
    folder.Write("in/a", content);
    folder.Write("in/b", content);
    const std::string archive = Zip("a b");
    // The packed size is below the limits used next, so those must count unpacked bytes.
    ASSERT_LT(archive.size(), 1000u);

    // The two files unpack to 1200 bytes: one byte less or one entry less is refused.
    const std::tuple<UnpackLimits, bool> cases[] = {
        {{.bytes = 1199, .entries = 2}, false},
        {{.bytes = 1200, .entries = 1}, false},
        {{.bytes = 1200, .entries = 2}, true},
    };
    for (const auto& [limits, isUnpacked] : cases)
    {
        EXPECT_EQ(Unzip(folder.Write("given.zip", archive), folder.Path("out/set"), limits), isUnpacked);
        EXPECT_EQ(folder.Has("out"), isUnpacked);
    }

    // This limit applies to a single read of 600 bytes, not to the 1200 of the whole archive.
    for (const std::uint64_t readBytes : {599, 600})
    {
        const auto reader = ZipReader::Open(AsBytes(archive), {.readBytes = readBytes});
        EXPECT_EQ(Read(*reader, "a"), readBytes < content.size() ? std::nullopt : std::optional(content));
    }
}

TEST_F(ZipReaderTest, TheFoldersThatNamesImplyCountAndNamesHaveABoundedDepthAndLength)
{
    // Three files in four folders: "a", "a/b", "a/b/c" and "a/d".
    for (const char* name : {"a/b/c/1", "a/b/c/2", "a/d/3"})
        folder.Write(std::string("in/") + name, "x");
    const std::string archive = Zip("-r a");

    // Three files and four folders make 7 entries, and a folder with its own entry is not counted
    // again for the names below it. The longest name, "a/b/c/1", has 7 bytes and lies 3 folders
    // deep.
    const std::tuple<UnpackLimits, bool> cases[] = {
        {{.entries = 6}, false},  {{.entries = 7}, true},    {{.nameBytes = 6}, false},
        {{.nameBytes = 7}, true}, {{.nameDepth = 2}, false}, {{.nameDepth = 3}, true},
    };
    for (const auto& [limits, isUnpacked] : cases)
    {
        std::filesystem::remove_all(folder.Path("out"));
        EXPECT_EQ(Unzip(folder.Write("given.zip", archive), folder.Path("out/set"), limits), isUnpacked);
        EXPECT_EQ(folder.Has("out/set/a"), isUnpacked);
    }
}

TEST_F(ZipReaderTest, AnArchiveThatFailsHalfwayLeavesTheFolderAsItWas)
{
    folder.Write("in/a", "first");
    folder.Write("in/f", std::string(200, 'f'));
    const std::string archive = Zip("-0 a f");
    // The second entry states 100 bytes, in its local header and in the directory, and brings 200.
    std::string lying = archive;
    // The unpacked size stands at offset 22 of a local header and at offset 24 of a directory
    // entry.
    for (const auto& [signature, offset] : {std::pair("PK\3\4", 22), std::pair("PK\1\2", 24)})
    {
        // Searching again behind the first match finds the header of the second entry, "f".
        const std::size_t header = lying.find(signature, lying.find(signature) + 1);
        // 0x64 is 100, lowest byte first. The explicit length keeps the zero bytes.
        lying.replace(header + offset, 4, std::string("\x64\0\0\0", 4));
    }
    folder.Write("out/set/a", "old");
    std::filesystem::create_directories(folder.Path("out/set/f"));

    // A file cannot take the place of the folder "f", and the lying entry cannot be unpacked.
    for (const std::string& bad : {archive, lying})
    {
        // By the time "f" fails, "a" may already be unpacked, and its old content has to come
        // back.
        EXPECT_FALSE(UnzipToOut(bad));
        EXPECT_EQ(folder.Read("out/set/a"), "old");
        // Clears the way for the next pass, where the false size alone must cause the failure.
        std::filesystem::remove_all(folder.Path("out/set/f"));
        std::error_code error;
        // Only "a" may remain, so a temporary file left behind would be noticed.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path("out/set"), error), {}), 1);
    }
    EXPECT_TRUE(UnzipToOut(archive));
    EXPECT_EQ(folder.Read("out/set/a"), "first");
}

TEST_F(ZipReaderTest, DamageNeverPassesForContent)
{
    const std::string content(200, 'a');
    folder.Write("in/f", content);

    for (const std::string level : {"-0", "-9"})
    {
        const std::string archive = Zip(level + " f");
        for (std::size_t i = 0; i < archive.size(); ++i)
        {
            EXPECT_FALSE(ZipReader::Open(AsBytes(archive).first(i))) << i;

            std::string damaged = archive;
            // Inverting the byte changes all eight bits, so the damage is never empty.
            damaged[i] = static_cast<char>(~damaged[i]);
            const auto reader = ZipReader::Open(AsBytes(damaged));
            // A refusal by Open or by Read counts as the expected content. Damage to a field that
            // does not matter may go unnoticed, but a different content may never come out.
            EXPECT_EQ(reader ? Read(*reader, "f").value_or(content) : content, content) << i;
        }
    }
}

TEST_F(ZipReaderTest, AFailedUnzipSaysSoAndKeepsTheOldFile)
{
    folder.Write("in/f", "new content");
    folder.Write("out/set/f", "old");
    const std::string archive = Zip("-0 f");

    // The replacement has the same length and the data is stored unpacked, so only the checksum
    // gives it away.
    for (const std::string& bad : {boost::algorithm::replace_all_copy(archive, "new content", "bad content"),
                                   std::string("no archive"), std::string()})
        EXPECT_FALSE(UnzipToOut(bad));
    EXPECT_FALSE(Unzip(folder.Path("missing.zip"), folder.Path("out/set")));
    // The archive is sound this time, but the target is a file and not a folder.
    EXPECT_FALSE(Unzip(folder.Path("made.zip"), folder.Path("out/set/f")));
    EXPECT_EQ(folder.Read("out/set/f"), "old");
}

} // namespace
} // namespace Engine
