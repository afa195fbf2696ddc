#include <Tezzo/Singleton.h>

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
    std::atexit([] { std::cerr << (Loud<'A', 0x80000000>::Instance() ? " alive" : " gone"); });
    Loud<'Z', 0x80000005>::Instance();
    Loud<'A', 0x80000000>::Instance();
    Loud<'B', 0x80000000>::Instance();
    Loud<'0', 0>::Instance();
    Loud<'C', 0x80000000>::Instance();
    std::exit(0);
}

struct FailsOnce : Singleton<FailsOnce, 1>
{
    static inline std::atomic<int> attempts = 0;

    FailsOnce()
    {
        if (++attempts == 1)
            throw std::runtime_error("not yet");
    }
};

} // namespace

TEST(SingletonDeathTest, DieInAscendingLongevityNewestFirstAndStayDead)
{
    EXPECT_EXIT(UseSingletonsAndExit(), testing::ExitedWithCode(0), "^0CBAZ gone$");
}

TEST(Singleton, AFailedCreationIsRetriedOnceHoweverManyThreadsAsk)
{
    EXPECT_THROW(FailsOnce::Instance(), std::runtime_error);

    FailsOnce* seen[4] = {};
    {
        std::vector<std::jthread> threads;
        for (auto& slot : seen)
            threads.emplace_back([&slot] { slot = FailsOnce::Instance(); });
    }

    EXPECT_EQ(FailsOnce::attempts, 2);
    EXPECT_EQ(std::ranges::count(seen, FailsOnce::GetInstance()), 4);
}
