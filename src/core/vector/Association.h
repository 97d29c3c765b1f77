#pragma once
// Association of tracked individuals: every individual's fixes are put onto one calendar of time steps
// by linear interpolation in time, and every pair is measured by the share of steps at which the two
// are closer than a distance. A threshold on that share makes the pairs associated or not, and a
// greedy procedure forms groups around the individual with the most associates.
//
//     AssociationGrid grid = buildAssociationGrid(request, maxGapIntervals);   // refusals first
//     PositionTable table(names.size(), grid.steps());
//     for (i ...) interpolateIndividual(table, i, paths[i], columns, grid);
//     AssociationMatrices m = associate(table, names, rule);
//     AssociationGroups groups = groupIndividuals(m);
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/shell/Calendar.h"
#include "core/shell/UserError.h"
#include "core/timestep/DateIntervals.h"

namespace vorda {

inline constexpr std::int64_t kMaxAssociationSteps = 500000;
inline constexpr char kAssociationIntervalMessage[] = "The Interval Must be a Whole Number Greater than 0!";

// The common calendar: step j at start + k x j units (always counted from the start, so month ends do
// not drift), j = 0..n.
struct AssociationGrid {
    DateTime start;
    DateUnit unit = DateUnit::Day;
    std::int64_t interval = 1;          // k
    std::vector<std::int64_t> seconds;  // the step moments, seconds of the calendar's time line
    double maxGapSeconds = 0;           // a step farther than this from both fixes around it has no position
    std::size_t steps() const { return seconds.size(); }
    // The step index of a moment: whole units from the start over k (negative before the start).
    double stepIndex(const DateTime& moment) const;
};

// The grid of a panel's reading. Refused (UserError, nothing built) when the texts are equal
// (kSameDatesMessage), the interval is not a whole number above 0 (kAssociationIntervalMessage), more
// than kMaxAssociationSteps steps would follow the first (kTooManyStepsMessage), or a step would leave the
// calendar's years. A range shorter than one interval gives a grid of one step; an end before the start
// gives the grid of the mirrored range, still running forward from the start.
AssociationGrid buildAssociationGrid(const DateIntervalRequest& request, double maxGapIntervals);

// Positions of N individuals at the grid's steps; a step without a position holds NaN, a value no
// coordinate takes (-1 is an ordinary coordinate here; only the files use it for "no fix").
class PositionTable {
public:
    PositionTable(std::size_t individuals, std::size_t steps);
    // The bytes a table of this size takes (checked against the memory available before one is made).
    static std::uint64_t bytesFor(std::size_t individuals, std::size_t steps);

    std::size_t individuals() const { return individuals_; }
    std::size_t steps() const { return steps_; }
    std::span<double> x(std::size_t i) { return {x_.data() + i * steps_, steps_}; }
    std::span<double> y(std::size_t i) { return {y_.data() + i * steps_, steps_}; }
    std::span<const double> x(std::size_t i) const { return {x_.data() + i * steps_, steps_}; }
    std::span<const double> y(std::size_t i) const { return {y_.data() + i * steps_, steps_}; }
    bool hasPosition(std::size_t i, std::size_t j) const;
    // Steps without a position over the whole table.
    std::uint64_t missing() const;

private:
    std::size_t individuals_, steps_;
    std::vector<double> x_, y_;
};

// The columns of the location files. The time of a fix is the Date field, a blank and the Time field,
// as every point reader joins them; when both name one column, that field alone.
struct AssociationColumns {
    std::string x, y, date, time;
};

// Reads one location file (first line the column names) into row i of the table, in file order:
//   - a line is used when its X and Y fields are present, not empty and not -1 (the files' mark for "no
//     fix"); the first used line starts the track, each further one closes a pair with the one before;
//   - a pair fills every step from the moment of its first fix to that of its second, both included,
//     by linear interpolation in time; a step more than maxGapSeconds from both fixes gets no position;
//     a pair at one moment fills nothing; a later pair overwrites what an earlier one wrote.
// Throws UserError naming the file (and the line) when the file cannot be read or lacks a column, an X
// or Y field of a line is neither empty nor a number, the date of a used line does not read, or a used
// line's step index is lower than the previous one's (path + " is not sorted chronologically!").
void interpolateIndividual(PositionTable& table, std::size_t i, const std::string& path,
                           const AssociationColumns& columns, const AssociationGrid& grid);

// The share of steps without a position, percent, and the question it raises: nullopt when the share
// rounded to 2 decimals is at most 1, else the text of the "Incomplete Data" question.
double missingPercent(const PositionTable& table);
std::optional<std::string> incompleteDataQuestion(double missingPercent);
inline constexpr char kIncompleteDataTitle[] = "Incomplete Data";

struct AssociationRule {
    double distance = 0;           // closer than this (strictly) counts as close
    double percent = 0;            // the temporal threshold
    bool atMost = false;           // associated when the share <= percent; else when >= percent
    bool nodataNotAssociated = false;  // every step counts; otherwise only the steps where both have a position
};

// N x N matrices, row i at [i * N].
struct AssociationMatrices {
    std::size_t individuals = 0;
    std::vector<double> percent;       // PA: diagonal 1
    std::vector<double> count;         // CC: the steps PA was taken over; diagonal the steps with a position
    std::vector<std::uint8_t> associated;  // B: diagonal 1
};

// Measures every pair. progress(i) after the pairs of individual i (0-based). Throws UserError naming
// the pair when two individuals never both have a position and steps without data are left out.
AssociationMatrices associate(const PositionTable& table, std::span<const std::string> names,
                              const AssociationRule& rule, const std::function<void(std::size_t)>& progress = {});

struct AssociationGroups {
    std::vector<int> group;     // per individual: 0 not grouped, else 1, 2, ...
    std::vector<double> value;  // -1 for a template, else the percent association with the template
    int count = 0;
};

// Greedy groups: the ungrouped individual with the most ungrouped associates (the lowest number on a
// tie) becomes a template, and its ungrouped associates join it; until no ungrouped pair is associated.
AssociationGroups groupIndividuals(const AssociationMatrices& m);

// The whole analysis over the location files, one individual each: interpolated onto the grid, the
// share of missing steps put to goOn (which the "Incomplete Data" question answers, when it is raised),
// then associated and grouped. stage(text) names each stage as it begins (the window's status line,
// "Interpolating Dates" ...); progress(percent) follows it. Errors as interpolateIndividual.
struct AssociationRun {
    std::vector<std::string> paths;  // also the individuals' names
    AssociationGrid grid;
    AssociationColumns columns;
    AssociationRule rule;
    std::function<void(const char* stage)> stage;
    std::function<void(double percent)> progress;
    std::function<bool(const std::string& question)> goOn;
};
struct AssociationResult {
    AssociationMatrices matrices;
    AssociationGroups groups;
};
// nullopt when goOn said no.
std::optional<AssociationResult> runAssociation(const AssociationRun& run);

// --- Outputs -------------------------------------------------------------------------------------------

// What the groups file repeats of the run.
struct AssociationReport {
    DateTime performed;
    std::string startText, endText;
    std::string intervalText, unitText;
    std::string spatialText, temporalText;
    bool atMost = false;
};

std::string associationGroupsText(const AssociationReport& report, std::span<const std::string> names,
                                  const AssociationGroups& groups);

enum class AssociationMatrix { Percent, Boolean, Count };
// An empty corner cell and the names across; a row per individual.
std::string associationMatrixCsv(std::span<const std::string> names, const AssociationMatrices& m,
                                 AssociationMatrix which);

}  // namespace vorda
