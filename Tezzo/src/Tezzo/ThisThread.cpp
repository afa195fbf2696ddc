#include <Tezzo/ThisThread.h>

#include <pthread.h>
#include <unistd.h>

namespace Tezzo::ThisThread
{

std::uint32_t GetCurrentThreadId()
{
    return static_cast<std::uint32_t>(pthread_self());
}

std::uint32_t GetCurrentProcessId()
{
    return static_cast<std::uint32_t>(getpid());
}

} // namespace Tezzo::ThisThread
