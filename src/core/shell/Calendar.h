#pragma once
// The program's one calendar: date-times to the second in 64-bit seconds, read and written in the
// fixed US forms ("M/d/yyyy", "h:mm:ss AM/PM") with English month names, and the calendar
// arithmetic of the interval builders (differences counted in unit boundaries, months that clip
// to the month's end).
#include "core/shell/UserError.h"

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vorda {

// A moment to the second between the years 100 and 9999. A time of day read without a date lies
// on the zero date, 12/30/1899, and is written without one; a moment at midnight is written
// without its time.
class DateTime {
public:
    using Seconds = std::chrono::duration<std::int64_t>;
    using TimePoint = std::chrono::time_point<std::chrono::system_clock, Seconds>;

    static constexpr int MinYear = 100;
    static constexpr int MaxYear = 9999;
    static constexpr std::chrono::sys_days ZeroDate = std::chrono::sys_days{
        std::chrono::year{1899} / std::chrono::December / std::chrono::day{30}};

    // Midnight of the zero date.
    constexpr DateTime() = default;

    // nullopt when the date does not exist, its year lies outside MinYear..MaxYear, or the time of
    // day is out of range (hour 0-23, minute and second 0-59).
    static std::optional<DateTime> fromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0);
    // A time of day on the zero date; nullopt when out of range.
    static std::optional<DateTime> fromTime(int hour, int minute, int second);
    // nullopt when t lies outside the years MinYear..MaxYear.
    static std::optional<DateTime> fromTimePoint(TimePoint t);

    TimePoint timePoint() const { return t_; }
    std::chrono::sys_days days() const { return std::chrono::floor<std::chrono::days>(t_); }
    std::chrono::year_month_day date() const { return std::chrono::year_month_day{days()}; }
    int year() const { return static_cast<int>(date().year()); }
    int month() const { return static_cast<int>(static_cast<unsigned>(date().month())); }
    int day() const { return static_cast<int>(static_cast<unsigned>(date().day())); }
    std::int64_t secondsOfDay() const { return (t_ - days()).count(); }
    int hour() const { return static_cast<int>(secondsOfDay() / 3600); }
    int minute() const { return static_cast<int>(secondsOfDay() / 60 % 60); }
    int second() const { return static_cast<int>(secondsOfDay() % 60); }

    // False for a time of day alone (the zero date).
    bool hasDate() const { return days() != ZeroDate; }
    bool isMidnight() const { return secondsOfDay() == 0; }

    friend constexpr bool operator==(const DateTime&, const DateTime&) = default;
    friend constexpr auto operator<=>(const DateTime&, const DateTime&) = default;

private:
    explicit constexpr DateTime(TimePoint t) : t_(t) {}
    TimePoint t_ = ZeroDate;
};

// Thrown when calendar arithmetic leaves the years DateTime::MinYear..MaxYear.
class DateRangeError : public UserError {
public:
    DateRangeError();
};

// Reads a date, a time of day, or both (in either order, separated by blanks):
//   dates  "M/d/yyyy" (also with "-" or "." between the fields), "yyyy-MM-dd" (also "/" or "."),
//          a month name or its abbreviation in place of the month ("Mar/01/2000", "1-Mar-2004"),
//          "January 15, 2004" and "15 January 2004";
//   times  "h:mm:ss AM/PM", "h:mm AM/PM", "HH:mm:ss", "HH:mm" (AM/PM in any case, also attached).
// Years have four digits; the fields must form an existing date and time. nullopt otherwise.
std::optional<DateTime> parseDateTime(std::string_view text);
bool isDate(std::string_view text);

// "M/d/yyyy", e.g. "1/15/2004".
std::string formatShortDate(const DateTime& value);
// "h:mm:ss AM/PM", e.g. "3:00:00 AM".
std::string formatLongTime(const DateTime& value);
// The general form: the short date, a blank and the long time; the date alone at midnight and the
// time alone on the zero date ("1/15/2004", "1/15/2004 3:00:00 AM", "3:00:00 AM").
std::string formatGeneralDate(const DateTime& value);

// Formats value by a pattern of placeholders; any other character is copied as it stands.
//   yyyy year (four digits), yy year (two digits), mmmm month name, mmm its abbreviation,
//   mm / m month with / without a leading zero, dd / d day, hh / h hour, nn / n minute,
//   ss / s second, AM/PM (or am/pm) the half of the day, which also makes hours run 1 to 12.
// "m" always means the month; minutes are "n". An empty pattern gives the general form.
std::string formatDateTime(const DateTime& value, std::string_view pattern);

// English month names, month 1 to 12: "January", "Jan".
std::string_view monthName(int month);
std::string_view monthAbbreviation(int month);

enum class DateUnit { Year, Month, Day, Hour, Minute, Second };

// The calendar-unit codes "yyyy", "m", "d", "h", "n", "s" (any case); nullopt for any other text.
std::optional<DateUnit> parseDateUnit(std::string_view code);
std::string_view dateUnitCode(DateUnit unit);

// The number of unit boundaries crossed from `from` to `to`, negative when `to` is earlier:
// years and months by their numbers (12 x year + month), days by the dates without their times,
// hours and minutes by the moments cut down to whole hours or minutes, seconds exactly.
std::int64_t dateDiff(DateUnit unit, const DateTime& from, const DateTime& to);

// value plus count units. Years and months keep the day of the month and the time of day, and fall
// back to the month's last day when that day does not exist in it (1/31/2004 + 1 month = 2/29/2004).
// Throws DateRangeError when the result leaves the years DateTime::MinYear..MaxYear.
DateTime dateAdd(DateUnit unit, std::int64_t count, const DateTime& value);

}  // namespace vorda
