#pragma once
// The calendar of time steps: the list of date labels from a start, an end, an increment and a unit,
// with the last label fitted to the end; and the reading of a date panel's boxes (year, month name,
// day, hour, minute, second) into a moment. The time-step wizard's first step builds its steps with
// it; the evaluation series, the interpolation series, the point display and the vector windows build
// their interval lists with it, choosing where they differ through DateIntervalOptions.
//
//     DateIntervalRequest r{start, end, "January 1, 2004", "January 10, 2004", DateUnit::Day, 1};
//     DateIntervals steps = buildDateIntervals(r);   // labels "1/1/2004" ... "1/10/2004"
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/shell/Calendar.h"
#include "core/shell/UserError.h"

namespace vorda {

inline constexpr char kSameDatesMessage[] = "Your Initial and Final Dates Cannot be the Same!";
inline constexpr char kTooManyStepsMessage[] = "Too Many Steps!";
inline constexpr char kSingleStepMessage[] =
    "Your Date Range Encloses Only a Single Step! Please Modify it.";
inline constexpr char kStepsOutOfRangeMessage[] = "The time steps would reach beyond the years 100 to 9999!";

// The calendar was refused; what() is the message to show. Nothing was built.
class DateIntervalRefused : public UserError {
public:
    using UserError::UserError;
};

struct DateIntervalRequest {
    DateTime start;
    DateTime end;
    // The texts the panel built start and end from; equal texts are refused, whatever they read as.
    std::string startText;
    std::string endText;
    DateUnit unit = DateUnit::Day;
    // The increment as typed (its leading number); its size counts, its sign does not: the labels
    // run from the start towards the end.
    double increment = 1;
};

// What the start and end may be when they lie in the same unit.
enum class ZeroDifference {
    Refuse,     // kSingleStepMessage
    StartAlone  // one label, the start
};

// How a label fitted to the end is written.
enum class FittedEndForm {
    GeneralDate,  // the end in the general date form (its time of day unless midnight)
    DateOnly      // the end's date alone, in the short date form
};

struct DateIntervalOptions {
    // Refused with kTooManyStepsMessage above this many labels before the end fitting (which may add
    // one more).
    std::int64_t maxSteps = 30000;
    // Also applies when the range is shorter than half a step, so that rounding leaves one label.
    ZeroDifference zeroDifference = ZeroDifference::Refuse;
    FittedEndForm fittedEnd = FittedEndForm::GeneralDate;
    // Label 1 is the start moved one unit forward and back again (a start late in a month can then
    // fall on an earlier day); otherwise the start itself.
    bool firstLabelRoundTrip = false;
};

struct DateIntervals {
    // Label k at index k - 1, and the moment it stands for.
    std::vector<std::string> labels;
    std::vector<DateTime> moments;
    // The end fitting added a label (rather than replacing the last one).
    bool endAppended = false;
};

// Builds the labels:
//   - equal texts: kSameDatesMessage;
//   - D = dateDiff(unit, start, end); n = |D / increment| + 1; n > maxSteps or an increment of 0:
//     kTooManyStepsMessage; N = n rounded half to even;
//   - D = 0 or N = 1: as options.zeroDifference says;
//   - the step is |increment| rounded half to even to whole units (0 units: kTooManyStepsMessage), with
//     the sign of D; label k = label k - 1 plus the step (months clip to the month's end);
//   - end fitting in seconds: when the labels do not reach exactly from start to end, the last label
//     becomes the end when it misses the end by at most half the first step, else the end is added;
//   - labels outside the years 100 to 9999: kStepsOutOfRangeMessage.
// Throws DateIntervalRefused.
DateIntervals buildDateIntervals(const DateIntervalRequest& request, const DateIntervalOptions& options = {});

// --- Date panels --------------------------------------------------------------------------------------

// The texts of one row of a date panel.
struct PanelDateTexts {
    std::string year;
    std::string month;  // "January" ... "December"
    std::string day;
    std::string hour;
    std::string minute;
    std::string second;
};

// "0:0:0 January 1, 2004" with the time of day, "January 1, 2004" without: the text a panel's start or
// end is kept and compared as.
std::string panelDateText(const PanelDateTexts& row, bool withTime);

// The moment the row names (midnight without the time of day); nullopt when the texts form no date.
std::optional<DateTime> panelDate(const PanelDateTexts& row, bool withTime);

// The year a year box names: one to four digits (blanks around allowed); 0 to 29 are the years 2000 to
// 2029, 30 to 99 the years 1930 to 1999. nullopt for any other text and for years outside 100..9999.
std::optional<int> readYearText(std::string_view text);

// The number of days of month 1..12 in the year (29 for February of a leap year).
int daysInMonth(int year, int month);

// The unit names of a panel's unit box, "Year" ... "Second"; nullopt for any other text.
std::optional<DateUnit> dateUnitOfName(std::string_view name);
std::string_view dateUnitName(DateUnit unit);

}  // namespace vorda
