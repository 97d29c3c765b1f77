/*
 * Checks reading, writing and calculating with dates and times. Texts are parsed to a DateTime in
 * many accepted layouts, and a value is written back in the US forms or by a pattern. Differences
 * and additions work in a unit from second to year. Expected values are built from their parts by
 * the two helpers below, so the parser is not used to check itself.
 */
#include "core/shell/Calendar.h"

#include <gtest/gtest.h>

namespace vorda {
namespace {

// Builds an expected value. Parts that form no date are recorded as a failure, and a default
// DateTime stands in, so the table being built can still be completed and the test goes on.
DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    auto v = DateTime::fromParts(y, mo, d, h, mi, s);
    EXPECT_TRUE(v.has_value()) << y << "-" << mo << "-" << d;
    return v.value_or(DateTime{});
}

// A time without a date. value() throws if the parts are refused, which ends the test at once.
DateTime timeOnly(int h, int mi, int s) { return DateTime::fromTime(h, mi, s).value(); }

// Numeric dates are read month first unless the year leads, so 1.3.2004 is January 3. The time may
// stand before or after the date, month names may be short or full in either case, and extra
// blanks do not matter. Twelve is the special hour: 12:00:00 AM is hour 0 and 12:30 PM stays at
// hour 12.
TEST(Calendar, ReadsTheAcceptedForms) {
    const std::pair<const char*, DateTime> cases[] = {
        {"1/15/2004", at(2004, 1, 15)},
        {"01/05/2004", at(2004, 1, 5)},
        {"1/15/2004 3:00:00 AM", at(2004, 1, 15, 3)},
        {"1/15/2004 12:00:00 AM", at(2004, 1, 15, 0)},
        {"1/15/2004 12:30:00 PM", at(2004, 1, 15, 12, 30)},
        {"1/15/2004 11:59:59 pm", at(2004, 1, 15, 23, 59, 59)},
        {"1/15/2004 3:00PM", at(2004, 1, 15, 15)},
        {"  1/15/2004   14:05  ", at(2004, 1, 15, 14, 5)},
        {"2004-03-01 14:05:09", at(2004, 3, 1, 14, 5, 9)},
        {"2004/3/1", at(2004, 3, 1)},
        {"1-15-2004", at(2004, 1, 15)},
        {"1.3.2004", at(2004, 1, 3)},
        {"14:05:09 Mar/01/2000", at(2000, 3, 1, 14, 5, 9)},
        {"14:05:09 01/31/2000", at(2000, 1, 31, 14, 5, 9)},
        {"1-Mar-2004", at(2004, 3, 1)},
        {"January 15, 2004", at(2004, 1, 15)},
        {"10:00:00 January 15, 2004", at(2004, 1, 15, 10)},
        {"sep 1 2004", at(2004, 9, 1)},
        {"September 5, 2004", at(2004, 9, 5)},
        {"5 may 2004", at(2004, 5, 5)},
        {"15 JANUARY 2004", at(2004, 1, 15)},
        {"2/29/2004", at(2004, 2, 29)},
        {"14:05:09", timeOnly(14, 5, 9)},
        {"2:05:09 PM", timeOnly(14, 5, 9)},
        {"00:00:09", timeOnly(0, 0, 9)},
        {"12/31/9999 23:59:59", at(9999, 12, 31, 23, 59, 59)},
        {"1/1/0100", at(100, 1, 1)},
    };
    for (const auto& [text, expected] : cases) {
        auto v = parseDateTime(text);
        // Must stop the test here, since the next line dereferences the optional.
        ASSERT_TRUE(v.has_value()) << text;
        EXPECT_EQ(*v, expected) << text << " read as " << formatGeneralDate(*v);
    }
}

// Each text breaks one rule of the reader: days and months must exist, a year needs four digits
// and lies in 100 to 9999, and both date separators must match. Hours end at 23, or at 12 beside
// AM or PM, and that marker needs a time. A second date or time, a lone number or leftover text
// also refuses the whole input.
TEST(Calendar, RefusesTextsThatAreNoDate) {
    const char* cases[] = {
        "",          " ",           "abc",          "2/30/2004",        "13/1/2004",      "1/15/04",
        "24:00:00",  "12:60:00",    "13:00 PM",     "1/15/2004 AM",     "AM",             "1/15/2004 1/16/2004",
        "1:00 2:00", "2.5",         "12345",        "-1",               "1/2-2004",       "1/15/2004,",
        "1/1/0099",  "1/1/10000",   "1:2:3:4",      "1/15/2004 3:00 AM PM", "January 2004", "Deer",
        "1/15/2004T10:00:00",       "2004-13-01",   ":30",              "10:",
    };
    for (const char* text : cases) EXPECT_FALSE(isDate(text)) << text;
}

TEST(Calendar, WritesTheUsForms) {
    EXPECT_EQ(formatShortDate(at(2004, 1, 15, 3)), "1/15/2004");
    EXPECT_EQ(formatLongTime(at(2004, 1, 15, 3)), "3:00:00 AM");
    EXPECT_EQ(formatLongTime(at(2004, 1, 15, 0)), "12:00:00 AM");
    EXPECT_EQ(formatLongTime(at(2004, 1, 15, 12, 5, 7)), "12:05:07 PM");
    EXPECT_EQ(formatLongTime(at(2004, 1, 15, 23, 59, 59)), "11:59:59 PM");
    // The general form leaves out what is not there: at midnight just the date is written, and
    // without a date just the time. A default DateTime has neither and is written as 12:00:00 AM.
    // Year 100 is padded to 0100, the four-digit form the reader accepts.
    const std::pair<DateTime, const char*> general[] = {
        {at(2004, 1, 15), "1/15/2004"},
        {at(2004, 1, 15, 3), "1/15/2004 3:00:00 AM"},
        {at(2004, 12, 31, 15, 4, 5), "12/31/2004 3:04:05 PM"},
        {timeOnly(14, 5, 9), "2:05:09 PM"},
        {DateTime{}, "12:00:00 AM"},
        {at(100, 1, 1), "1/1/0100"},
    };
    for (const auto& [value, text] : general) {
        EXPECT_EQ(formatGeneralDate(value), text);
        EXPECT_EQ(parseDateTime(text), value) << text;  // every general form reads back
    }
}

// A doubled letter pads to two digits and a single one does not; three or four m give the short or
// full month name. Minutes are n, because m is the month. An AM/PM marker turns the hour to the
// 12-hour clock, so 14 becomes 02, and keeps the case it is written in. Other text is copied, and
// an empty pattern gives the general form.
TEST(Calendar, PatternPlaceholders) {
    const DateTime v = at(2004, 3, 1, 14, 5, 9);
    const std::pair<const char*, const char*> cases[] = {
        {"hh:nn:ss mmm/dd", "14:05:09 Mar/01"},
        {"mmmm d, yyyy", "March 1, 2004"},
        {"m/d/yy h:n:s", "3/1/04 14:5:9"},
        {"mm-dd hh AM/PM", "03-01 02 PM"},
        {"h am/pm", "2 pm"},
        {"Step: yyyy", "Step: 2004"},
        {"", "3/1/2004 2:05:09 PM"},
    };
    for (const auto& [pattern, text] : cases) EXPECT_EQ(formatDateTime(v, pattern), text) << pattern;
    EXPECT_EQ(monthName(12), "December");
    EXPECT_EQ(monthAbbreviation(9), "Sep");
    // Months count from 1; month 0 has no name and gives an empty text rather than an error.
    EXPECT_EQ(monthName(0), "");
}

// Codes match in either case but have to match whole: Day is no code although d is one. Minute has
// the code n, as in the patterns, leaving m to Month.
TEST(Calendar, DateUnitCodes) {
    const std::pair<const char*, std::optional<DateUnit>> cases[] = {
        {"yyyy", DateUnit::Year}, {"m", DateUnit::Month},  {"d", DateUnit::Day},     {"h", DateUnit::Hour},
        {"n", DateUnit::Minute},  {"S", DateUnit::Second}, {"YYYY", DateUnit::Year}, {"", std::nullopt},
        {"w", std::nullopt},      {"Day", std::nullopt},
    };
    for (const auto& [code, unit] : cases) EXPECT_EQ(parseDateUnit(code), unit) << code;
    EXPECT_EQ(dateUnitCode(DateUnit::Minute), "n");
}

// The result is how many unit boundaries lie between the two times, not the elapsed time in whole
// units. One second across New Year is a year, and two hours across midnight are a day. The sign
// follows the direction: March 2004 back to January 2003 is -12 for the year and -2 for the month,
// so -14.
TEST(Calendar, DifferencesCountUnitBoundaries) {
    struct Case {
        DateUnit unit;
        DateTime from, to;
        // Needs 64 bits: a hundred years in seconds is 36525 x 86400 = 3155760000, beyond a 32-bit
        // int.
        std::int64_t diff;
    };
    const Case cases[] = {
        {DateUnit::Year, at(2003, 12, 31, 23, 59, 59), at(2004, 1, 1), 1},
        {DateUnit::Year, at(2004, 1, 1), at(2004, 12, 31), 0},
        {DateUnit::Month, at(2004, 1, 31), at(2004, 2, 1), 1},
        {DateUnit::Month, at(2004, 3, 15), at(2003, 1, 20), -14},
        {DateUnit::Day, at(2004, 1, 1, 23), at(2004, 1, 2, 1), 1},
        {DateUnit::Day, at(2004, 1, 2, 1), at(2004, 1, 1, 23), -1},
        {DateUnit::Day, at(2004, 1, 1), at(2004, 1, 10), 9},
        {DateUnit::Day, at(1899, 12, 30, 9), at(1899, 12, 31, 1), 1},
        {DateUnit::Hour, at(2004, 1, 1, 10, 59, 59), at(2004, 1, 1, 11), 1},
        {DateUnit::Hour, at(1850, 1, 1, 10, 59, 59), at(1850, 1, 1, 11), 1},
        {DateUnit::Minute, at(2004, 1, 1, 10, 0, 59), at(2004, 1, 1, 10, 1), 1},
        {DateUnit::Second, at(2004, 1, 1), at(2004, 1, 2), 86400},
        {DateUnit::Second, at(2004, 1, 1), at(1904, 1, 1), -3155760000LL},  // past the 32-bit range
        {DateUnit::Second, timeOnly(0, 5, 0), timeOnly(0, 10, 0), 300},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dateDiff(c.unit, c.from, c.to), c.diff)
            << dateUnitCode(c.unit) << " " << formatGeneralDate(c.from) << " -> " << formatGeneralDate(c.to);
}

// Months and years move the calendar month and then cut the day to that month's length, keeping
// the time of day. Just the target month is considered: January 31 plus two months is March 31,
// not a day shortened by February on the way. Smaller units add a fixed length of time, so going
// back 366 days from the end of the leap year 2004 gives the end of 2003.
TEST(Calendar, AddingMonthsClipsToTheMonthsEnd) {
    struct Case {
        DateUnit unit;
        std::int64_t count;
        DateTime from, result;
    };
    const Case cases[] = {
        {DateUnit::Month, 1, at(2004, 1, 31, 10), at(2004, 2, 29, 10)},
        {DateUnit::Month, 1, at(2003, 1, 31), at(2003, 2, 28)},
        {DateUnit::Month, 2, at(2003, 1, 31), at(2003, 3, 31)},
        {DateUnit::Month, -1, at(2004, 3, 31), at(2004, 2, 29)},
        {DateUnit::Month, -13, at(2004, 1, 15), at(2002, 12, 15)},
        {DateUnit::Month, 12, at(2004, 12, 1), at(2005, 12, 1)},
        {DateUnit::Year, 1, at(2004, 2, 29, 6), at(2005, 2, 28, 6)},
        {DateUnit::Year, 4, at(2004, 2, 29), at(2008, 2, 29)},
        {DateUnit::Day, 1, at(2004, 2, 28, 23, 30), at(2004, 2, 29, 23, 30)},
        {DateUnit::Day, -366, at(2004, 12, 31), at(2003, 12, 31)},
        {DateUnit::Hour, 25, at(2004, 1, 1), at(2004, 1, 2, 1)},
        {DateUnit::Minute, -1, at(2004, 1, 1), at(2003, 12, 31, 23, 59)},
        {DateUnit::Second, 86399, at(2004, 1, 1), at(2004, 1, 1, 23, 59, 59)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dateAdd(c.unit, c.count, c.from), c.result)
            << dateUnitCode(c.unit) << " " << c.count << " " << formatGeneralDate(c.from);
}

// A result before year 100 or after 9999 raises DateRangeError instead of returning a value. The
// extreme 64-bit counts must end in the same error, so an addition has to guard against signed
// overflow, which C++ leaves undefined.
TEST(Calendar, ArithmeticOutsideTheYearRangeIsReported) {
    EXPECT_THROW(dateAdd(DateUnit::Second, 1, at(9999, 12, 31, 23, 59, 59)), DateRangeError);
    EXPECT_THROW(dateAdd(DateUnit::Day, -1, at(100, 1, 1)), DateRangeError);
    EXPECT_THROW(dateAdd(DateUnit::Month, 1, at(9999, 12, 1)), DateRangeError);
    EXPECT_THROW(dateAdd(DateUnit::Year, -2000, at(2004, 1, 1)), DateRangeError);
    EXPECT_THROW(dateAdd(DateUnit::Second, INT64_MAX, at(2004, 1, 1)), DateRangeError);
    EXPECT_THROW(dateAdd(DateUnit::Month, INT64_MIN, at(2004, 1, 1)), DateRangeError);
    // The last year that fits: 2004 + 7995 = 9999, so the limit itself is still allowed.
    EXPECT_EQ(dateAdd(DateUnit::Year, 7995, at(2004, 1, 1)), at(9999, 1, 1));
}

}  // namespace
}  // namespace vorda
