#pragma once

#include <Tezzo/Exception.h>

#include <functional>
#include <string>

namespace Tezzo
{

/// The outcome of a guarded call.
class ExceptionCatcherBase
{
public:
    bool IsCaught() const { return m_isCaught; }
    const std::string& GetErrorMessage() const { return m_errorMessage; }
    /// What went wrong, without where in the code: the text to show a script or a user.
    const std::string& GetReason() const { return m_reason; }

    /// Each records one exception and traces it at the error level.
    void OnCatchTezzoException(const Exception& e);
    void OnCatchStdException(const std::exception& e);
    void OnCatchUnknown();

protected:
    template <class F>
    void Guard(F&& call)
    {
        try
        {
            call();
        }
        catch (...)
        {
            OnCatch();
        }
    }

private:
    void OnCatch();

    bool m_isCaught = false;
    std::string m_errorMessage;
    std::string m_reason;
};

template <class R>
class ExceptionCatcherImpl : public ExceptionCatcherBase
{
public:
    /// Value-initialized when the call threw.
    const R& GetResult() const { return m_result; }

protected:
    template <class... Call>
    void DoInvoke(Call&&... call)
    {
        m_result = std::invoke(std::forward<Call>(call)...);
    }

private:
    R m_result{};
};

/// Makes a call at once and lets nothing that it throws travel further, not even a thread's interruption.
template <class R>
class ExceptionCatcher : public ExceptionCatcherImpl<R>
{
public:
    template <class F, class... Args>
    explicit ExceptionCatcher(F&& callable, Args&&... args)
    {
        this->Guard([&] { this->DoInvoke(std::forward<F>(callable), std::forward<Args>(args)...); });
    }
};

template <>
class ExceptionCatcher<void> : public ExceptionCatcherBase
{
public:
    template <class F, class... Args>
    explicit ExceptionCatcher(F&& callable, Args&&... args)
    {
        Guard([&] { std::invoke(std::forward<F>(callable), std::forward<Args>(args)...); });
    }
};

/// Makes a call and traces whatever it throws. True when it returned normally.
template <class F, class... Args>
bool RunGuarded(F&& callable, Args&&... args)
{
    return !ExceptionCatcher<void>(std::forward<F>(callable), std::forward<Args>(args)...).IsCaught();
}

} // namespace Tezzo
