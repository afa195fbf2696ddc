#include <Tezzo/ExceptionCatcher.h>
#include <Tezzo/Testing/ThrowsTezzo.h>
#include <Tezzo/Testing/TraceCapture.h>

using namespace Tezzo;
using namespace Tezzo::Testing;

TEST(Exception, TheTextNamesThePlaceAndStaysValid)
{
    const Exception e(127, "Buffer.cpp", "SharedBuffer", "Invalid argument");
    const char* first = e.what();

    EXPECT_EQ(e.what(), first);
    EXPECT_STREQ(first, "File: Buffer.cpp, Line: 127, What: Invalid argument");
}

TEST(Exception, AFailedCheckQuotesItsCondition)
{
    EXPECT_THAT([] { TEZZO_CHECK(1 > 2); }, ThrowsTezzo("Check failed \"1 > 2\""));
}

TEST(Exception, TheHookSeesEachCreationButNoCopy)
{
    static int creations;
    creations = 0;
    const Exception::CreateHook hook = [](const Exception&) { ++creations; };

    EXPECT_EQ(Exception::SetCreateHook(hook), nullptr);
    const Exception original("Test", "Not reached");
    const Exception copy = original;

    EXPECT_EQ(Exception::SetCreateHook(nullptr), hook);
    EXPECT_EQ(creations, 1);
}

TEST(ExceptionCatcher, ACallThatReturnsGivesItsResult)
{
    const ExceptionCatcher<std::size_t> catcher(&std::string::size, std::string("abc"));

    EXPECT_FALSE(catcher.IsCaught());
    EXPECT_EQ(catcher.GetResult(), 3u);
    EXPECT_EQ(catcher.GetErrorMessage(), "");
}

TEST(ExceptionCatcher, WhateverIsThrownIsRecordedAndTraced)
{
    const struct
    {
        std::function<int()> call;
        const char* recorded;
        const char* traced;
        const char* reason;
    } cases[] = {
        {[]() -> int { throw Exception(7, "A.cpp", "Open", "Function failed"); },
         "ERROR: Catch an Tezzo Exception\n file: A.cpp, line: 7\n function: Open\n what: Function failed",
         "ERROR: Catch an Tezzo Exception\n  file: A.cpp, line: 7\n  function: Open\n  what: Function failed\n",
         "Function failed"},
        {[]() -> int { throw std::runtime_error("oops"); }, "ERROR: Catch a std::exception\nwhat: oops\n",
         "\nERROR: Catch a std::exception\n  what: oops\n", "oops"},
        {[]() -> int { throw 5; }, "ERROR: Catch an unknown exception\n", "\nERROR: Catch an unknown exception\n",
         "unknown exception"},
    };
    for (const auto& [call, recorded, traced, reason] : cases)
    {
        const TraceCapture trace;
        const ExceptionCatcher<int> catcher(call);

        EXPECT_TRUE(catcher.IsCaught());
        EXPECT_EQ(catcher.GetResult(), 0);
        EXPECT_EQ(catcher.GetErrorMessage(), recorded);
        EXPECT_EQ(catcher.GetReason(), reason);
        EXPECT_EQ(trace.Text(), traced);
    }
    EXPECT_FALSE(RunGuarded(std::function<void()>()));
}
