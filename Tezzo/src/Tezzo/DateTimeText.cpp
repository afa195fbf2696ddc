#include <Tezzo/DateTime.h>

#include <Tezzo/BoostTime.h>
#include <Tezzo/Mutex.h>
#include <Tezzo/Report.h>
#include <Tezzo/Singleton.h>
#include <Tezzo/Sprintf.h>

#include <boost/date_time/posix_time/posix_time_io.hpp>
#include <boost/date_time/posix_time/time_parsers.hpp>

#include <optional>
#include <sstream>

namespace Tezzo
{
namespace Lexical
{

/// Writes times by free format strings through one stream, which callers on any thread take in turn.
class DateTimeFormatter
{
public:
    DateTimeFormatter() { m_stream.imbue(std::locale(std::locale::classic(), m_facet)); }

    std::string Format(const boost::posix_time::ptime& time, const std::string& format)
    {
        const Mutex::UniqueLock lock(m_mutex);
        m_facet->format(format.c_str());
        m_stream.str("");
        m_stream << time;
        return m_stream.str();
    }

private:
    Mutex m_mutex;
    boost::posix_time::time_facet* m_facet = new boost::posix_time::time_facet; // The stream's locale owns it.
    std::stringstream m_stream;
};

} // namespace Lexical

namespace
{

std::optional<DateTime> Parse(const std::string& text)
{
    try
    {
        return FromBoost(boost::posix_time::time_from_string(text));
    }
    catch (const std::exception&)
    {
        return std::nullopt;
    }
}

} // namespace

std::string DateTime::ToDateString() const
{
    return Sprintf("%4u-%02u-%02u", Year(), Month(), Day());
}

std::string DateTime::ToString() const
{
    return ToDateString() + ' ' + TimeOfDay().ToString();
}

std::string DateTime::ToStringWithoutSecond() const
{
    const TimeSpan time = TimeOfDay();
    return ToDateString() + ' ' + Sprintf("%02u:%02u", time.Hours(), time.Minutes());
}

std::string DateTime::Format(const std::string& format) const
{
    if (auto* shared = Singleton<Lexical::DateTimeFormatter, LONGEVITY_SERVICE>::Instance())
        return shared->Format(ToBoost(*this), format);
    return Lexical::DateTimeFormatter().Format(ToBoost(*this), format); // The process is exiting.
}

bool DateTime::TryParse(const std::string& text)
{
    // The parser sets no limit to the hours, so they can carry a valid date out of the calendar.
    const std::optional<DateTime> parsed = Parse(text);
    if (!parsed || *parsed < Min() || *parsed > Max())
    {
        Report::Fail("TryParse", "time_from_string() throws").Detail("  input: %s", text);
        return false;
    }
    *this = *parsed;
    return true;
}

} // namespace Tezzo
