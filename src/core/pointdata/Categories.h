#pragma once
// The categories of a series run: "Unique" lists every distinct value of a field over a set of point
// files, in the order of first appearance; "Date Interval" lists the ascending bounds of consecutive
// date intervals from a date panel (start, end, unit, increment), optionally folded onto one cycle by a
// lowest ignored field. The series interpolation and the evaluation series build their categories here.
//
//     IntervalCategoryRequest r;
//     r.start = {"2004", "January", "1", "0", "0", "0"};
//     r.end = {"2004", "January", "10", "0", "0", "0"};
//     r.unitName = "Day";
//     r.increment = "4";
//     IntervalCategories c = dateIntervalCategories(r);   // "1/1/2004", "1/5/2004", "1/10/2004"
#include "core/shell/Calendar.h"
#include "core/timestep/DateIntervals.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vorda {

// A category list may hold this many bounds (its positions are 16-bit).
inline constexpr std::int64_t kMaxCategoryBounds = 32767;

inline constexpr char kUnknownUnitMessage[] = "Choose the interval unit: Year, Month, Day, Hour, Minute or Second!";
inline constexpr char kBadStartDateMessage[] = "The initial date is not a valid date!";
inline constexpr char kBadEndDateMessage[] = "The final date is not a valid date!";
inline constexpr char kZeroIncrementMessage[] = "The increment must be a whole number other than 0!";
inline constexpr char kEndBeforeStartMessage[] = "The final date must come after the initial date!";
inline constexpr char kIncrementTooLongMessage[] =
    "The increment is longer than the date range! Please choose a smaller one.";
inline constexpr char kTooManyBoundsMessage[] = "Too Many Intervals! At most 32767 interval bounds are possible.";

// Every distinct text of the field named field (exactly, case counts) over the files, in the order of
// first appearance, compared exactly. A record with fewer fields gives "-1", a category like any other.
// A file without the field adds nothing. progress receives 0 to 100 every 30 records and after each
// file. Throws FileReadError when a file cannot be read: a partial list would sort records wrongly.
std::vector<std::string> uniqueCategories(const std::vector<std::string>& files, std::string_view field,
                                          const std::function<void(double)>& progress = {});

struct IntervalCategoryRequest {
    PanelDateTexts start;   // always with the time of day
    PanelDateTexts end;
    std::string unitName;   // "Year", "Month", "Day", "Hour", "Minute" or "Second"
    std::string increment;  // as typed: its leading number
    // The lowest ignored field: 0 year, 1 month, 2 day, 3 hour, 4 minute; -1 folds nothing.
    int foldLevel = -1;
};

struct IntervalCategories {
    std::vector<std::string> bounds;  // interval k runs from bounds[k - 1] to bounds[k]
    std::vector<DateTime> moments;    // the moment of each bound
    DateUnit unit = DateUnit::Day;    // its code (dateUnitCode) is what a lookup estimates with
};

// The bounds of the panel's intervals, ascending:
//   - equal start and end texts: kSameDatesMessage;
//   - folded, the start and end first pass through NormalizeTimeStamp, and so does every bound;
//   - the same unit on both sides (calendar difference 0): the start alone;
//   - bound 1 is the start moved one unit on and back; bound k is bound k - 1 plus the increment
//     (rounded to whole units);
//   - when the bounds do not reach from the start exactly to the end, the last bound becomes the end
//     if it misses it by at most half the first interval, else the end is added; the end is the end's
//     date alone for Year, Month and Day, the end's moment for finer units and when folded. A bound
//     that would stand after the added end is dropped, so the bounds always ascend.
// Throws DateIntervalRefused with the text to show for a unit that is none of the six, a date the panel
// does not form, an increment of 0, an end before the start, an increment longer than the whole range
// and more than kMaxCategoryBounds bounds.
IntervalCategories dateIntervalCategories(const IntervalCategoryRequest& request);

}  // namespace vorda
