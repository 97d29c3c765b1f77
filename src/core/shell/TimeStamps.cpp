/*
 * Finds the category a value or date falls into, and reduces time stamps to a repeating cycle.
 * FindStepIndex works on texts; findDateInterval takes a date and bounds read beforehand by
 * parseStepBounds, and both share the search in findInterval. NormalizeTimeStamp folds text to
 * text, while parseTimeStamp followed by foldTimeStamp does the same on date values.
 * FormatTimeStamp makes captions and folds nothing. No state is kept between calls.
 */
#include "core/shell/TimeStamps.h"

#include <algorithm>
#include <cmath>

namespace vorda {

namespace {

// Date-interval search with the bounds read on demand through boundAt(k), k from 0 to n - 1.
template <typename BoundAt>
int findInterval(const DateTime& value, int n, BoundAt boundAt, const std::optional<StepEstimate>& estimate) {
    if (n <= 0) return -1;
    long long e = 0;
    // An increment that is zero, negative or not finite cannot be divided by, so the search then
    // starts at the first interval as if there were no estimate.
    if (estimate && std::isfinite(estimate->increment) && estimate->increment > 0) {
        double guess = std::floor(static_cast<double>(dateDiff(estimate->unit, estimate->start, value)) /
                                  estimate->increment);
        if (guess < 0) return -1;
        // The guess is capped while still a double, because converting one too large for long long
        // is undefined.
        e = guess >= n ? n : static_cast<long long>(guess);
    }
    // Interval k is closed below and open above. A bound that is no date disables both intervals
    // it touches, and two equal bounds make an empty interval that is passed over.
    auto holds = [&](long long k) {
        std::optional<DateTime> lower = boundAt(k - 1);
        std::optional<DateTime> upper = boundAt(k);
        return lower && upper && *lower <= value && value < *upper;
    };
    // A guess past the last interval only tells where to start: the value may still lie in an
    // earlier interval, so the search starts at the last interval and wraps around.
    e = std::min<long long>(e, std::max(n - 2, 0));
    // With n = 5 and a guess of 2, the intervals are tried in the order 3, 4, then the last bound,
    // then 2 and 1. With a guess of 9, e becomes 3 and the order is 4, last bound, 2, 3, 1.
    for (long long k = e + 1; k <= n - 1; ++k)
        if (holds(k)) return static_cast<int>(k);
    // The last bound belongs to no half-open interval, so a value equal to it gets the number n of
    // its own.
    std::optional<DateTime> last = boundAt(n - 1);
    if (last && *last == value) return n;
    for (long long k = 2; k <= e; ++k)
        if (holds(k)) return static_cast<int>(k);
    // With e = 0 the first loop has already tried interval 1.
    if (e >= 1 && holds(1)) return 1;
    return -1;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Position of the "." that starts the fractional seconds of a time ("h:mm:ss.fff"), npos when none.
size_t secondsFraction(std::string_view text) {
    // Dots elsewhere, as in a date written 1.2.2000, are passed over: the dot must follow
    // ":dd:dd". In "12:30:45.25 PM" it is at p = 8, with colons at 5 and 2. Testing p >= 6 first
    // keeps the look back inside the text.
    for (size_t p = text.find('.'); p != std::string_view::npos; p = text.find('.', p + 1)) {
        if (p >= 6 && isDigit(text[p - 1]) && isDigit(text[p - 2]) && text[p - 3] == ':' && isDigit(text[p - 4]) &&
            isDigit(text[p - 5]) && text[p - 6] == ':')
            return p;
    }
    return std::string_view::npos;
}

std::string withoutFraction(std::string_view value) {
    std::string text(value);
    size_t dot = secondsFraction(text);
    if (dot != std::string::npos) {
        // Erasing stops at the first character that is no digit, so a following " PM" is kept.
        size_t end = dot + 1;
        while (end < text.size() && isDigit(text[end])) ++end;
        text.erase(dot, end - dot);
    }
    return text;
}

}  // namespace

int FindStepIndex(std::string_view value, int mode, const std::vector<std::string>& list,
                  const std::optional<StepEstimate>& estimate) {
    if (mode == 0) {
        auto it = std::find(list.begin(), list.end(), value);
        return it == list.end() ? -1 : static_cast<int>(it - list.begin()) + 1;
    }
    if (mode != 1) return 0;
    std::optional<DateTime> v = parseDateTime(value);
    if (!v) return -1;
    // The bounds are read from text each time an interval is tried, two reads per try;
    // parseStepBounds with findDateInterval avoids this for many values.
    return findInterval(*v, static_cast<int>(list.size()), [&](long long k) { return parseDateTime(list[k]); },
                        estimate);
}

std::vector<std::optional<DateTime>> parseStepBounds(const std::vector<std::string>& list) {
    std::vector<std::optional<DateTime>> bounds;
    bounds.reserve(list.size());
    // An item that is no date still takes a place, so positions match those of the list.
    for (const auto& item : list) bounds.push_back(parseDateTime(item));
    return bounds;
}

int findDateInterval(const DateTime& value, std::span<const std::optional<DateTime>> bounds,
                     const std::optional<StepEstimate>& estimate) {
    return findInterval(value, static_cast<int>(bounds.size()), [&](long long k) { return bounds[k]; }, estimate);
}

std::string NormalizeTimeStamp(std::string_view value, int resolution) {
    std::string text = withoutFraction(value);
    if (resolution == -1) return text;
    std::optional<DateTime> v = parseDateTime(text);
    if (!v) return text;
    // For 09:05:07 on 17 March 1998, resolution 1 gives "09:05:07 01/17/2000" and resolution 3
    // gives "00:05:07".
    switch (resolution) {
        case 0: return formatDateTime(*v, "hh:nn:ss mmm/dd") + "/2000";
        case 1: return formatDateTime(*v, "hh:nn:ss ") + "01/" + formatDateTime(*v, "dd") + "/2000";
        case 2: return formatDateTime(*v, "hh:nn:ss");
        case 3: return "00:" + formatDateTime(*v, "nn:ss");
        case 4: return "00:00:" + formatDateTime(*v, "ss");
        default: return formatGeneralDate(*v);
    }
}

std::optional<DateTime> parseTimeStamp(std::string_view value) {
    // Without a dot there is no fraction to remove, which saves copying the text.
    if (value.find('.') == std::string_view::npos) return parseDateTime(value);
    return parseDateTime(withoutFraction(value));
}

DateTime foldTimeStamp(const DateTime& value, int resolution) {
    std::optional<DateTime> folded;
    switch (resolution) {
        case 0:
            folded = DateTime::fromParts(2000, value.month(), value.day(), value.hour(), value.minute(), value.second());
            break;
        // January has 31 days, so any day of the month fits.
        case 1: folded = DateTime::fromParts(2000, 1, value.day(), value.hour(), value.minute(), value.second()); break;
        case 2: folded = DateTime::fromTime(value.hour(), value.minute(), value.second()); break;
        case 3: folded = DateTime::fromTime(0, value.minute(), value.second()); break;
        case 4: folded = DateTime::fromTime(0, 0, value.second()); break;
        default: return value;
    }
    // Every month and day exists in 2000 (a leap year), and every time of day on the zero date.
    return *folded;
}

std::string FormatTimeStamp(const DateTime& value, int resolution) {
    switch (resolution) {
        // A date value has no original text to hand back, so -1 gives the general form here,
        // unlike in the text overload.
        case -1: return formatGeneralDate(value);
        case 0: return formatDateTime(value, "mmm/dd hh:nn:ss");
        case 1: return formatDateTime(value, "dd hh:nn:ss");
        case 2: return formatDateTime(value, "hh:nn:ss");
        case 3: return formatDateTime(value, "nn:ss");
        case 4: return formatDateTime(value, "ss");
        default: return formatGeneralDate(value);
    }
}

std::string FormatTimeStamp(std::string_view value, int resolution) {
    if (resolution == -1) return std::string(value);
    std::optional<DateTime> v = parseDateTime(value);
    return v ? FormatTimeStamp(*v, resolution) : std::string(value);
}

}  // namespace vorda
