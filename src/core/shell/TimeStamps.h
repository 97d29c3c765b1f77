#pragma once
// Sorting point records into categories by a field's value, and the time stamps of such categories:
// "Unique" categories are the distinct values; "Date Interval" categories are consecutive intervals
// between ascending date bounds. A "Lowest Ignored Field" folds time stamps onto a cycle
// (resolution 0 year, 1 month, 2 day, 3 hour, 4 minute; -1 none).
#include "core/shell/Calendar.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorda {

// How the interval bounds were built; gives the first interval a lookup tries.
struct StepEstimate {
    DateTime start;
    DateUnit unit = DateUnit::Day;
    double increment = 1;
};

// The category of value among list.
// mode 0 ("Unique"): position (from 1) of the first item equal to value, -1 when none is.
// mode 1 ("Date Interval"), list holding n ascending date bounds: k (1 to n - 1) when
//   bound k-1 <= value < bound k, n when value equals the last bound, -1 when value is no date,
//   lies before the first bound or after the last. An estimate only decides where the search
//   begins; a value before the estimate's start gives -1 at once.
// Any other mode gives 0.
int FindStepIndex(std::string_view value, int mode, const std::vector<std::string>& list,
                  const std::optional<StepEstimate>& estimate = std::nullopt);

// The bounds of a date-interval list read once (nullopt for an item that is no date), for callers
// that sort many records into the same intervals.
std::vector<std::optional<DateTime>> parseStepBounds(const std::vector<std::string>& list);
// As FindStepIndex in mode 1, with the value and the bounds already read.
int findDateInterval(const DateTime& value, std::span<const std::optional<DateTime>> bounds,
                     const std::optional<StepEstimate>& estimate = std::nullopt);

// The time stamp without fractional seconds ("12:30:45.25 PM" -> "12:30:45 PM"), then folded by the
// resolution so that it still reads as a date-time:
//   0 "hh:nn:ss mmm/dd/2000", 1 "hh:nn:ss 01/dd/2000", 2 "hh:nn:ss", 3 "00:nn:ss", 4 "00:00:ss";
//   -1 no folding; any other resolution the general date form. A text that is no date is returned
//   as it stands (after the fraction is removed).
std::string NormalizeTimeStamp(std::string_view value, int resolution);

// The moment of a time stamp as NormalizeTimeStamp reads it (fractional seconds dropped); nullopt when
// it is no date. With foldTimeStamp it gives what NormalizeTimeStamp's text reads back as, with one
// date read, for runs that sort many records.
std::optional<DateTime> parseTimeStamp(std::string_view value);
// The moment folded by the resolution as NormalizeTimeStamp folds it (0 to 4); any other leaves it.
DateTime foldTimeStamp(const DateTime& value, int resolution);

// A caption for a time stamp: resolution 0 "mmm/dd hh:nn:ss", 1 "dd hh:nn:ss", 2 "hh:nn:ss",
// 3 "nn:ss", 4 "ss", any other the general date form; -1 and a text that is no date give the text
// as it stands.
std::string FormatTimeStamp(std::string_view value, int resolution);
std::string FormatTimeStamp(const DateTime& value, int resolution);

}  // namespace vorda
