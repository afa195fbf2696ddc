#include <Tezzo/File.h>
#include <Tezzo/FileSystem.h>
#include <Tezzo/Testing/Descriptors.h>
#include <Tezzo/Testing/TempFolder.h>
#include <Tezzo/Testing/ThrowsTezzo.h>
#include <Tezzo/Testing/TraceCapture.h>

using namespace Tezzo;
using namespace Tezzo::Testing;
using FileSystem::Path;
using testing::ElementsAre;

TEST(OutputFile, WritingTruncatesAndAppendingKeeps)
{
    const TempFolder folder;
    const auto name = folder.Write("a", "old content");

    OutputFile file(name, File::MODE_WRITE_BINARY);
    file.WriteLine("abc");
    EXPECT_EQ(folder.Read("a"), "abc\n");

    file.SeekForward(1);
    file.Write("de", 2);
    EXPECT_EQ(file.Tell(), 7u);
    file.Close();

    file.Open(name, File::MODE_APPEND_TEXT);
    file.WriteText("f");
    file.Flush();
    EXPECT_EQ(folder.Read("a"), std::string("abc\n\0def", 8));
}

TEST(File, NoProgramThatTheProcessStartsInheritsIt)
{
    const TempFolder folder;
    const auto name = folder.Write("a", "");
    for (const auto mode : {File::MODE_WRITE_TEXT, File::MODE_WRITE_BINARY, File::MODE_APPEND_TEXT})
    {
        const OutputFile file(name, mode);
        EXPECT_THAT(DescriptorFlagsOf(name), ElementsAre(FD_CLOEXEC)) << mode;
    }
    for (const auto mode : {File::MODE_READ_TEXT, File::MODE_READ_BINARY})
    {
        const InputFile file(name, mode);
        EXPECT_THAT(DescriptorFlagsOf(name), ElementsAre(FD_CLOEXEC)) << mode;
    }
}

TEST(OutputFile, AFailedOpenHarmsNoFile)
{
    const TempFolder folder;
    const TraceCapture trace;
    OutputFile file;

    EXPECT_THAT([&] { file.Open(folder.Path("a"), File::MODE_READ_TEXT); }, ThrowsTezzo("Not reached"));
    EXPECT_THAT([&] { file.Open("/no/such/a", File::MODE_WRITE_TEXT); }, ThrowsTezzo("Function failed"));
    EXPECT_EQ(trace.Text(), "FAIL: Open\n  fileName: /no/such/a\n");

    EXPECT_THROW(file.Open(folder.Write("\xE6\x97", "kept"), File::MODE_WRITE_TEXT), Exception);
    EXPECT_EQ(folder.Read("\xE6\x97"), "kept");

    file.Open(folder.Path("first"), File::MODE_WRITE_TEXT);
    EXPECT_THAT([&] { file.Open(folder.Path("second"), File::MODE_WRITE_TEXT); }, ThrowsTezzo("Function failed"));
    file.WriteLine("still open");
    EXPECT_EQ(folder.Read("first"), "still open\n");
}

TEST(OutputFile, AFullDiskThrowsButNotFromTheDestructor)
{
    const TraceCapture trace(Trace::LEVEL_WARNING);
    {
        OutputFile file(L"/dev/full", File::MODE_WRITE_TEXT);
        EXPECT_THAT([&] { file.WriteLine("a"); }, ThrowsTezzo("Check failed \"!m_file.fail()\""));
    }
    EXPECT_EQ(trace.Text(), "FAIL: Close\nWARNING: ~OutputFile - Close file failed\n");
}

TEST(InputFile, TheEndOfTheFileEndsLinesButFailsARead)
{
    const TempFolder folder;
    InputFile file(folder.Write("a", "a\n\nb"), File::MODE_READ_TEXT);

    EXPECT_EQ(file.ReadLine('\n'), "a");
    EXPECT_EQ(file.ReadLine('\n'), "");
    EXPECT_FALSE(file.IsEndOfFile());
    EXPECT_EQ(file.ReadLine('\n'), "b");
    EXPECT_EQ(file.ReadLine('\n'), "");
    EXPECT_TRUE(file.IsEndOfFile());

    file.SeekForward(0);
    EXPECT_EQ(file.Tell(), 4u);

    char byte = 0;
    EXPECT_THAT([&] { file.Read(&byte, 1); }, ThrowsTezzo("Function failed"));
    EXPECT_THAT([&] { file.Close(); }, ThrowsTezzo("Function failed"));

    file.Open(folder.Path("a"), File::MODE_READ_BINARY);
    file.Read(&byte, 1);
    EXPECT_EQ(byte, 'a');
}

TEST(Path, JoinsAndSplits)
{
    for (const auto& [left, right, joined] : {std::array{"logs", "t", "logs/t"},
                                              {"logs/", "t", "logs/t"},
                                              {"logs", "/t", "logs/t"},
                                              {"logs", "", "logs"},
                                              {"", "t", "t"}})
        EXPECT_EQ(Path(left).Combine(right), joined);

    for (const auto& [path, extension] :
         {std::array{"a.b.c", ".c"}, {".ini", ".ini"}, {"file.", "."}, {"dir.d/file", ""}, {"..", ""}, {"a.b/", ""}})
        EXPECT_EQ(Path(path).GetExtension(), extension);

    EXPECT_EQ(Path("cfg").AppendExtension("ini"), "cfg.ini");
    EXPECT_EQ(Path("cfg").AppendExtension(".ini"), "cfg.ini");
    EXPECT_TRUE(Path("/a").IsAbsolute());
    EXPECT_FALSE(Path("//name").IsAbsolute());
}
