#include <Tezzo/Thread.h>

#include "ThreadImpl.h"

#include <Tezzo/ThisThread.h>

namespace Tezzo
{

Thread::Thread() : m_impl(std::make_shared<ThreadImpl>()) {}

Thread::~Thread()
{
    m_impl->LetGo();
}

void Thread::Start(const std::string& name, Body body, std::uint32_t interval)
{
    m_impl->Start(name, {.body = std::move(body), .interval = interval});
}

void Thread::Start(Executable* executable, std::uint32_t interval)
{
    Start(executable->GetName(), std::bind_front(&Executable::Execute, executable), interval);
}

void Thread::StartOnce(const std::string& name, std::function<void()> function)
{
    m_impl->Start(name, {.body = VoidExecuteWrapper{std::move(function), EXECUTE_STOP}, .exitOnException = true});
}

void Thread::StartLoop(const std::string& name, std::function<void()> function, std::uint32_t interval)
{
    Start(name, VoidExecuteWrapper{std::move(function), EXECUTE_CONTINUE}, interval);
}

void Thread::Wake()
{
    m_impl->Wake();
}

void Thread::Abort()
{
    m_impl->Abort();
}

void Thread::Interrupt()
{
    m_impl->Interrupt();
}

void Thread::Join()
{
    m_impl->Join();
}

bool Thread::TimedJoin(std::uint32_t limit)
{
    return m_impl->TimedJoin(limit);
}

void Thread::Sleep(std::uint32_t milliseconds)
{
    ThisThread::Sleep(milliseconds);
}

void Thread::SetInterval(std::uint32_t interval)
{
    m_impl->SetInterval(interval);
}

std::uint32_t Thread::GetInterval() const
{
    return m_impl->GetInterval();
}

bool Thread::IsJoinable() const
{
    return m_impl->IsJoinable();
}

bool Thread::IsStarted() const
{
    return m_impl->GetState() != ThreadImpl::NOT_STARTED;
}

bool Thread::IsAlive() const
{
    return m_impl->GetState() == ThreadImpl::RUNNING;
}

bool Thread::IsAborted() const
{
    return m_impl->IsAborted();
}

std::uint32_t Thread::GetThreadId() const
{
    return m_impl->Status().GetFacts().threadId;
}

std::string Thread::GetName() const
{
    return m_impl->GetName();
}

void Thread::SetStatusText(const std::string& text)
{
    m_impl->Status().SetText(text);
}

void ThreadExecution::PutInterruptionPoint()
{
    boost::this_thread::interruption_point();
}

} // namespace Tezzo
