/*
 * Checks when alarms fall due, and how strictly times, days, weekdays and compiler date macros are
 * read. The alarm tests pair a table of exact answers with a long walk that looks for answers in
 * the past. The calendar tests also fix which kind of error a bad value gives.
 */
#include <Tezzo/Alarm.h>
#include <Tezzo/Testing/ThrowsTezzo.h>

using namespace Tezzo;
using namespace Tezzo::Lexical;
using namespace Tezzo::Testing;
using namespace std::literals;

namespace
{

// Takes a time to the minute and adds the seconds. Text that does not parse fails the test without
// stopping it.
DateTime At(const std::string& text)
{
    DateTime time;
    EXPECT_TRUE(time.TryParse(text + ":00"));
    return time;
}

} // namespace

// Hours may leave the day: 25:30 is 01:30 on the next day, and -1:30 is 22:30 on the day before.
// Days past the month's end fall on its last day. Monthly days of 0 and below count back from that
// end: in April, -1 gives 30 - 1 = 29. For -30 asked on 30 January, 31 - 30 = 1 is past, 29 - 30 =
// -1 lies before February, and so 1 March is due.
TEST(Alarm, AnswersTheNextDueTime)
{
    // When asked at the very due time, the weekly alarm answers that same time, while the monthly
    // and yearly ones move on to the next period.
    const struct
    {
        Alarm alarm;
        const char* after;
        const char* due;
    } cases[] = {
        {DailyAlarm("08:00:00.5"), "2024-03-05 08:00", "2024-03-05 08:00"},
        {DailyAlarm(25, 30), "2024-03-05 08:01", "2024-03-06 01:30"},
        {DailyAlarm("-1:30"), "2024-03-05 23:00", "2024-03-06 22:30"},
        {WeeklyAlarm(Weekday("Mon"), 9h), "2024-03-05 10:00", "2024-03-11 09:00"},
        {WeeklyAlarm(Weekday("MONDAY"), 9, 0), "2024-03-11 09:00", "2024-03-11 09:00"},
        {MonthlyAlarm(15, 8, 0), "2024-01-15 08:00", "2024-02-15 08:00"},
        {MonthlyAlarm(31, "08:00"), "2024-04-10 00:00", "2024-04-30 08:00"},
        {MonthlyAlarm(30, "08:00"), "2024-04-30 08:00", "2024-05-30 08:00"},
        {MonthlyAlarm(-1, "08:00"), "2024-04-01 00:00", "2024-04-29 08:00"},
        {MonthlyAlarm(-30, "08:00"), "2024-01-30 09:00", "2024-03-01 08:00"},
        {MonthlyAlarm(0, "08:00"), "2024-01-30 09:00", "2024-01-31 08:00"},
        {YearlyAlarm(12, 25, 8, 0), "2024-12-25 08:00", "2025-12-25 08:00"},
        {YearlyAlarm("2/28", "08:00"), "2027-03-01 00:00", "2028-02-28 08:00"},
        {YearlyAlarm("2/29", 8h), "2025-01-10 00:00", "2025-02-28 08:00"},
        {YearlyAlarm("1/00", 8, 0), "2024-06-01 00:00", "2025-01-01 08:00"},
        {NeverAlarm(), "2024-06-01 00:00", "9999-12-31 23:59"},
    };
    // Compared to the minute, so the half second of the first case does not show.
    for (const auto& [alarm, after, due] : cases)
        EXPECT_EQ(alarm.NextDueTimeAfter(At(after)).ToStringWithoutSecond(), due) << after;
}

TEST(Alarm, NeverAnswersAPastTime)
{
    const Alarm alarms[] = {DailyAlarm(-23, 59),   WeeklyAlarm(Weekday("sun"), -1h), MonthlyAlarm(31, -1h),
                            MonthlyAlarm(-45, 8h), YearlyAlarm("2/29", 23h),         YearlyAlarm("12/31", -1h)};

    // Steps of 7 hours meet all 24 hours of the day once a week, and the range holds a February of
    // 29 days and one of 28. ASSERT stops at the first failure instead of repeating it for later
    // times.
    for (auto time = At("2023-12-01 00:00"); time < At("2025-04-01 00:00"); time = time + 7h)
        for (const auto& alarm : alarms)
            ASSERT_GE(alarm.NextDueTimeAfter(time), time) << time.ToString();
}

TEST(Calendar, TimesAndDaysAreReadStrictly)
{
    const TimeOfDay time("7:05:30");
    EXPECT_EQ(std::tuple(time.Hour(), time.Minute(), time.Second()), std::tuple(7, 5, 30));
    EXPECT_EQ(TimeOfDay("23:59").Second(), 0u);
    // In turn: hour too large, one-digit minute, leading space, second too large, colon with
    // nothing after it.
    for (const char* text : {"24:00", "7:5", " 7:05", "23:59:60", "19:30:"})
        EXPECT_THAT([&] { TimeOfDay{text}; }, ThrowsTezzo("Invalid operation")) << text;

    // No year is given, so 29 February is a valid day.
    EXPECT_EQ(DayOfYear("02-29").Day(), 29u);
    for (const char* text : {"13/1", "1/32", "1.2", "0/5"})
        EXPECT_THAT([&] { DayOfYear{text}; }, ThrowsTezzo("Invalid operation")) << text;
    // This fits the pattern, but April has 30 days, hence a different error from the texts above.
    EXPECT_THAT([] { DayOfYear("4/31"); }, ThrowsTezzo("Invalid argument"));
    EXPECT_THAT([] { YearlyAlarm(-1, 1, ""); }, ThrowsTezzo("Invalid argument"));
    EXPECT_THROW(DayOfYear(0, 1), std::out_of_range);

    // "Mon", "MONDAY" and "sun" are accepted elsewhere in these tests; a name cut in between is
    // not.
    EXPECT_FALSE(Weekday::IsValidName("thurs"));
    EXPECT_THAT([] { Weekday("Wednes"); }, ThrowsTezzo("Invalid operation"));
}

TEST(Calendar, ReadsTheCompilersDateAndTime)
{
    // The compiler pads a one-digit day with a space, hence the two spaces.
    EXPECT_EQ(DateTime::FromMacro("Mar  5 2024", "07:08:09").ToString(), "2024-03-05 07:08:09");
    // The date is found inside other text and in any case, and missing seconds count as 0.
    EXPECT_EQ(DateTime::FromMacro("built dec 05 2024 here", "7:08").ToString(), "2024-12-05 07:08:00");

    EXPECT_THAT([] { DateTime::FromMacro("Foo 5 2024", "7:08"); }, ThrowsTezzo("Invalid argument"));
    EXPECT_THAT([] { DateTime::FromMacro("Mar 5 24", "7:08"); }, ThrowsTezzo("Invalid argument"));
    // The text is well formed, and it is the calendar that refuses the day.
    EXPECT_THROW(DateTime::FromMacro("Feb 30 2024", "7:08"), std::out_of_range);
}
