#include <Tezzo/DateTime.h>

#include <Tezzo/Testing/FakeClock.h>
#include <Tezzo/Testing/FreshProcess.h>
#include <Tezzo/Testing/TraceCapture.h>

#include <boost/lexical_cast/bad_lexical_cast.hpp>
#include <gmock/gmock.h>

#include <cstdlib>

using namespace Tezzo;
using namespace Tezzo::Testing;
using namespace std::chrono_literals;

namespace
{

constexpr DateTime NEVER = DateTime::FromCount(TimeSpan::PLUS_INFINITY);
constexpr DateTime INVALID = DateTime::FromCount(TimeSpan::NOT_A_DATE_TIME);
constexpr const char* BAD_YEAR = "Year is out of valid range: 1400..9999";

DateTime Tuesday()
{
    return {DateTime::FromDate(2024, 3, 5), TimeSpan(7, 8, 9)};
}

auto OutOfRange(const std::string& text)
{
    return testing::ThrowsMessage<std::out_of_range>(testing::StrEq(text));
}

void CheckUniversalTimeAtUtcPlus8()
{
    setenv("TZ", "CST-8", 1);
    tzset();
    std::cerr << Tuesday().ToUniversalTime().ToString() << ' ' << Tuesday().ToTimeT();
    std::exit(0);
}

} // namespace

TEST(DateTime, HasItsTextForms)
{
    EXPECT_EQ(DateTime().ToString(), "9999-12-31 23:59:59.999999");
    EXPECT_EQ(DateTime::Min().ToString(), "1400-01-01 00:00:00");
    EXPECT_EQ((Tuesday() + 120us).ToString(), "2024-03-05 07:08:09.000120");
    EXPECT_EQ((Tuesday() + 50s).ToStringWithoutSecond(), "2024-03-05 07:08");
    EXPECT_EQ(Tuesday().Format("%Y/%m/%d %H-%M-%S.%f"), "2024/03/05 07-08-09.000000");
    EXPECT_EQ(NEVER.Format("%Y"), "+infinity");
}

TEST(DateTime, FromDateChecksTheWholeValuesInOrder)
{
    EXPECT_EQ(DateTime::FromDate(2000, 1, 1).Count(), 2451545 * 86'400'000'000);
    EXPECT_THAT([] { DateTime::FromDate(1399, 0, 0); }, OutOfRange(BAD_YEAR));
    EXPECT_THAT([] { DateTime::FromDate(67560, 1, 1); }, OutOfRange(BAD_YEAR));
    EXPECT_THAT([] { DateTime::FromDate(2024, 65537, 0); }, OutOfRange("Month number is out of range 1..12"));
    EXPECT_THAT([] { DateTime::FromDate(2024, 1, 65537); }, OutOfRange("Day of month value is out of range 1..31"));
    EXPECT_THAT([] { DateTime::FromDate(2023, 2, 29); }, OutOfRange("Day of month is not valid for year"));
}

TEST(DateTime, FollowsTheCalendar)
{
    EXPECT_EQ(DateTime(Tuesday(), 25h).ToString(), "2024-03-06 01:00:00");
    EXPECT_EQ(DateTime(Tuesday(), TimeSpan(1, -30, 0)).ToString(), "2024-03-04 22:30:00");
    EXPECT_EQ(Tuesday().AddDays(-5).EndOfMonth().ToString(), "2024-02-29 00:00:00");
    EXPECT_EQ(Tuesday().AddDays(-5).AddMonths(1).ToString(), "2024-03-31 07:08:09");
    EXPECT_EQ(Tuesday().AddDays(-5).AddYears(76).ToString(), "2100-02-28 07:08:09");
    EXPECT_EQ(Tuesday().DaysUntilWeekday(2), 0);
    EXPECT_EQ(Tuesday().DaysUntilWeekday(1), 6);
    EXPECT_EQ((Tuesday().Date() - Tuesday()).ToString(), "-07:08:09");
}

TEST(DateTime, ReservedValuesPassThroughArithmeticAndFailCalendarQueries)
{
    const auto forever = TimeSpan::FromCount(TimeSpan::PLUS_INFINITY);

    EXPECT_TRUE(DateTime() < INVALID && INVALID < NEVER);
    EXPECT_EQ(NEVER.Date() + 1h, NEVER);
    EXPECT_EQ(NEVER.TimeOfDay(), forever);
    EXPECT_EQ(NEVER - forever, INVALID);
    EXPECT_EQ((Tuesday() - forever).Count(), TimeSpan::MINUS_INFINITY);
    EXPECT_EQ(DateTime(Tuesday(), forever), NEVER);

    EXPECT_THAT([] { NEVER.ToString(); }, OutOfRange(BAD_YEAR));
    EXPECT_THAT([] { (DateTime::Max() + 1us).Year(); }, OutOfRange(BAD_YEAR));
    EXPECT_THAT([] { NEVER.DaysUntilWeekday(7); }, OutOfRange("Weekday is out of range 0..6"));
    EXPECT_THAT([] { INVALID.ToTimeT(); }, OutOfRange("tm unable to handle not-a-date-time value"));
}

TEST(DateTime, TryParseTakesLooseForms)
{
    const std::pair<const char*, const char*> cases[] = {
        {"2024-03-05 07:08:09.5", "2024-03-05 07:08:09.500000"},
        {"2024/Mar/5 25:00", "2024-03-06 01:00:00"},
        {"9999-12-31 23:59:59.999999", "9999-12-31 23:59:59.999999"},
    };
    for (const auto& [text, expected] : cases)
    {
        DateTime time = DateTime::Min();
        EXPECT_TRUE(time.TryParse(text));
        EXPECT_EQ(time.ToString(), expected);
    }
}

TEST(DateTime, TryParseReportsBadTextAndKeepsTheValue)
{
    for (const std::string text :
         {"", "2024-03-05", "2024-02-30 00:00:00", "2024-03-05 x", "2024-\xE4\xB8-05 00:00", "9999-12-31 25:00:00",
          "1400-01-01 -00:00:01", "9999-12-31 2147483647:65535:65535", "2024-03-05 99999999999:00", "2024-03-05 !12345",
          "!12345-03-05 00:00", "2024-03-!12345 00:00", "2024-03-05 00:00:!12345", "2024-03-05 00:+5",
          "2024-03-05 00:00 x"})
    {
        const TraceCapture trace;
        DateTime time = Tuesday();
        EXPECT_FALSE(time.TryParse(text));
        EXPECT_EQ(time, Tuesday());
        EXPECT_EQ(trace.Text(), "FAIL: TryParse - time_from_string() throws\n  input: " + text + '\n');
    }
}

TEST(DateTime, NowIsTheClockInWholeSeconds)
{
    FakeClock clock;
    clock.SetLocal(2024y / 3 / 5, 7h + 8min + 9999ms);
    EXPECT_EQ(DateTime::Now(), Tuesday());
}

TEST(DateTimeDeathTest, ValuesAreLocalTime)
{
    Testing::DieInAFreshProcess();
    EXPECT_EXIT(CheckUniversalTimeAtUtcPlus8(), testing::ExitedWithCode(0), "^2024-03-04 23:08:09 1709593689$");
}

TEST(TimeSpan, ComponentsCarryTheSign)
{
    const TimeSpan span = TimeSpan::FromString("-25:61:03.25");
    EXPECT_EQ(std::tuple(span.Hours(), span.Minutes(), span.Seconds(), span.Fraction()),
              std::tuple(-26, -1, -3, -250000));
}

TEST(TimeSpan, MinutesOrSecondsThatOverflowInsideBoostAreRefused)
{
    for (const char* text : {"0: 12345", "1:2:!12345", "-20:0(T/09010:5", "1::.,1000 0", "0:123456"})
        EXPECT_THROW(TimeSpan::FromString(text), boost::bad_lexical_cast) << text;
    EXPECT_EQ(TimeSpan::FromString("1:0000059:+5.123456789").ToString(), "01:59:05.123456");
}
