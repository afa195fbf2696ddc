#include <Tezzo/Mutex.h>
#include <Tezzo/ScopedUint32Ref.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <new>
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

// The thread sanitizer ends the test program if it takes two mutexes at one address for one, taken in both orders
// with a third. Locals of calls one after the other share addresses so.
template <class M>
void LockInBothOrdersAtOnePlace()
{
    const auto lockInOrder = [](auto& first, auto& second) {
        const std::lock_guard outer(first);
        const std::lock_guard inner(second);
    };
    Mutex other;
    alignas(M) std::byte place[sizeof(M)];
    auto* mutex = new (place) M;
    lockInOrder(*mutex, other);
    mutex->~M();
    mutex = new (place) M;
    lockInOrder(other, *mutex);
    mutex->~M();
}

} // namespace

TEST(Mutex, SpinningAndTimedLockingExclude)
{
    SpinMutex spin;
    Mutex timed;

    EXPECT_EQ(CountUnder([&] { return SpinMutex::UniqueLock(spin); }), 4000);
    EXPECT_EQ(CountUnder([&] { return Mutex::UniqueLock(timed, 60s); }), 4000);
}

TEST(Mutex, ALaterMutexAtTheSameAddressHasALockHistoryOfItsOwn)
{
    LockInBothOrdersAtOnePlace<Mutex>();
    LockInBothOrdersAtOnePlace<SimpleMutex>();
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
