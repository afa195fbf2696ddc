#include <Tezzo/ExceptionCatcher.h>

#include <Tezzo/Trace.h>

namespace Tezzo
{

void ExceptionCatcherBase::OnCatch()
{
    try
    {
        throw;
    }
    catch (const Exception& e)
    {
        OnCatchTezzoException(e);
    }
    catch (const std::exception& e)
    {
        OnCatchStdException(e);
    }
    catch (...)
    {
        OnCatchUnknown();
    }
}

void ExceptionCatcherBase::OnCatchTezzoException(const Exception& e)
{
    m_isCaught = true;
    m_reason = e.GetMessage();
    m_errorMessage = Sprintf("ERROR: Catch an Tezzo Exception\n file: %s, line: %u\n function: %s\n what: %s",
                             e.GetFile(), e.GetLine(), e.GetFunction(), e.GetMessage());

    const std::lock_guard lock(*Trace::GetMutex());
    const Trace::ReportScope report(Trace::LEVEL_ERROR);
    Trace::Write(Trace::LEVEL_ERROR, "ERROR: Catch an Tezzo Exception");
    Trace::WriteInfo("  file: %s, line: %u", e.GetFile(), e.GetLine());
    Trace::WriteInfo("  function: %s", e.GetFunction());
    Trace::WriteInfo("  what: %s", e.GetMessage());
}

void ExceptionCatcherBase::OnCatchStdException(const std::exception& e)
{
    m_isCaught = true;
    m_reason = e.what();
    m_errorMessage = Sprintf("ERROR: Catch a std::exception\nwhat: %s\n", e.what());

    const std::lock_guard lock(*Trace::GetMutex());
    const Trace::ReportScope report(Trace::LEVEL_ERROR);
    Trace::Write(Trace::LEVEL_ERROR, "\nERROR: Catch a std::exception");
    Trace::WriteInfo("  what: %s", e.what());
}

void ExceptionCatcherBase::OnCatchUnknown()
{
    m_isCaught = true;
    m_errorMessage = "ERROR: Catch an unknown exception\n";
    m_reason = "unknown exception";

    Trace::Write(Trace::LEVEL_ERROR, "\nERROR: Catch an unknown exception");
}

} // namespace Tezzo
