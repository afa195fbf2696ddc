#include <Kestrin/Testing/TestFramework.h>
#include <Kestrin/core/MD5Checksum.h>
#include <Tezzo/Testing/TempFolder.h>
#include <Tezzo/Testing/WaitUntil.h>

#include <filesystem>
#include <fstream>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Kestrin
{
namespace
{

TEST(MD5Checksum, TextsAndFilesGiveTheDigestsOfMd5sum)
{
    const Tezzo::Testing::TempFolder folder;
    const std::pair<std::string, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {std::string("\xFF\0\x80", 3), "60cdccd4000580a3c394b8ad6ea9b899"},
        {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
        {std::string(16384, 'a'), "09b47cf07c9d0ea589e0e2aa7d0d3550"},
        {std::string(1000001, 'a'), "71cc81ae0d23051b78b2b25319f187ad"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, digest] : cases)
    {
        EXPECT_EQ(CMD5Checksum::GetMD5OfString(text), digest) << text.size();
        EXPECT_EQ(CMD5Checksum::GetMD5(folder.Write("file", text)), digest) << text.size();
    }
}

TEST(MD5Checksum, WhatCannotBeReadHasNoDigest)
{
    const Tezzo::Testing::TempFolder folder;
    EXPECT_EQ(CMD5Checksum::GetMD5(folder.Path("missing")), "");
    EXPECT_EQ(CMD5Checksum::GetMD5(folder.Path()), "");
}

TEST(MD5Checksum, TheFileIsReadThroughADescriptorThatClosesOnExec)
{
    // A pipe holds the read open until the test has looked at the descriptor.
    const Tezzo::Testing::TempFolder folder;
    const std::string path = folder.Path("pipe");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    auto digest = std::async(std::launch::async, [&] { return CMD5Checksum::GetMD5(path); });
    const int writer = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);

    // The flags of the descriptors of the pipe that are not the writer's, as the system lists them in octal.
    const auto readerFlags = [&] {
        std::vector<unsigned long> flags;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        {
            std::error_code error;
            if (std::filesystem::read_symlink(entry.path(), error) != path ||
                entry.path().filename() == std::to_string(writer))
                continue;
            std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
            for (std::string line; std::getline(info, line);)
                if (line.starts_with("flags:"))
                    flags.push_back(std::stoul(line.substr(line.find_first_of("0123456789")), nullptr, 8));
        }
        return flags;
    };
    ASSERT_TRUE(Tezzo::Testing::WaitUntil([&] { return !readerFlags().empty(); }));
    const std::vector<unsigned long> flags = readerFlags();
    ASSERT_EQ(write(writer, "abc", 3), 3);
    close(writer);
    EXPECT_EQ(digest.get(), "900150983cd24fb0d6963f7d28e17f72");
    ASSERT_EQ(flags.size(), 1U);
    EXPECT_NE(flags[0] & O_CLOEXEC, 0U) << std::oct << flags[0];
}

TEST(MD5Checksum, ScriptsGetTheDigestOfAFilesDecipheredText)
{
    Testing::TestFramework app;
    app.WriteAsset("lines.txt", app.Encipher("a\nb\nc\n"));
    app.WriteAsset("empty.txt", "");
    app.Boot();

    app.RunScript("dari = Kestrin.Dari.GetInstance()");
    EXPECT_EQ(app.Eval("dari:GetMD5('lines.txt', true)"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(app.Eval("dari:GetMD5('lines.txt', false)"), "40c53c58fdafacc83cfff6ee3d2f6d69");
    EXPECT_EQ(app.Eval("dari:GetMD5('empty.txt') .. dari:GetMD5('missing.txt')"), "");
}

} // namespace
} // namespace Kestrin
