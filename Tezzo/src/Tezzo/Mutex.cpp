#include <Tezzo/Mutex.h>

#include <thread>

#ifdef __SANITIZE_THREAD__
#include <sanitizer/tsan_interface.h>
#endif

namespace Tezzo
{
namespace
{

void ForgetLockHistory([[maybe_unused]] void* systemMutex)
{
#ifdef __SANITIZE_THREAD__
    __tsan_mutex_destroy(systemMutex, 0);
#endif
}

} // namespace

Mutex::~Mutex()
{
    ForgetLockHistory(native_handle());
}

bool Mutex::try_lock_for(std::chrono::microseconds limit)
{
#ifdef __SANITIZE_THREAD__
    // GCC 12's thread sanitizer does not see a lock that is taken against the steady clock.
    return try_lock_until(std::chrono::system_clock::now() + limit);
#else
    return try_lock_until(std::chrono::steady_clock::now() + limit);
#endif
}

SimpleMutex::~SimpleMutex()
{
    ForgetLockHistory(native_handle());
}

void SpinMutex::BackOff(unsigned failures)
{
    if (failures % 2 == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::nanoseconds(1000));
}

} // namespace Tezzo
