/*
 * Builds exceptions and shows each one to an optional hook as it is constructed. The hook lives in
 * a singleton that may be gone, so its users test the pointer and then go on without it.
 */
#include <Tezzo/Exception.h>

#include <Tezzo/Singleton.h>
#include <Tezzo/Sprintf.h>

#include <utility>

namespace Tezzo
{

/// Keeps the creation hook and serializes the calls to it.
class ExceptionManager : public Singleton<ExceptionManager, LONGEVITY_LAST>
{
public:
    Exception::CreateHook SetCreateHook(Exception::CreateHook hook)
    {
        // OnCreate() holds this lock during the call, so another thread can't still be in the
        // former hook when this returns.
        const std::lock_guard lock(m_mutex);
        return std::exchange(m_createHook, hook);
    }

    void OnCreate(const Exception& exception)
    {
        const std::lock_guard lock(m_mutex);
        if (m_createHook)
            m_createHook(exception);
    }

private:
    Exception::CreateHook m_createHook = nullptr;
    Mutex m_mutex;
};

Exception::CreateHook Exception::SetCreateHook(CreateHook hook)
{
    auto* manager = ExceptionManager::Instance();
    return manager ? manager->SetCreateHook(hook) : nullptr;
}

// m_what is made from the members because the parameters have been moved from. The hook runs
// within this constructor, before the constructor of a derived class has run its body.
Exception::Exception(std::uint32_t line, std::string file, std::string function, std::string message)
    : m_line(line), m_file(std::move(file)), m_function(std::move(function)), m_message(std::move(message)),
      m_what(Sprintf("File: %s, Line: %d, What: %s", m_file, m_line, m_message))
{
    if (auto* manager = ExceptionManager::Instance())
        manager->OnCreate(*this);
}

Exception::Exception(std::string function, std::string message, std::source_location where)
    : Exception(where.line(), where.file_name(), std::move(function), std::move(message))
{}

void FailCheck(const char* function, const char* condition, std::source_location where)
{
    throw Exception(function, Sprintf("Check failed \"%s\"", condition), where);
}

} // namespace Tezzo
