#pragma once

#include <gtest/gtest.h>

namespace Tezzo::Testing
{

/// Gives the death tests of the calling test a process as fresh as a program's start. A test that runs alone in its
/// process, as CTest runs each, forks it. Among other tests the program is started anew instead: a fork would keep
/// what the tests before it made, singletons and once-only records among them, but none of their threads, and at
/// exit it would wait out the time limits of threads that are not there. The new program, which runs only this test,
/// must take the same style to know its part.
inline void DieInAFreshProcess()
{
    const bool isStartedAnew = !GTEST_FLAG_GET(internal_run_death_test).empty();
    if (isStartedAnew || testing::UnitTest::GetInstance()->test_to_run_count() > 1 || GTEST_FLAG_GET(repeat) != 1)
        GTEST_FLAG_SET(death_test_style, "threadsafe");
}

} // namespace Tezzo::Testing
