/*
 * Measures how often pairs of tracked individuals are close to each other and groups those that
 * are associated. buildAssociationGrid fixes the moments to compare; runAssociation then has
 * interpolateIndividual fill one row of a PositionTable per track file, with associate turning the
 * rows into pairwise matrices and groupIndividuals turning the matrices into groups. The text and
 * CSV writers only format these results. The steps share one convention: a step without a position
 * holds NaN in both x and y, and the table must be filled before anything counts or compares it.
 */
#include "core/vector/Association.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/shell/NumberText.h"
#include "core/shell/PointCsv.h"
#include "core/shell/PointFile.h"
#include "core/vector/CsvOverlays.h"

namespace vorda {

namespace {

// Being NaN, the marker cannot collide with a real coordinate and carries through the distance
// arithmetic in associate.
constexpr double kNoPosition = std::numeric_limits<double>::quiet_NaN();

// The tick count is used as seconds: step times, gaps and interpolation all add or subtract it
// directly.
std::int64_t secondsOf(const DateTime& t) { return t.timePoint().time_since_epoch().count(); }

// Seconds of one unit where every unit is equally long; 0 for months and years.
std::int64_t fixedUnitSeconds(DateUnit unit) {
    switch (unit) {
        case DateUnit::Day: return 86400;
        case DateUnit::Hour: return 3600;
        case DateUnit::Minute: return 60;
        case DateUnit::Second: return 1;
        // buildAssociationGrid reads this 0 as false and then works out each step through dateAdd.
        default: return 0;
    }
}

void addLine(std::string& out, std::string_view line) {
    out += line;
    out += "\r\n";
}

std::string lineOf(const std::string& path, std::uint64_t line) {
    return path + ", line " + std::to_string(line) + ": ";
}

}  // namespace

// The result can fall between two steps: a dateDiff of 7 units at an interval of 2 gives 3.5.
double AssociationGrid::stepIndex(const DateTime& moment) const {
    return static_cast<double>(dateDiff(unit, start, moment)) / static_cast<double>(interval);
}

AssociationGrid buildAssociationGrid(const DateIntervalRequest& request, double maxGapIntervals) {
    if (request.startText == request.endText) throw UserError(kSameDatesMessage);
    const double k = request.increment;
    // Written as a negated condition so that NaN is refused too. The upper bound keeps the cast to
    // a 64-bit integer in range.
    if (!(k >= 1 && k <= 1e9 && k == std::floor(k))) throw UserError(kAssociationIntervalMessage);

    AssociationGrid grid;
    grid.start = request.start;
    grid.unit = request.unit;
    grid.interval = static_cast<std::int64_t>(k);
    const double units = std::abs(static_cast<double>(dateDiff(grid.unit, request.start, request.end)) / k);
    // Rounding up makes the steps cover the end, so the last one may lie beyond it: 7 days at an
    // increment of 2 give 3.5, hence 4 intervals and steps at days 0, 2, 4, 6 and 8.
    const double n = std::ceil(units);
    // Checked while the count is still a double, before it is cast and before it sizes the step
    // array.
    if (n > static_cast<double>(kMaxAssociationSteps)) throw UserError(kTooManyStepsMessage);
    const auto last = static_cast<std::int64_t>(n);

    const std::int64_t start = secondsOf(request.start);
    // One unit is measured from the start date, so for months and years the gap depends on where
    // the run starts. With days, an increment of 2 and 3 gap intervals it is 86400 x 3 x 2 =
    // 518400 seconds.
    grid.maxGapSeconds = static_cast<double>(secondsOf(dateAdd(grid.unit, 1, request.start)) - start) *
                         maxGapIntervals * k;
    // The last step must lie inside the calendar: dateAdd refuses it otherwise (DateRangeError).
    const std::int64_t end = secondsOf(dateAdd(grid.unit, grid.interval * last, request.start));
    grid.seconds.resize(static_cast<std::size_t>(last) + 1);
    if (const std::int64_t unit = fixedUnitSeconds(grid.unit)) {
        for (std::int64_t j = 0; j <= last; ++j) grid.seconds[static_cast<std::size_t>(j)] = start + unit * grid.interval * j;
    } else {
        // Months and years vary in length, so each step is counted from the start and not from the
        // step before; an adjustment made for one date cannot carry into the next. The last step
        // is already known as end.
        for (std::int64_t j = 0; j < last; ++j)
            grid.seconds[static_cast<std::size_t>(j)] = secondsOf(dateAdd(grid.unit, grid.interval * j, request.start));
        grid.seconds.back() = end;
    }
    return grid;
}

// --- Position table --------------------------------------------------------------------------------------

PositionTable::PositionTable(std::size_t individuals, std::size_t steps)
    : individuals_(individuals), steps_(steps), x_(individuals * steps, kNoPosition),
      y_(individuals * steps, kNoPosition) {}

// Worked out in floating point because the product could overflow an integer; a size too large is
// reported as the largest 64-bit value. Each cell takes two doubles, so 10 individuals at 1000
// steps need 160000 bytes.
std::uint64_t PositionTable::bytesFor(std::size_t individuals, std::size_t steps) {
    const long double bytes = static_cast<long double>(individuals) * static_cast<long double>(steps) * 2 * sizeof(double);
    return bytes >= static_cast<long double>(std::numeric_limits<std::uint64_t>::max())
               ? std::numeric_limits<std::uint64_t>::max()
               : static_cast<std::uint64_t>(bytes);
}

// Testing x is enough because interpolateIndividual sets x and y together. Rows are individuals,
// so a step's cell is i * steps_ + j.
bool PositionTable::hasPosition(std::size_t i, std::size_t j) const { return !std::isnan(x_[i * steps_ + j]); }

std::uint64_t PositionTable::missing() const {
    return static_cast<std::uint64_t>(std::count_if(x_.begin(), x_.end(), [](double v) { return std::isnan(v); }));
}

namespace {

// The coordinate of a field: nullopt for a missing or empty field or the files' -1; a field that is
// anything else but a number is refused.
std::optional<double> coordinate(std::string_view line, int column, const char* axis, const std::string& path,
                                 std::uint64_t lineNumber) {
    const std::optional<std::string_view> field = CsvFieldView(line, column);
    if (!field || field->find_first_not_of(" \t") == std::string_view::npos) return std::nullopt;
    if (!isNumber(*field))
        throw UserError(lineOf(path, lineNumber) + "the " + axis + " value \"" + std::string(*field) +
                        "\" is not a number!");
    const double value = leadingNumber(*field);
    // Only exactly -1 means missing; -1.5 is kept as a coordinate.
    if (value == -1) return std::nullopt;
    return value;
}

}  // namespace

// Reads one track in file order, remembering the previous usable record, and fills the grid steps
// lying between each pair of neighbours. Steps before the first usable record or after the last
// keep the NaN the table was built with.
void interpolateIndividual(PositionTable& table, std::size_t i, const std::string& path,
                           const AssociationColumns& columns, const AssociationGrid& grid) {
    PointFileReader in(path);
    const int cx = in.column(columns.x), cy = in.column(columns.y);
    const int cd = in.column(columns.date), ct = in.column(columns.time);
    if (!in.hasHeader() || cx < 0 || cy < 0 || cd < 0 || ct < 0) throw MissingColumnHeadings(path);

    const std::span<double> xs = table.x(i), ys = table.y(i);
    const std::span<const std::int64_t> steps = grid.seconds;
    const double gap = grid.maxGapSeconds;
    bool started = false;
    double x0 = 0, y0 = 0;
    std::int64_t t0 = 0, index0 = 0;
    std::string_view line;
    std::string when;
    while (in.nextRecord(line)) {
        // The added one accounts for the header line, which is required above.
        const std::uint64_t lineNumber = in.recordsRead() + 1;
        const std::optional<double> x1 = coordinate(line, cx, "X", path, lineNumber);
        const std::optional<double> y1 = coordinate(line, cy, "Y", path, lineNumber);
        // A record lacking either coordinate is dropped before its date is parsed, so a bad date
        // there raises no error and the records around it are joined directly.
        if (!x1 || !y1) continue;
        when.clear();
        if (const std::optional<std::string_view> date = CsvFieldView(line, cd)) {
            when = *date;
            const std::optional<std::string_view> clock = CsvFieldView(line, ct);
            // Date and time may share one column, which must then not be appended twice. Without a
            // time field the date is parsed alone.
            if (ct != cd && clock) {
                when += ' ';
                when += *clock;
            }
        }
        const std::optional<DateTime> moment = parseDateTime(when);
        if (!moment) throw UserError(lineOf(path, lineNumber) + "the date \"" + when + "\" cannot be read!");
        const std::int64_t t1 = secondsOf(*moment);
        const std::int64_t index1 = dateDiff(grid.unit, grid.start, *moment);
        if (started) {
            // Order is compared in grid units, not seconds, so a step back that dateDiff does not
            // count passes here. The test on t1 and t0 below then skips that pair, as it does two
            // records with the same time, which would divide by zero.
            if (index1 < index0) throw UserError(path + " is not sorted chronologically!");
            if (t1 > t0) {
                // Both ends are included, so a step exactly on a record belongs to the pairs on
                // either side. The second pair writes x0 and y0 there, the position of that same
                // record.
                const auto first = std::lower_bound(steps.begin(), steps.end(), t0);
                const auto last = std::upper_bound(first, steps.end(), t1);
                const double span = static_cast<double>(t1 - t0);
                for (auto step = first; step != last; ++step) {
                    const auto j = static_cast<std::size_t>(step - steps.begin());
                    const double dP = static_cast<double>(*step - t0);
                    const double dN = static_cast<double>(t1 - *step);
                    // A step is lost only when it is too far from both neighbours. With a gap of
                    // 3600 and records at 0 and 14400 seconds, the step at 7200 is missing, while
                    // the one at 3600 is interpolated: x going from 100 to 200 gives 125.
                    if (dP > gap && dN > gap) {
                        xs[j] = ys[j] = kNoPosition;
                    } else {
                        xs[j] = x0 + dP * (*x1 - x0) / span;
                        ys[j] = y0 + dP * (*y1 - y0) / span;
                    }
                }
            }
        }
        started = true;
        x0 = *x1;
        y0 = *y1;
        t0 = t1;
        index0 = index1;
    }
}

double missingPercent(const PositionTable& table) {
    const double cells = static_cast<double>(table.individuals()) * static_cast<double>(table.steps());
    // An empty table counts as having nothing missing, which avoids 0 / 0.
    return cells == 0 ? 0 : static_cast<double>(table.missing()) / cells * 100;
}

std::optional<std::string> incompleteDataQuestion(double percent) {
    // The limit applies to the rounded value: 1.004 becomes 1 and asks nothing, 1.006 becomes 1.01
    // and asks. The text shows the unrounded percentage.
    if (!(roundHalfEven(percent, 2) > 1)) return std::nullopt;
    return shortestText(percent) + "% of your interval has no data to interpolate positions.";
}

// --- Matrices and groups ---------------------------------------------------------------------------------

AssociationMatrices associate(const PositionTable& table, std::span<const std::string> names,
                              const AssociationRule& rule, const std::function<void(std::size_t)>& progress) {
    const std::size_t n = table.individuals(), steps = table.steps();
    AssociationMatrices m;
    m.individuals = n;
    m.percent.assign(n * n, 0);
    m.count.assign(n * n, 0);
    m.associated.assign(n * n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const auto xi = table.x(i);
        std::size_t positions = 0;
        for (std::size_t j = 0; j < steps; ++j) positions += !std::isnan(xi[j]);
        m.percent[i * n + i] = 1;
        // On the diagonal the count is the number of steps at which the individual has a position;
        // elsewhere it is the denominator of the pair's percentage.
        m.count[i * n + i] = static_cast<double>(positions);
        m.associated[i * n + i] = 1;
    }
    // Comparing squares spares a square root per step. The comparison is strict, so a pair exactly
    // at the distance is not close.
    const double d2 = rule.distance * rule.distance;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const auto xi = table.x(i), yi = table.y(i);
        for (std::size_t k = i + 1; k < n; ++k) {
            const auto xk = table.x(k), yk = table.y(k);
            // x and y are missing together, so x alone tells whether a step has a position; a missing
            // one makes the distance NaN, which is never close.
            std::size_t close = 0, common = 0;
            for (std::size_t j = 0; j < steps; ++j) {
                const double dx = xk[j] - xi[j], dy = yk[j] - yi[j];
                close += dx * dx + dy * dy < d2;
                common += !std::isnan(dx);
            }
            // Decides whether steps lacking a position count against the pair. With 10 steps, 4 of
            // them common and 3 close, the result is 30% over all steps but 75% over the common
            // ones.
            const std::size_t den = rule.nodataNotAssociated ? steps : common;
            if (den == 0)
                throw UserError(names[i] + " and " + names[k] +
                                " never have positions at the same step: their association cannot be measured!");
            const double pa = static_cast<double>(close) / static_cast<double>(den) * 100;
            // The limit itself counts as associated in both directions.
            const bool associated = rule.atMost ? pa <= rule.percent : pa >= rule.percent;
            // Each pair is computed once and stored in both halves; groupIndividuals relies on
            // this symmetry when it reads a row for links and a column for percentages.
            m.percent[i * n + k] = m.percent[k * n + i] = pa;
            m.count[i * n + k] = m.count[k * n + i] = static_cast<double>(den);
            m.associated[i * n + k] = m.associated[k * n + i] = associated ? 1 : 0;
        }
        if (progress) progress(i);
    }
    return m;
}

// Greedy grouping: each round takes the ungrouped individual with the most links to other
// ungrouped ones as template and gathers those linked to it. Members need a link to the template,
// not to each other. With links 0-1, 0-2 and 2-3, individual 0 takes 1 and 2, and 3 stays
// ungrouped.
AssociationGroups groupIndividuals(const AssociationMatrices& m) {
    const std::size_t n = m.individuals;
    AssociationGroups groups;
    groups.group.assign(n, 0);
    groups.value.assign(n, 0);
    const auto linked = [&](std::size_t a, std::size_t b) { return m.associated[a * n + b] != 0; };
    for (int g = 1;; ++g) {
        std::size_t best = n, bestDegree = 0;
        for (std::size_t a = 0; a < n; ++a) {
            if (groups.group[a] != 0) continue;
            std::size_t degree = 0;
            for (std::size_t b = 0; b < n; ++b) degree += b != a && groups.group[b] == 0 && linked(a, b);
            // Strictly greater, so a tie goes to the lowest index and the groups depend on the
            // order of the individuals.
            if (degree > bestDegree) best = a, bestDegree = degree;
        }
        // No links remain among the ungrouped, who keep group 0. Each earlier round grouped at
        // least two individuals, so the loop ends.
        if (bestDegree == 0) break;
        groups.group[best] = g;
        // Marks the template. A percentage is never negative, so associationGroupsText can tell
        // the two apart by an exact comparison.
        groups.value[best] = -1;
        for (std::size_t b = 0; b < n; ++b) {
            if (b == best || groups.group[b] != 0 || !linked(best, b)) continue;
            groups.group[b] = g;
            groups.value[b] = m.percent[b * n + best];
        }
        groups.count = g;
    }
    return groups;
}

// --- Outputs ---------------------------------------------------------------------------------------------

std::string associationGroupsText(const AssociationReport& report, std::span<const std::string> names,
                                  const AssociationGroups& groups) {
    std::string out;
    addLine(out, "Association Analysis Performed on " + formatShortDate(report.performed) + " at " +
                     formatLongTime(report.performed));
    addLine(out, "Analysis Starting Date: " + report.startText);
    addLine(out, "Analysis Ending Date: " + report.endText);
    addLine(out, "Interval: " + report.intervalText + " " + report.unitText + "s");
    addLine(out, "Spatial Threshhold: " + report.spatialText);
    addLine(out, std::string("Temporal Threshhold: ") + (report.atMost ? "<" : ">") + report.temporalText + "%");
    addLine(out, "Set of Animals: ");
    for (const std::string& name : names) addLine(out, "\t" + name);
    addLine(out, "");
    for (int g = 1; g <= groups.count; ++g) {
        addLine(out, "Association Group #" + std::to_string(g) + ":");
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (groups.group[i] != g) continue;
            addLine(out, "\t" + names[i] + "\t" +
                             (groups.value[i] == -1 ? std::string("Template") : shortestText(groups.value[i]) + "%"));
        }
        addLine(out, "");
    }
    addLine(out, "Non-Grouped Individuals:");
    for (std::size_t i = 0; i < names.size(); ++i)
        if (groups.group[i] == 0) addLine(out, "\t" + names[i]);
    return out;
}

// The header row begins with a comma, leaving the corner above the row names empty. The names must
// be in the order the matrices were built with.
std::string associationMatrixCsv(std::span<const std::string> names, const AssociationMatrices& m,
                                 AssociationMatrix which) {
    const std::size_t n = m.individuals;
    std::string out;
    for (const std::string& name : names) out += "," + name;
    out += "\r\n";
    for (std::size_t i = 0; i < n; ++i) {
        out += names[i];
        for (std::size_t k = 0; k < n; ++k) {
            out += ',';
            switch (which) {
                case AssociationMatrix::Percent: out += shortestText(m.percent[i * n + k]); break;
                case AssociationMatrix::Boolean: out += m.associated[i * n + k] ? '1' : '0'; break;
                case AssociationMatrix::Count: out += shortestText(m.count[i * n + k]); break;
            }
        }
        out += "\r\n";
    }
    return out;
}

// Returns nullopt only when the caller declines to go on with incomplete data; failures arrive as
// exceptions from the steps.
std::optional<AssociationResult> runAssociation(const AssociationRun& run) {
    const auto stage = [&](const char* text) {
        if (run.stage) run.stage(text);
    };
    const auto progress = [&](double percent) {
        if (run.progress) run.progress(percent);
    };
    // The file paths double as the individuals' names, so they also appear in the messages of
    // associate.
    const std::vector<std::string>& names = run.paths;
    stage("Loading Dates");
    progress(0);
    // The dates are already resolved in run.grid, so this stage and the next only report progress.
    progress(100);
    stage("Counting Individuals");
    progress(100);
    PositionTable table(names.size(), run.grid.steps());

    stage("Interpolating Dates");
    progress(0);
    for (std::size_t i = 0; i < names.size(); ++i) {
        interpolateIndividual(table, i, names[i], run.columns, run.grid);
        progress(100.0 * static_cast<double>(i + 1) / static_cast<double>(names.size()));
    }

    stage("Counting Missing Dates");
    progress(0);
    const double missing = missingPercent(table);
    progress(100);
    // Without a goOn callback the run continues despite the missing data.
    if (const std::optional<std::string> question = incompleteDataQuestion(missing))
        if (run.goOn && !run.goOn(*question)) return std::nullopt;

    stage("Building Association Matrix");
    progress(0);
    AssociationResult result;
    // associate reports rows 0 to n - 2, so dividing by n - 1 ends at 100. With a single
    // individual it never calls back, and the division by zero does not arise.
    result.matrices = associate(table, names, run.rule, [&](std::size_t i) {
        progress(100.0 * static_cast<double>(i + 1) / static_cast<double>(names.size() - 1));
    });

    stage("Building Groups");
    progress(0);
    result.groups = groupIndividuals(result.matrices);
    progress(100);
    return result;
}

}  // namespace vorda
