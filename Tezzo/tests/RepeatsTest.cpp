/*
 * Checks the tally that reports a cause once and its repeats later as a count, first on `Repeats`
 * itself and then through the warnings of `Report`. Counts reach a teller callback, which `Told`
 * records as lines of text. A fake clock stands in for time where the moment of telling matters.
 */
#include <Tezzo/Repeats.h>
#include <Tezzo/Report.h>
#include <Tezzo/Testing/FakeClock.h>
#include <Tezzo/Testing/TraceCapture.h>

#include <gmock/gmock.h>

#include <thread>

namespace Tezzo
{
namespace
{

using testing::ElementsAre;
using testing::IsEmpty;

struct Told
{
    // The callback keeps a pointer to this object, which must therefore stay in place and outlive
    // the calls to the teller.
    Repeats::Teller Teller()
    {
        return [this](const std::string& cause, std::uint64_t count) {
            lines.push_back(cause + " " + std::to_string(count));
        };
    }

    std::vector<std::string> lines;
};

TEST(Repeats, ACauseIsNewOnceAndItsRepeatsAreToldAsACountWhileTheyGoOnAndAtTheEnd)
{
    Testing::FakeClock clock;
    Told told;
    Repeats repeats(told.Teller());

    EXPECT_TRUE(repeats.IsNew("a"));
    EXPECT_FALSE(repeats.IsNew("a"));
    EXPECT_TRUE(repeats.IsNew("b"));
    EXPECT_FALSE(repeats.IsNew("a"));
    EXPECT_THAT(told.lines, IsEmpty());

    clock.Advance(std::chrono::milliseconds(Repeats::TOLD_EVERY_MS));
    // The telling happens inside this call, after its own repeat is counted: "b" is told as 1, not
    // 0.
    EXPECT_FALSE(repeats.IsNew("b"));
    EXPECT_THAT(told.lines, ElementsAre("a 2", "b 1"));

    // Telling resets the counts but keeps the causes known, so "a" is a repeat and counts from 1
    // again.
    EXPECT_FALSE(repeats.IsNew("a"));
    repeats.TellAll();
    // Nothing has been repeated since the last telling, so this adds no line.
    repeats.TellAll();
    EXPECT_THAT(told.lines, ElementsAre("a 2", "b 1", "a 1"));

    // Told elsewhere, on the way out.
    EXPECT_FALSE(repeats.IsNew("b"));
    Told elsewhere;
    // The teller passed here replaces the one from the constructor for this call; `told` stays at
    // three lines.
    repeats.TellAll(elsewhere.Teller());
    EXPECT_THAT(elsewhere.lines, ElementsAre("b 1"));
    EXPECT_EQ(told.lines.size(), 3u);
}

TEST(Repeats, ACausePastTheLimitHasTheCountsToldAndTheTallyStartsAnew)
{
    const Testing::FakeClock clock;
    Told told;
    Repeats repeats(told.Teller());
    for (std::size_t cause = 0; cause < Repeats::MAX_CAUSES; ++cause)
        ASSERT_TRUE(repeats.IsNew(std::to_string(cause)));
    EXPECT_FALSE(repeats.IsNew("0"));

    // The table is full, so this cause empties it. Only "0" had a repeat to tell, and afterwards
    // "0" counts as new again.
    EXPECT_TRUE(repeats.IsNew("new"));
    EXPECT_THAT(told.lines, ElementsAre("0 1"));
    EXPECT_TRUE(repeats.IsNew("0"));
}

TEST(Repeats, ThreadsCountTogether)
{
    Told told;
    Repeats repeats(told.Teller());
    std::atomic<int> news = 0;
    {
        std::vector<std::jthread> threads;
        for (int thread = 0; thread < 4; ++thread)
            threads.emplace_back([&] {
                for (int i = 0; i < 1000; ++i)
                    news += repeats.IsNew("a");
            });
    }
    repeats.TellAll();
    EXPECT_EQ(news, 1);
    // 4 * 1000 calls less the one that was new.
    EXPECT_THAT(told.lines, ElementsAre("a 3999"));
}

TEST(Report, AWarningOnceIsWrittenOnceForItsCauseAndItsRepeatsAsACount)
{
    const Testing::FakeClock clock;
    const Testing::TraceCapture trace;
    // The third argument is part of the cause: host "a" comes three times and is written once,
    // with two repeats, while "b" has none to tell. Details chained to a repeat are dropped, and
    // the final count shows the host but not the file.
    for (const char* host : {"a", "a", "b", "a"})
        Report::WarningOnce("Load", "Picture cannot be fetched", std::string("host: ") + host)
            .Detail("  host: %s, file: %d", host, 7)
            .WarningDetail("  %s", "more");
    Report::WarningOnce("Load", "Pack cannot be loaded");
    Report::WarningOnce("Load", "Pack cannot be loaded");
    Report::TellRepeats();
    Report::TellRepeats();

    EXPECT_EQ(trace.Text(), "WARNING: Load - Picture cannot be fetched\n  host: a, file: 7\n  more\n"
                            "WARNING: Load - Picture cannot be fetched\n  host: b, file: 7\n  more\n"
                            "WARNING: Load - Pack cannot be loaded\n"
                            "WARNING: Load - Pack cannot be loaded (the same warning 1 time more)\n"
                            "WARNING: Load - Picture cannot be fetched (the same warning 2 times more)\n  host: a\n");
}

} // namespace
} // namespace Tezzo
