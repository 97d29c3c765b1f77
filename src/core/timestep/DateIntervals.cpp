/*
 * Turns a start, an end, an increment and a unit into date labels with their moments, and reads
 * the text boxes of a date panel. buildDateIntervals refuses unusable input first, then walks from
 * the start step by step, and last fits the final label to the end; its refusals are thrown as
 * DateIntervalRefused. The panel readers report failure by value instead: wholeNumber gives -1 and
 * monthOfFullName 0, which panelDate and readYearText turn into nullopt.
 */
#include "core/timestep/DateIntervals.h"

#include <array>
#include <chrono>
#include <cmath>

#include "core/shell/NumberText.h"

namespace vorda {

namespace {

// Paired by index with Units below: the two lookups search one array and answer from the other, so
// both must keep the same order.
constexpr std::array<std::string_view, 6> UnitNames = {"Year", "Month", "Day", "Hour", "Minute", "Second"};
constexpr std::array<DateUnit, 6> Units = {DateUnit::Year, DateUnit::Month,  DateUnit::Day,
                                           DateUnit::Hour, DateUnit::Minute, DateUnit::Second};

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A whole number of at most maxDigits decimal digits; -1 for anything else.
int wholeNumber(std::string_view text, std::size_t maxDigits) {
    // Blanks go before the length check, so " 12 " passes with maxDigits 2. The limits used here,
    // 2 and 4 digits, keep value far from overflowing.
    text = trimmed(text);
    if (text.empty() || text.size() > maxDigits) return -1;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

int monthOfFullName(std::string_view text) {
    text = trimmed(text);
    for (int m = 1; m <= 12; ++m)
        if (sameNoCase(text, monthName(m))) return m;
    return 0;
}

std::int64_t secondsBetween(const DateTime& a, const DateTime& b) { return (b.timePoint() - a.timePoint()).count(); }

DateTime add(DateUnit unit, std::int64_t count, const DateTime& value) {
    try {
        return dateAdd(unit, count, value);
    } catch (const DateRangeError&) {
        throw DateIntervalRefused(kStepsOutOfRangeMessage);
    }
}

}  // namespace

DateIntervals buildDateIntervals(const DateIntervalRequest& request, const DateIntervalOptions& options) {
    if (request.startText == request.endText) throw DateIntervalRefused(kSameDatesMessage);
    const std::int64_t difference = dateDiff(request.unit, request.start, request.end);
    const double increment = std::fabs(request.increment);
    // An increment of 0 would make endless steps; one that is no finite number cannot step at all.
    if (!(increment > 0) || !std::isfinite(increment)) throw DateIntervalRefused(kTooManyStepsMessage);
    // Compared with the limit while still a double, so a tiny increment is refused before the
    // conversion to an integer and the reserve below stays bounded. 9 days by 2 gives 4.5 + 1 =
    // 5.5, rounded to 6 labels.
    const double n = std::fabs(static_cast<double>(difference) / increment) + 1;
    if (n > static_cast<double>(options.maxSteps)) throw DateIntervalRefused(kTooManyStepsMessage);
    const std::int64_t count = roundToInteger(n);

    DateTime first = request.start;
    // In months, January 31, 2004 goes to February 29 and back to January 29.
    if (options.firstLabelRoundTrip) first = add(request.unit, -1, add(request.unit, 1, request.start));
    DateIntervals result;
    auto append = [&result](const DateTime& moment, std::string label) {
        result.moments.push_back(moment);
        result.labels.push_back(std::move(label));
    };
    // With a single label there is no step to measure the end fitting by.
    if (difference == 0 || count < 2) {
        if (options.zeroDifference == ZeroDifference::Refuse) throw DateIntervalRefused(kSingleStepMessage);
        append(first, formatGeneralDate(first));
        return result;
    }
    // 0.5 rounds to 0 and is refused; 1.5 and 2.5 both give 2. The count above used the unrounded
    // increment, so the labels can stop short of the end or pass it, which the end fitting
    // settles.
    const std::int64_t wholeUnits = roundToInteger(increment);
    if (wholeUnits == 0) throw DateIntervalRefused(kTooManyStepsMessage);
    const std::int64_t step = difference < 0 ? -wholeUnits : wholeUnits;

    result.moments.reserve(static_cast<std::size_t>(count) + 1);
    result.labels.reserve(static_cast<std::size_t>(count) + 1);
    append(first, formatGeneralDate(first));
    // Each label steps from the one before, not from the start, so a clipped day stays clipped:
    // January 31, February 29, March 29 in 2004.
    for (std::int64_t k = 2; k <= count; ++k) {
        const DateTime next = add(request.unit, step, result.moments.back());
        append(next, formatGeneralDate(next));
    }

    // End fitting, in 64-bit seconds.
    const std::int64_t span = secondsBetween(request.start, request.end);
    const std::int64_t reach = secondsBetween(result.moments.front(), result.moments.back());
    if (reach == span) return result;
    const std::int64_t miss = span > reach ? span - reach : reach - span;
    const std::int64_t firstStep = std::llabs(secondsBetween(result.moments[0], result.moments[1]));
    DateTime fitted = request.end;
    std::string label = formatGeneralDate(request.end);
    if (options.fittedEnd == FittedEndForm::DateOnly) {
        fitted = DateTime::fromTimePoint(request.end.days()).value_or(request.end);
        label = formatShortDate(request.end);
    }
    // Doubling miss avoids the half an integer division would lose. January 1 to 10 by 2 days
    // reaches January 11: miss 1 day, step 2, so the last label becomes January 10. January 1 to
    // 11 by 1.4 makes 8 labels up to January 8: miss 3 days, step 1, so the end is added.
    if (2 * miss <= firstStep) {
        result.moments.back() = fitted;
        result.labels.back() = std::move(label);
    } else {
        append(fitted, std::move(label));
        result.endAppended = true;
    }
    return result;
}

std::string panelDateText(const PanelDateTexts& row, bool withTime) {
    std::string text;
    // The box texts go in unchanged, so "1" and "01" give different texts for the same day.
    if (withTime) text = row.hour + ":" + row.minute + ":" + row.second + " ";
    return text + row.month + " " + row.day + ", " + row.year;
}

std::optional<DateTime> panelDate(const PanelDateTexts& row, bool withTime) {
    const std::optional<int> year = readYearText(row.year);
    const int month = monthOfFullName(row.month);
    const int day = wholeNumber(row.day, 2);
    // Only unreadable texts stop here; whether the month has such a day is left to
    // DateTime::fromParts.
    if (!year || month == 0 || day < 0) return std::nullopt;
    if (!withTime) return DateTime::fromParts(*year, month, day);
    const int hour = wholeNumber(row.hour, 2);
    const int minute = wholeNumber(row.minute, 2);
    const int second = wholeNumber(row.second, 2);
    if (hour < 0 || minute < 0 || second < 0) return std::nullopt;
    return DateTime::fromParts(*year, month, day, hour, minute, second);
}

std::optional<int> readYearText(std::string_view text) {
    int year = wholeNumber(text, 4);
    if (year < 0) return std::nullopt;
    // The value decides, not the digits typed: 4 becomes 2004, 30 becomes 1930, and so does
    // "0030"; 100 and above stay as they are.
    if (year < 30)
        year += 2000;
    else if (year < 100)
        year += 1900;
    if (year < DateTime::MinYear || year > DateTime::MaxYear) return std::nullopt;
    return year;
}

int daysInMonth(int year, int month) {
    using namespace std::chrono;
    // Checked first because chrono leaves the last day of an invalid month unspecified.
    if (month < 1 || month > 12) throw std::invalid_argument("month outside 1..12");
    const year_month_day_last last{std::chrono::year{year}, month_day_last{std::chrono::month{static_cast<unsigned>(month)}}};
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

std::optional<DateUnit> dateUnitOfName(std::string_view name) {
    // Matches exactly, without the trimming and case folding that month names get.
    for (std::size_t i = 0; i < UnitNames.size(); ++i)
        if (name == UnitNames[i]) return Units[i];
    return std::nullopt;
}

std::string_view dateUnitName(DateUnit unit) {
    for (std::size_t i = 0; i < Units.size(); ++i)
        if (unit == Units[i]) return UnitNames[i];
    return {};
}

}  // namespace vorda
