#include <Tezzo/ThisThread.h>

#include "ThreadStatusImpl.h"

#include <boost/thread/thread_only.hpp>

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

std::uint32_t GetHardwareConcurrency()
{
    return std::max(boost::thread::hardware_concurrency(), 1u);
}

void Sleep(std::uint32_t milliseconds)
{
    boost::this_thread::interruption_point();
    boost::this_thread::sleep_for(boost::chrono::milliseconds(milliseconds));
}

void Yield()
{
    boost::this_thread::yield();
}

std::string GetStatusText()
{
    const auto* status = ThreadStatusImpl::s_thisStatus;
    return status ? status->GetFacts().text : "";
}

void SetStatusText(const std::string& text)
{
    if (auto* status = ThreadStatusImpl::s_thisStatus)
        status->SetText(text);
}

void BeginBusyRegion(const std::string& name)
{
    if (auto* status = ThreadStatusImpl::s_thisStatus)
        status->BeginBusyRegion(name);
}

void EndBusyRegion(const std::string& name)
{
    if (auto* status = ThreadStatusImpl::s_thisStatus)
        status->EndBusyRegion(name);
}

} // namespace Tezzo::ThisThread
