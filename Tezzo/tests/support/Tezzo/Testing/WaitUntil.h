#pragma once

#include <chrono>
#include <thread>

namespace Tezzo::Testing
{

/// Polls until the condition holds; false when the real deadline passes first. The deadline only ends a test that has
/// already failed, so it is long enough for a loaded machine.
template <class Condition>
[[nodiscard]] bool WaitUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(30))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

} // namespace Tezzo::Testing
