#include <Tezzo/Mutex.h>
#include <Tezzo/ScopedUint32Ref.h>

#include <gtest/gtest.h>

#include <thread>

using namespace Tezzo;
using namespace std::literals;

namespace
{

/// Counts to 4000 on four threads, each step under the lock that `take` returns.
int CountUnder(auto take)
{
    int count = 0;
    const auto work = [&] {
        for (int i = 0; i < 1000; ++i)
            if (const auto lock = take())
                ++count;
    };
    {
        const std::jthread threads[] = {std::jthread(work), std::jthread(work), std::jthread(work), std::jthread(work)};
    }
    return count;
}

} // namespace

TEST(Mutex, SpinningAndTimedLockingExclude)
{
    SpinMutex spin;
    Mutex timed;

    EXPECT_EQ(CountUnder([&] { return SpinMutex::UniqueLock(spin); }), 4000);
    EXPECT_EQ(CountUnder([&] { return Mutex::UniqueLock(timed, 60s); }), 4000);
}

TEST(ScopedUint32Ref, ChangesTheVariableWhenTheScopeEnds)
{
    const auto after = [](std::uint32_t variable, ScopedUint32Ref::Mode mode) {
        ScopedUint32Ref{variable, mode, 9};
        return variable;
    };

    EXPECT_EQ(after(1234, ScopedUint32Ref::ASSIGN), 9u);
    EXPECT_EQ(after(5, ScopedUint32Ref::INCREMENT), 6u);
    EXPECT_EQ(after(0, ScopedUint32Ref::DECREMENT), 4294967295u);
}
