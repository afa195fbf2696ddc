/*
 * Checks the order in which singletons die at exit and how a creation that throws is retried. Both
 * scenarios run in a child process that reports on cerr, and the parent matches that text.
 */
#include <Tezzo/Singleton.h>
#include <Tezzo/Testing/FreshProcess.h>

#include <gtest/gtest.h>

#include <iostream>
#include <thread>

using namespace Tezzo;

namespace
{

template <char NAME, std::uint32_t LONGEVITY>
struct Loud : Singleton<Loud<NAME, LONGEVITY>, LONGEVITY>
{
    ~Loud() { std::cerr << NAME; }
};

void UseSingletonsAndExit()
{
    // Registered before the first singleton is created, so it runs after their destruction and
    // finds no instance.
    std::atexit([] { std::cerr << (Loud<'A', 0x80000000>::Instance() ? " alive" : " gone"); });
    // Lower longevity dies first, and equals die newest first: 0, then C, B, A, then Z. Compared
    // as signed numbers, the values from 0x80000000 up would be negative and go before 0.
    Loud<'Z', 0x80000005>::Instance();
    Loud<'A', 0x80000000>::Instance();
    Loud<'B', 0x80000000>::Instance();
    Loud<'0', 0>::Instance();
    Loud<'C', 0x80000000>::Instance();
    std::exit(0);
}

struct FailsOnce : Singleton<FailsOnce, 1>
{
    // Counts constructor runs: one that throws and one that succeeds, however many threads ask.
    static inline std::atomic<int> attempts = 0;

    FailsOnce()
    {
        if (++attempts == 1)
            throw std::runtime_error("not yet");
    }
};

/// The creation of a singleton happens once in a process, so it is watched in a process of its own.
void FailOnceThenAskFromFourThreads()
{
    bool threw = false;
    try
    {
        FailsOnce::Instance();
    }
    catch (const std::runtime_error&)
    {
        threw = true;
    }

    FailsOnce* seen[4] = {};
    {
        std::vector<std::jthread> threads;
        for (auto& slot : seen)
            threads.emplace_back([&slot] { slot = FailsOnce::Instance(); });
    }
    // The threads have joined, so the slots can be read without a lock.
    std::cerr << "threw: " << threw << ", attempts: " << FailsOnce::attempts
              << ", one instance: " << std::ranges::count(seen, FailsOnce::GetInstance());
    std::exit(0);
}

} // namespace

TEST(SingletonDeathTest, DieInAscendingLongevityNewestFirstAndStayDead)
{
    Testing::DieInAFreshProcess();
    EXPECT_EXIT(UseSingletonsAndExit(), testing::ExitedWithCode(0), "^0CBAZ gone$");
}

TEST(SingletonDeathTest, AFailedCreationIsRetriedOnceHoweverManyThreadsAsk)
{
    Testing::DieInAFreshProcess();
    EXPECT_EXIT(FailOnceThenAskFromFourThreads(), testing::ExitedWithCode(0),
                "^threw: 1, attempts: 2, one instance: 4$");
}
