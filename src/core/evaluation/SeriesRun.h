#pragma once
// The series evaluation: the events of the point files are sorted into steps (the distinct values of a
// column, or consecutive date intervals) and every step is evaluated on its own, with the frequency
// table and the ROC bins of a single evaluation.
//
//     SeriesEvents events = countSeriesEvents(request);          // the point files are read once
//     SeriesRanking ranking = rankSeriesCells(map.values, map.header.nodata, mask, nBins);   // once
//     for (std::size_t k = 0; k < events.steps(); ++k) {
//         SeriesStepResult step = evaluateSeriesStep(events.step(k), map.values, ranking);
//         ...
//     }
//
// The events are kept sparse, one entry per step and cell that holds any, so the memory grows with the
// events, not with steps x cells. With one map for every step the cells are ranked once and each step
// only sums its events per bin.
#include "core/evaluation/CellFrequency.h"
#include "core/shell/AsciiGrid.h"
#include "core/shell/ConstraintMask.h"
#include "core/shell/Grid.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace vorda {

class RecordFilter;

enum class SeriesKind { Unique = 0, DateInterval = 1 };

struct SeriesCountRequest {
    GridHeader map;
    std::vector<std::string> files;  // read in this order
    std::string xName;               // the coordinate columns and the analysis field, matched exactly
    std::string yName;
    std::string field;
    SeriesKind kind = SeriesKind::Unique;
    // The category list: the distinct values, or the ascending date bounds (step k runs from bound k
    // included to bound k + 1 excluded).
    std::vector<std::string> categories;
    // The lowest ignored field of a date series (0 year .. 4 minute), -1 none.
    int foldLevel = -1;
    const ConstraintMask* mask = nullptr;  // events in cells it does not keep count nowhere
    RecordFilter* filter = nullptr;        // nullptr: every record passes
    // A file that cannot be read, or lacks the X, Y or analysis column, is reported and skipped.
    std::function<void(const std::string& message)> report;
    // Every 30 data lines of a file: the share done, 0 to 100.
    std::function<void(double percent)> progress;
};

// One cell of a step: its position in file order ((row - 1) x ncols + column - 1) and its events.
struct StepCell {
    std::uint32_t cell;
    std::int16_t count;
};

class SeriesEvents {
public:
    // The number of steps: the categories of a unique series, the bounds less one of a date series.
    std::size_t steps() const { return starts_.empty() ? 0 : starts_.size() - 1; }
    // The cells of step k (from 0) that hold events, in cell order.
    std::span<const StepCell> step(std::size_t k) const;
    // Events counted in any step.
    std::uint64_t counted() const { return counted_; }

private:
    friend SeriesEvents countSeriesEvents(const SeriesCountRequest& request);
    std::vector<StepCell> cells_;
    std::vector<std::size_t> starts_;
    std::uint64_t counted_ = 0;
};

// Reads every point file once and counts each kept event of the map under its step. A step's count in
// a cell stops at 32767 (as a single count's does). A unique value is matched exactly (case counts); a
// time is read after NormalizeTimeStamp with the fold level (fractional seconds dropped) and placed by
// binary search over the bounds. Passes on the filter's FilterStopsRun.
SeriesEvents countSeriesEvents(const SeriesCountRequest& request);

// The considered cells of a map (value not the no-data value, and kept by the mask when given) as the
// ROC bins take them: the bin of every cell, kNoBin for a cell that is not considered.
struct SeriesRanking {
    static constexpr std::uint16_t kNoBin = 0xFFFF;
    std::vector<std::uint16_t> binOfCell;
    int bins = 0;
};
SeriesRanking rankSeriesCells(const Grid<float>& values, std::optional<double> noData, const ConstraintMask* mask,
                              int nBins);

struct SeriesStepResult {
    FrequencyTable frequencies{};  // events per suitability value (the no-data value plays no part)
    bool nonEmpty = false;         // the step holds any event
    std::int64_t total = 0;        // T: events in the considered cells
    std::vector<std::int64_t> binEvents;  // bin 1 (the highest values) first
    std::vector<double> cumulative;       // all 0 when T is 0
    double area = 0;
};
// The frequency table and the ROC bins of one step over the step's map.
SeriesStepResult evaluateSeriesStep(std::span<const StepCell> cells, const Grid<float>& values,
                                    const SeriesRanking& ranking);

// The ROC file the series writes without its windows: the table's header and a line per bin (class,
// events, ratio, cumulative ratio), every line ended by CR LF; the ratios in 64 bits, 0 when there are
// no events.
std::string seriesRocTableCsv(const std::vector<std::int64_t>& binEvents);

// The file-name stem of a step label: the label made one safe file-name component ("1/4/2004" ->
// "1_4_2004", "1:30" -> "1_30", ".." -> "__"); a stem already in used gets "_2", "_3", ... so no step
// overwrites an earlier one. The stem returned is added to used.
std::string seriesFileStem(const std::string& label, std::set<std::string>& used);

// The files of a series written without its windows: "<stem>FH.csv" when the step holds events and
// "<stem>ROC.csv" when its T is not 0, both for every step when empty sets are exported too.
struct SeriesFileExport {
    std::string folder;  // ends with the separator
    bool exportEmpty = false;
};

// The path stems (folder + seriesFileStem) of steps [first, last) in step order, as a run that writes
// its steps one after another names them: a step that writes nothing takes no name (its stem is "").
// used carries the names over from one call to the next.
std::vector<std::string> seriesStepStems(const SeriesEvents& events, std::size_t first, std::size_t last,
                                         const std::vector<std::string>& labels, const SeriesFileExport& files,
                                         std::set<std::string>& used);

// Writes one evaluated step's files under its path stem. A file that cannot be written is added to
// failures and the other is still written. Returns the number of files written.
std::size_t writeSeriesStepFiles(const SeriesStepResult& step, const std::string& stem, const SeriesFileExport& files,
                                 std::vector<std::string>& failures);

// Evaluates every step over one map and writes its files, the steps spread over up to four threads in
// batches (making many small files is mostly the system's work, which threads overlap); progress(steps
// done) after each batch. Failures come back in step order. Returns the number of files written.
std::size_t exportSeriesSteps(const SeriesEvents& events, const Grid<float>& values, const SeriesRanking& ranking,
                              const std::vector<std::string>& labels, const SeriesFileExport& files,
                              std::vector<std::string>& failures,
                              const std::function<void(std::size_t done)>& progress = {});

// The run over every step of a counted series: each step is evaluated over the map (or over a map of its
// own) and then shown, or its files written, or neither.
struct SeriesStepsRun {
    const Grid<float>* values = nullptr;  // the map the steps are evaluated over, with its header
    GridHeader map;
    const ConstraintMask* mask = nullptr;
    int nBins = 0;
    std::vector<std::string> labels;  // the series' categories
    // Set: step k (from 0) is evaluated over the map at stepMap(k), ranked anew; one that cannot be read
    // whole or has another size than the map is a failure and gets no output.
    std::function<std::string(std::size_t k)> stepMap;
    // Set: every evaluated step is handed here (the windows that show it), and no files are written here.
    std::function<void(std::size_t k, const SeriesStepResult& step)> show;
    // Set (and show not): the files of every step.
    std::optional<SeriesFileExport> files;
    // After each step or batch of steps: the steps done.
    std::function<void(std::size_t done)> progress;
};
// Returns the failures, in step order. Steps written over one map go out in batches over the cores.
std::vector<std::string> runSeriesSteps(const SeriesEvents& events, const SeriesStepsRun& run);

}  // namespace vorda
