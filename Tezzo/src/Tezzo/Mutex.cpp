#include <Tezzo/Mutex.h>

#include <thread>

namespace Tezzo
{

void SpinMutex::BackOff(unsigned failures)
{
    if (failures % 2 == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::nanoseconds(1000));
}

} // namespace Tezzo
