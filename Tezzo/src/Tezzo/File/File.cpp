#include <Tezzo/File.h>

#include <Tezzo/FileSystem.h>
#include <Tezzo/Report.h>
#include <Tezzo/Unicode.h>

namespace Tezzo
{
namespace
{

[[noreturn]] void FailOpen(const FileSystem::Path& name)
{
    auto report = Report::Fail("Open");
    if (name.IsAbsolute())
        report.VerboseDetail("  fileName: %s", name);
    else
        report.VerboseDetail("  fileName: %s, currentDir: %s", name, FileSystem::Path::CurrentDirectory());
    report.Throw(Exception::FUNCTION_FAILED);
}

} // namespace

void File::OpenStream(const std::string& name, std::ios::openmode mode)
{
    // Before opening: a name that cannot be widened must not cost the file its content.
    auto wideName = WidenString(name);

    if (m_file.IsOpen())
        FailOpen(name);
    m_file.Open(name, mode);
    if (!m_file.IsOpen())
        FailOpen(name);
    m_fileName = std::move(wideName);
}

void File::Close()
{
    m_file.Close();
    ReportIfFailed("Close");
    m_fileName.clear();
}

void File::CloseQuietly(const char* destructor) noexcept
{
    try
    {
        if (m_file.IsOpen())
            Close();
    }
    catch (...)
    {
        Report::Warning(destructor, "Close file failed").VerboseDetail("  fileName: %s", m_fileName);
    }
}

void File::CheckStream(const char* function, Where where) const
{
    Check(!m_file.fail(), function, "!m_file.fail()", where);
}

void File::ReportIfFailed(const char* function, Where where) const
{
    if (m_file.fail())
        Report::Fail(function).VerboseDetail("  fileName: %s", m_fileName).Throw(Exception::FUNCTION_FAILED, where);
}

} // namespace Tezzo
