/*
 * Follows trace messages to where they end up: a text file, a queue in memory or a log.
 * TextFileListener keeps messages back until one reaches its own level, then opens the file and
 * writes a header, the kept messages and all that follow. ListenerHolder decides while a listener
 * is registered and from which level it hears. The file tests work inside a temporary current
 * directory, and a death test checks that static objects can still trace and throw during exit.
 */
#include <Tezzo/Logger.h>
#include <Tezzo/Report.h>
#include <Tezzo/Testing/Descriptors.h>
#include <Tezzo/Testing/FakeClock.h>
#include <Tezzo/Testing/FreshProcess.h>
#include <Tezzo/Testing/TempFolder.h>
#include <Tezzo/Testing/ThrowsTezzo.h>
#include <Tezzo/TraceListeners.h>

#include <optional>

using namespace Tezzo;
using namespace Tezzo::Trace;
using namespace Tezzo::Testing;
using namespace std::literals;

namespace
{

const std::string HEADER = Sprintf("%s\n\n", std::string(79, '='));

/// Trace files lie in the current directory.
struct TextFileListenerTest : testing::Test
{
    TextFileListenerTest() { std::filesystem::current_path(folder.Path()); }
    // Leaves the folder before the member that owns it is destroyed.
    ~TextFileListenerTest() override { std::filesystem::current_path(previous); }

    // Initialized before the constructor's body changes the directory, so it holds the original
    // one.
    const std::filesystem::path previous = std::filesystem::current_path();
    TempFolder folder;
};

std::string Drain(BufferQueueListener& listener)
{
    std::string text;
    // Reading takes the messages out, so a second call returns only what has come since.
    for (auto messages = listener.ReadMessages(); messages.MoveNext();)
        text += messages.Current() + ';';
    return text;
}

/// Made before any singleton, so destroyed after all of them.
struct Survivor
{
    ~Survivor() { EXPECT_THROW(Report::Fail("~Survivor").Throw(Exception::NOT_REACHED), Exception); }

    // Both are optional so that the Survivor is fully constructed while they are still empty, and
    // can be filled after that.
    std::optional<ListenerHolder> holder;
    std::optional<Logger> logger;
};

void OutliveTheManagers()
{
    // Statics are destroyed in the reverse order of their construction. Being complete before the
    // next lines create any manager, this one is destroyed after them.
    static Survivor survivor;
    survivor.holder.emplace(new StdoutListener, LEVEL_ERROR);
    survivor.logger.emplace();
    const Exception makesItsManager("Test", Exception::NOT_REACHED);
    std::exit(0);
}

} // namespace

TEST_F(TextFileListenerTest, AnImportantMessageOpensTheFileWithTheSixteenBeforeIt)
{
    TextFileListener listener("trace.txt", 0, LEVEL_WARNING);
    // Writes 17 messages, one more than is kept, so "a" is lost and the file begins with "b".
    for (char c = 'a'; c <= 'q'; ++c)
        listener.Write(LEVEL_INFO, {c});
    EXPECT_FALSE(folder.Has("trace.txt"));

    listener.Write(LEVEL_WARNING, "alarm");
    // Once the file is open, messages below the listener's level are written too.
    listener.Write(LEVEL_VERBOSE, "after");

    EXPECT_EQ(folder.Read("trace.txt"), HEADER + "\n(messages more than 16 are ignored)\n\n"
                                                 "b\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\nn\no\np\nq\nalarm\nafter\n");
}

TEST_F(TextFileListenerTest, EachLineIsStampedWithTheTimeOfItsMessage)
{
    FakeClock clock;
    clock.SetLocal(2024y / 3 / 5, 14h + 3min + 9s);
    TextFileListener listener("trace.txt", TextFile::FLAG_TIMESTAMP, LEVEL_WARNING);

    listener.Write(LEVEL_INFO, "first\nsecond");
    // The kept message reaches the file no earlier than 14:04:09 but shows 14:03:09, so the stamp
    // is taken at Write. The empty message leaves no line of its own.
    clock.Advance(1min);
    listener.Write(LEVEL_ERROR, "");
    listener.Write(LEVEL_ERROR, "third");

    EXPECT_EQ(folder.Read("trace.txt"), HEADER + "[14:03:09] first\n\n[14:03:09] second\n[14:04:09] third\n");
}

TEST_F(TextFileListenerTest, TheNameCanChangeUntilTheFileOpens)
{
    EXPECT_THAT([] { TextFileListener("missing/a", TextFile::FLAG_OPEN_AT_ONCE, LEVEL_ERROR); },
                ThrowsTezzo("Check failed \"!m_file.fail()\""));

    // Without the flag the bad path goes unnoticed until a message has to open the file.
    auto* listener = new TextFileListener("missing/a", 0, LEVEL_ERROR);
    const ListenerHolder holder(listener, LEVEL_VERBOSE);
    WriteInfo("queued");
    // The failed opening throws and loses this message, while "queued" is kept for the next
    // attempt.
    EXPECT_THROW(listener->Write(LEVEL_ERROR, "lost"), Exception);

    listener->ChangeFileName("b");
    Write(LEVEL_ERROR, "opens");
    // Too late, as "b" is open. The refusal is itself traced and so lands in the same file.
    listener->ChangeFileName("c");

    EXPECT_EQ(folder.Read("b"), HEADER + "queued\nopens\nCannot change trace file name, current: b, to-change: c\n");
}

TEST_F(TextFileListenerTest, NoProgramThatTheProcessStartsInheritsTheTraceOrALog)
{
    const TextFileListener listener("trace.txt", TextFile::FLAG_OPEN_AT_ONCE, LEVEL_ERROR);
    // Exactly one descriptor is expected, so a file that is closed or opened twice fails as well.
    EXPECT_THAT(DescriptorFlagsOf(folder.Path("trace.txt")), testing::ElementsAre(FD_CLOEXEC));

    // A log stays open until exit, so each run of this test opens one of its own.
    static int runs = 0;
    const Logger logger(Sprintf("commands%d", ++runs));
    std::vector<int> logFlags;
    // Looks for the log by its extension, so the rest of its name does not matter.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        if (entry.path().extension() == ".log")
            logFlags = DescriptorFlagsOf(entry.path());
    EXPECT_THAT(logFlags, testing::ElementsAre(FD_CLOEXEC));
}

TEST(TextFile, AHeaderLineIsAsWideAsTheHeader)
{
    // Both lines are 79 wide, like the rule of '=' signs: 2 + 3 + 72 + 2, and 2 + 75 + 2 with the
    // longer text cut.
    EXPECT_EQ(TextFile::MakeHeaderLine("abc"), "* abc" + std::string(72, ' ') + " *");
    EXPECT_EQ(TextFile::MakeHeaderLine(std::string(80, 'x')), "* " + std::string(75, 'x') + " *");
}

TEST(ListenerHolder, ItsListenerHearsOnlyWhileRegistered)
{
    auto* queue = new BufferQueueListener;
    ListenerHolder holder(queue, LEVEL_INFO);

    WriteInfo("a");
    // Unregisters the listener but keeps it alive, so Init can register the same one again.
    holder.Fin();
    WriteInfo("b");
    holder.Init();
    // Wide text reaches the listener as UTF-8: U+00E9 becomes C3 A9.
    WriteW(LEVEL_INFO, L"\u00E9");
    EXPECT_EQ(Drain(*queue), "a;\xC3\xA9;");

    // Given the listener it already holds, Reset must keep it alive and change only the level.
    holder.Reset(queue, LEVEL_WARNING);
    WriteInfo("c");
    WriteWarning("d");
    EXPECT_EQ(Drain(*queue), "d;");
}

TEST(TraceDeathTest, StaticObjectsMayOutliveTheManagers)
{
    Testing::DieInAFreshProcess();
    EXPECT_EXIT(OutliveTheManagers(), testing::ExitedWithCode(0), "^$");
}
