#pragma once

#include <cerrno>
#include <chrono>

#include <poll.h>

namespace VekLegacy
{

/// The events that a socket has within the time: 0 for none, -1 with `errno` for a failure. Signals don't cut it short.
inline int Poll(int socket, short events, std::chrono::milliseconds timeout = {})
{
    using namespace std::chrono;

    pollfd request{socket, events, 0};
    while (true)
    {
        const auto start = timeout > 0ms ? steady_clock::now() : steady_clock::time_point();
        if (poll(&request, 1, static_cast<int>(std::max(timeout, 0ms).count())) >= 0)
            break;
        if (errno != EINTR)
            return -1;
        timeout -= ceil<milliseconds>(steady_clock::now() - start);
    }

    if (request.revents & POLLNVAL)
    {
        errno = EBADF;
        return -1;
    }
    return request.revents;
}

} // namespace VekLegacy
