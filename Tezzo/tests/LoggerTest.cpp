#include <Tezzo/Logger.h>
#include <Tezzo/Testing/FakeClock.h>
#include <Tezzo/Testing/TempFolder.h>
#include <Tezzo/Testing/ThrowsTezzo.h>

#include <thread>

using namespace Tezzo;
using namespace Tezzo::Testing;
using namespace std::literals;

struct LoggerTest : testing::Test
{
    LoggerTest() { clock.SetLocal(2024y / 3 / 5, 7h + 8min + 9s); }

    FakeClock clock;
    TempFolder folder;
};

TEST_F(LoggerTest, ALinkedHandleWritesOnceAnotherOpensItsLog)
{
    Logger linked;
    linked.Link(folder.Path("A"));
    linked.Write("lost");
    EXPECT_FALSE(linked.IsEnabled());
    EXPECT_THROW(linked.Write("%s %s", 1), std::runtime_error);

    Logger(folder.Path("A")).Write("first");
    clock.Advance(1s);
    Logger(folder.Path("A")).Write("second");
    linked.Write("%s, CmdType : %d", L"third"s, std::uint8_t{3});

    EXPECT_EQ(folder.Read("A_240305-070809.log"),
              "[07:08:09] first\n[07:08:10] second\n[07:08:10] third, CmdType : 3\n");
}

TEST_F(LoggerTest, TheStampGoesBeforeTheExtensionOfTheLastElement)
{
    folder.Write("logs.d/other", "");

    EXPECT_TRUE(Logger(folder.Path("logs.d/net")).IsEnabled());
    EXPECT_TRUE(Logger(folder.Path("a.b.txt")).IsEnabled());
    EXPECT_THAT([&] { Logger(folder.Path("missing/net")); }, ThrowsTezzo("Function failed"));

    EXPECT_TRUE(folder.Has("logs.d/net_240305-070809.log"));
    EXPECT_TRUE(folder.Has("a.b_240305-070809.txt"));
}

TEST_F(LoggerTest, ALogMayOpenWhileAnotherThreadLinksAndWrites)
{
    const std::jthread writer([name = folder.Path("B")] {
        Logger logger;
        do
        {
            logger.Link(name);
            logger.Write("line");
        } while (!logger.IsEnabled());
    });
    const Logger opener(folder.Path("B"));
}
