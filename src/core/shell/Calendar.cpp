/*
 * Turns text into moments and back, and does the calendar arithmetic on them. parseDateTime splits
 * a text into words, sends those with a colon to parseTime and the others to the date forms, and
 * gathers raw fields. The field readers may hand on -1 or 0 for a field they cannot read, since
 * fromParts and fromTime check the ranges before a DateTime is built. Writing runs through
 * formatDateTime, which the short and long forms call with fixed patterns. dateAdd takes its
 * results through fromTimePoint, so a moment outside the permitted years becomes a DateRangeError.
 * No state is kept between calls.
 */
#include "core/shell/Calendar.h"

#include <array>
#include <span>

namespace vorda {

using namespace std::chrono;

namespace {

// Indexed by month - 1. The abbreviations are the first three letters of these names, so they need
// no table of their own.
constexpr std::array<std::string_view, 12> MonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// ASCII letters only, whatever the locale; other bytes come back unchanged.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

// Value of a text of minDigits..maxDigits decimal digits, -1 when it is not one.
int digitsValue(std::string_view s, size_t minDigits, size_t maxDigits) {
    // The callers ask for at least one digit, so an empty text gives -1, and for four at most, so
    // v cannot overflow.
    if (s.size() < minDigits || s.size() > maxDigits) return -1;
    int v = 0;
    for (char c : s) {
        if (!isDigit(c)) return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Month 1 to 12 of an English month name or abbreviation (any case), 0 when it is neither.
int monthOfName(std::string_view s) {
    // Every name and abbreviation is 3 to 9 letters: a number ("1", "2004") is no month without a look
    // at the twelve names, which the date fields of a point file would pay for on every record.
    if (s.size() < 3 || s.size() > 9 || upper(s[0]) < 'A' || upper(s[0]) > 'Z') return 0;
    // Only the full name or exactly three letters match: "Sep" and "September" give 9, "Sept"
    // gives 0.
    for (int m = 1; m <= 12; ++m) {
        std::string_view name = MonthNames[m - 1];
        if (equalsNoCase(s, name) || equalsNoCase(s, name.substr(0, 3))) return m;
    }
    return 0;
}

// A month as a name or as one or two digits. The result is -1 for other text and may be any number
// up to 99, which fromParts refuses when it is no month.
int monthField(std::string_view s) {
    int m = monthOfName(s);
    return m != 0 ? m : digitsValue(s, 1, 2);
}

// Fields as read, not yet a date: a part that could not be read is -1 or 0, and fromParts turns it
// down.
struct Ymd {
    int year, month, day;
};

// "M/d/yyyy", "yyyy-MM-dd", "Mar/01/2000", "1-Mar-2004" and the same with "-", "/" or ".".
std::optional<Ymd> parseSeparatedDate(std::string_view token) {
    auto sepPos = token.find_first_of("/-.");
    if (sepPos == std::string_view::npos) return std::nullopt;
    const char sep = token[sepPos];
    auto second = token.find(sep, sepPos + 1);
    // Exactly two separators are needed: "1/2" and "1/2/3/2004" both fail here.
    if (second == std::string_view::npos || token.find_first_of("/-.", second + 1) != std::string_view::npos)
        return std::nullopt;
    // In "1/2-3/2004" the second "/" is found at 5 but the "-" at 3 comes first, so the text is
    // refused.
    if (token.find_first_of("/-.", sepPos + 1) != second) return std::nullopt;  // mixed separators
    std::string_view p0 = token.substr(0, sepPos);
    std::string_view p1 = token.substr(sepPos + 1, second - sepPos - 1);
    std::string_view p2 = token.substr(second + 1);
    // Four leading digits mean that the year comes first; the month may still be a name, as in
    // "2004-Jan-15".
    if (p0.size() == 4 && digitsValue(p0, 4, 4) >= 0)
        return Ymd{digitsValue(p0, 4, 4), monthField(p1), digitsValue(p2, 1, 2)};
    // A name in the middle puts the day first. This has to come before the last form, which would
    // read the "1" of "1-Mar-2004" as the month.
    if (monthOfName(p1) != 0 && digitsValue(p0, 1, 2) >= 0)
        return Ymd{digitsValue(p2, 4, 4), monthOfName(p1), digitsValue(p0, 1, 2)};
    // All that is left is read month first: "3/4/2004" is March 4.
    return Ymd{digitsValue(p2, 4, 4), monthField(p0), digitsValue(p1, 1, 2)};
}

struct Hms {
    int hour, minute, second;
};

enum class HalfDay { None, Am, Pm };

// None stands for any other word, so parseDateTime can try the word after a time without knowing
// what it is.
HalfDay halfDayOf(std::string_view s) {
    if (equalsNoCase(s, "AM")) return HalfDay::Am;
    if (equalsNoCase(s, "PM")) return HalfDay::Pm;
    return HalfDay::None;
}

// "h:mm", "h:mm:ss"; the half of the day may be attached ("3:00PM") or given separately.
std::optional<Hms> parseTime(std::string_view token, HalfDay half) {
    if (token.size() > 2) {
        HalfDay attached = halfDayOf(token.substr(token.size() - 2));
        if (attached != HalfDay::None) {
            // The half of the day may be given once: "3:00PM PM" is refused.
            if (half != HalfDay::None) return std::nullopt;
            half = attached;
            token.remove_suffix(2);
        }
    }
    // The token must hold a colon, which parseDateTime has tested before the call.
    auto c1 = token.find(':');
    auto c2 = token.find(':', c1 + 1);
    if (c2 != std::string_view::npos && token.find(':', c2 + 1) != std::string_view::npos) return std::nullopt;
    int h = digitsValue(token.substr(0, c1), 1, 2);
    int m = digitsValue(token.substr(c1 + 1, c2 == std::string_view::npos ? std::string_view::npos : c2 - c1 - 1), 1, 2);
    int s = c2 == std::string_view::npos ? 0 : digitsValue(token.substr(c2 + 1), 1, 2);
    if (h < 0 || m < 0 || s < 0 || m > 59 || s > 59) return std::nullopt;
    if (half == HalfDay::None) {
        if (h > 23) return std::nullopt;
    } else {
        // Twelve is the first hour of its half, so it becomes 0 before the afternoon's 12 is
        // added: "12:05 AM" is 0:05, "12:05 PM" is 12:05 and "3:00 PM" is 15:00.
        if (h > 12) return std::nullopt;
        if (h == 12) h = 0;
        if (half == HalfDay::Pm) h += 12;
    }
    return Hms{h, m, s};
}

// The blank-separated words of text; a text of more words than any accepted form holds gives none.
struct Words {
    std::array<std::string_view, 8> items;
    size_t size = 0;
};

// The words are views into text and must not outlive it. Blanks at either end or in a row yield no
// empty words.
Words blankSeparated(std::string_view text) {
    Words words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i])) ++i;
        size_t b = i;
        while (i < text.size() && !isBlank(text[i])) ++i;
        if (i == b) break;
        if (words.size == words.items.size()) return Words{};
        words.items[words.size++] = text.substr(b, i - b);
    }
    return words;
}

// Keeps the last two digits of a value that is not negative: 7 gives "07", 104 gives "04".
std::string twoDigits(int v) {
    std::string s(2, '0');
    s[0] = static_cast<char>('0' + v / 10 % 10);
    s[1] = static_cast<char>('0' + v % 10);
    return s;
}

// Right for 0 to 9999, which covers the years a DateTime can hold: 476 gives "04" and "76".
std::string fourDigits(int v) { return twoDigits(v / 100) + twoDigits(v % 100); }

bool inYearRange(const year_month_day& d) {
    int y = static_cast<int>(d.year());
    return y >= DateTime::MinYear && y <= DateTime::MaxYear;
}

}  // namespace

// The years are written out in the message, so a change of MinYear or MaxYear has to be made here
// as well.
DateRangeError::DateRangeError()
    : UserError("The date lies outside the years 100 to 9999.") {}

std::optional<DateTime> DateTime::fromParts(int y, int mo, int d, int h, int mi, int s) {
    // The ranges come first because the chrono month and day types hold only small unsigned
    // values, so a -1 from the parser must not reach them.
    if (y < MinYear || y > MaxYear || mo < 1 || mo > 12 || d < 1 || d > 31) return std::nullopt;
    std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(mo)},
                                    std::chrono::day{static_cast<unsigned>(d)}};
    // Catches days the month does not have, such as 2/30, or 2/29 outside a leap year.
    if (!ymd.ok()) return std::nullopt;
    if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return std::nullopt;
    return DateTime(sys_days{ymd} + Seconds{h * 3600 + mi * 60 + s});
}

// The result lies on ZeroDate, so hasDate() is false for it, just as for a full date of
// 12/30/1899.
std::optional<DateTime> DateTime::fromTime(int h, int mi, int s) {
    if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return std::nullopt;
    return DateTime(ZeroDate + Seconds{h * 3600 + mi * 60 + s});
}

std::optional<DateTime> DateTime::fromTimePoint(TimePoint t) {
    DateTime v(t);
    if (!inYearRange(v.date())) return std::nullopt;
    return v;
}

std::optional<DateTime> parseDateTime(std::string_view text) {
    const Words words = blankSeparated(text);
    const std::span<const std::string_view> tokens(words.items.data(), words.size);
    // Reached for an empty or blank text and also for one of more than eight words.
    if (tokens.empty()) return std::nullopt;
    std::optional<Ymd> date;
    std::optional<Hms> time;
    for (size_t i = 0; i < tokens.size(); ++i) {
        std::string_view tok = tokens[i];
        if (tok.find(':') != std::string_view::npos) {
            if (time) return std::nullopt;
            // The word after the time is looked at in advance; when it is AM or PM it belongs to
            // this time and is skipped below, so it is not taken for a date.
            HalfDay half = i + 1 < tokens.size() ? halfDayOf(tokens[i + 1]) : HalfDay::None;
            time = parseTime(tok, half);
            if (!time) return std::nullopt;
            if (half != HalfDay::None) ++i;
            continue;
        }
        if (date) return std::nullopt;
        auto remaining = tokens.size() - i;
        // Three words must remain, as the day and the year are read from the next two without a
        // further check.
        if (monthOfName(tok) != 0 && remaining >= 3) {  // "January 15, 2004"
            std::string_view dayTok = tokens[i + 1];
            if (!dayTok.empty() && dayTok.back() == ',') dayTok.remove_suffix(1);
            date = Ymd{digitsValue(tokens[i + 2], 4, 4), monthOfName(tok), digitsValue(dayTok, 1, 2)};
            i += 2;
        } else if (remaining >= 3 && digitsValue(tok, 1, 2) >= 0 && monthOfName(tokens[i + 1]) != 0) {
            date = Ymd{digitsValue(tokens[i + 2], 4, 4), monthOfName(tokens[i + 1]), digitsValue(tok, 1, 2)};
            i += 2;  // "15 January 2004"
        } else {
            date = parseSeparatedDate(tok);
            if (!date) return std::nullopt;
        }
    }
    Hms t = time.value_or(Hms{0, 0, 0});
    // Every word has set a date or a time or ended the parse, so without a date there is a time
    // here.
    if (!date) return DateTime::fromTime(t.hour, t.minute, t.second);
    return DateTime::fromParts(date->year, date->month, date->day, t.hour, t.minute, t.second);
}

bool isDate(std::string_view text) { return parseDateTime(text).has_value(); }

std::string_view monthName(int month) {
    return month >= 1 && month <= 12 ? MonthNames[month - 1] : std::string_view{};
}

// An invalid month gives an empty name, whose first three characters are empty too.
std::string_view monthAbbreviation(int month) { return monthName(month).substr(0, 3); }

// Scans the pattern from left to right and replaces the first placeholder that fits at each
// position. Matching minds the case, and letters meant as plain text are replaced as well when
// they fit: the "d" of "day" becomes the day number.
std::string formatDateTime(const DateTime& value, std::string_view pattern) {
    // The general form comes back to this function with patterns that are not empty, so the calls
    // end.
    if (pattern.empty()) return formatGeneralDate(value);
    // A longer placeholder must stand before its own beginnings, since the first match wins: with
    // "m" ahead of "mmmm", a month name would come out as four numbers.
    static constexpr std::string_view Placeholders[] = {"AM/PM", "am/pm", "yyyy", "yy", "mmmm", "mmm", "mm", "m",
                                                        "dd",    "d",     "hh",   "h",  "nn",   "n",   "ss", "s"};
    // Searched for before the scan because the hour is mostly written ahead of its AM/PM.
    const bool twelveHour = pattern.find("AM/PM") != std::string_view::npos ||
                            pattern.find("am/pm") != std::string_view::npos;
    int hour = value.hour();
    // Hours 0 and 12 are both written 12, and 15 becomes 3.
    if (twelveHour) hour = hour % 12 == 0 ? 12 : hour % 12;
    std::string out;
    size_t i = 0;
    while (i < pattern.size()) {
        std::string_view p;
        for (std::string_view candidate : Placeholders) {
            if (pattern.substr(i, candidate.size()) == candidate) {
                p = candidate;
                break;
            }
        }
        if (p.empty()) {
            out += pattern[i++];
            continue;
        }
        i += p.size();
        if (p == "AM/PM") out += value.hour() < 12 ? "AM" : "PM";
        else if (p == "am/pm") out += value.hour() < 12 ? "am" : "pm";
        else if (p == "yyyy") out += fourDigits(value.year());
        else if (p == "yy") out += twoDigits(value.year() % 100);
        else if (p == "mmmm") out += monthName(value.month());
        else if (p == "mmm") out += monthAbbreviation(value.month());
        else if (p == "mm") out += twoDigits(value.month());
        else if (p == "m") out += std::to_string(value.month());
        else if (p == "dd") out += twoDigits(value.day());
        else if (p == "d") out += std::to_string(value.day());
        else if (p == "hh") out += twoDigits(hour);
        else if (p == "h") out += std::to_string(hour);
        else if (p == "nn") out += twoDigits(value.minute());
        else if (p == "n") out += std::to_string(value.minute());
        else if (p == "ss") out += twoDigits(value.second());
        else out += std::to_string(value.second());
    }
    return out;
}

std::string formatShortDate(const DateTime& value) { return formatDateTime(value, "m/d/yyyy"); }

std::string formatLongTime(const DateTime& value) { return formatDateTime(value, "h:nn:ss AM/PM"); }

// The zero date is tested first, so midnight on it is written "12:00:00 AM" and not as a date.
std::string formatGeneralDate(const DateTime& value) {
    if (!value.hasDate()) return formatLongTime(value);
    if (value.isMidnight()) return formatShortDate(value);
    return formatShortDate(value) + " " + formatLongTime(value);
}

// Compares with the codes of dateUnitCode, so reading and writing share one list. A unit added to
// the enum must also be added to this loop to be readable.
std::optional<DateUnit> parseDateUnit(std::string_view code) {
    for (DateUnit u : {DateUnit::Year, DateUnit::Month, DateUnit::Day, DateUnit::Hour, DateUnit::Minute,
                       DateUnit::Second}) {
        if (equalsNoCase(code, dateUnitCode(u))) return u;
    }
    return std::nullopt;
}

std::string_view dateUnitCode(DateUnit unit) {
    switch (unit) {
        case DateUnit::Year: return "yyyy";
        case DateUnit::Month: return "m";
        case DateUnit::Day: return "d";
        case DateUnit::Hour: return "h";
        case DateUnit::Minute: return "n";
        case DateUnit::Second: return "s";
    }
    return {};
}

// Counts boundaries, not elapsed time: from 12/31/2003 23:59 to 1/1/2004 0:00 is one year, one
// month, one day, one hour and one minute.
std::int64_t dateDiff(DateUnit unit, const DateTime& from, const DateTime& to) {
    const auto a = from.timePoint();
    const auto b = to.timePoint();
    switch (unit) {
        case DateUnit::Year: return to.year() - from.year();
        case DateUnit::Month:
            return 12 * static_cast<std::int64_t>(to.year() - from.year()) + (to.month() - from.month());
        // floor rounds down before 1970 too, where the counts are negative. Cutting toward zero
        // would put 12/31/1969 23:00 and 1/1/1970 1:00 on the same day 0 and give 0 instead of 1.
        case DateUnit::Day: return (floor<days>(b) - floor<days>(a)).count();
        case DateUnit::Hour: return (floor<hours>(b) - floor<hours>(a)).count();
        case DateUnit::Minute: return (floor<minutes>(b) - floor<minutes>(a)).count();
        case DateUnit::Second: return (b - a).count();
    }
    return 0;
}

DateTime dateAdd(DateUnit unit, std::int64_t count, const DateTime& value) {
    // Far beyond any reachable year, so the arithmetic below cannot overflow.
    constexpr std::int64_t Limit = std::int64_t{1} << 40;
    if (count > Limit || count < -Limit) throw DateRangeError();
    std::int64_t seconds = 0;
    switch (unit) {
        case DateUnit::Year:
        case DateUnit::Month: {
            const std::int64_t months = unit == DateUnit::Year ? 12 * count : count;
            // Months counted from January of year 0, so that adding carries over into the year:
            // 1/31/2004 plus 1 is 24048 + 0 + 1 = 24049, which splits into year 2004 and month 2.
            const std::int64_t index = 12 * std::int64_t{value.year()} + (value.month() - 1) + months;
            // Division rounded down for negative counts too, which keeps the month below within 1
            // to 12.
            const std::int64_t y = index >= 0 ? index / 12 : -((-index + 11) / 12);
            // Must come before the year is narrowed to int for the chrono type.
            if (y < DateTime::MinYear || y > DateTime::MaxYear) throw DateRangeError();
            const auto ym = year{static_cast<int>(y)} / month{static_cast<unsigned>(index - 12 * y + 1)};
            year_month_day d = ym / day{static_cast<unsigned>(value.day())};
            // The day is clipped after the move: 2/29/2004 plus one year gives 2/28/2005.
            if (!d.ok()) d = year_month_day{ym / last};
            auto r = DateTime::fromTimePoint(sys_days{d} + DateTime::Seconds{value.secondsOfDay()});
            if (!r) throw DateRangeError();
            return *r;
        }
        // Days and smaller units have a fixed length in seconds, so they are added to the moment
        // directly and may cross months and years.
        case DateUnit::Day: seconds = count * 86400; break;
        case DateUnit::Hour: seconds = count * 3600; break;
        case DateUnit::Minute: seconds = count * 60; break;
        case DateUnit::Second: seconds = count; break;
    }
    auto r = DateTime::fromTimePoint(value.timePoint() + DateTime::Seconds{seconds});
    if (!r) throw DateRangeError();
    return *r;
}

}  // namespace vorda
