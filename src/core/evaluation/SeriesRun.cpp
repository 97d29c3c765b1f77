/*
 * Evaluates a suitability map against events split into steps by category or date interval. The
 * events are read once and packed into a list of cells and counts per step, and the map is ranked
 * once into a bin number per cell. Evaluating a step then visits only the cells that hold its
 * events, not the whole map. Results go to a callback or to files; when each step has its own map,
 * the ranking is redone for each.
 */
#include "core/evaluation/SeriesRun.h"

#include "core/evaluation/EventCount.h"
#include "core/evaluation/EventFiles.h"
#include "core/evaluation/ResultExports.h"
#include "core/evaluation/RocAnalysis.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileWriter.h"
#include "core/shell/LargePages.h"
#include "core/shell/NumberText.h"
#include "core/shell/ParallelFor.h"
#include "core/shell/PointCsv.h"
#include "core/shell/TextHash.h"
#include "core/shell/TimeStamps.h"
#include "core/shell/UserError.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>

namespace vorda {

namespace {

// The step (from 0) of an event's key, or -1: a hashed category, or an interval found by binary search.
class StepLookup {
public:
    // Unique categories give one step each, while n date bounds give n - 1 steps.
    explicit StepLookup(const SeriesCountRequest& r) : kind_(r.kind), fold_(r.foldLevel) {
        if (kind_ == SeriesKind::Unique) {
            for (std::size_t i = 0; i < r.categories.size(); ++i)
                unique_.try_emplace(r.categories[i], static_cast<int>(i));  // the first of equal lines
            // Repeated categories still count as steps, so step numbers match positions in the
            // list: for A, B, A there are three steps, each A event goes to step 0 and step 2
            // stays empty.
            steps_ = r.categories.size();
        } else {
            bounds_.reserve(r.categories.size());
            for (const std::string& text : r.categories) {
                const std::optional<DateTime> b = parseDateTime(text);
                // Equal bounds are refused as well as falling ones; the binary search relies on
                // this order.
                if (!b || (!bounds_.empty() && *b <= bounds_.back()))
                    throw std::invalid_argument("countSeriesEvents: date bounds that do not ascend");
                bounds_.push_back(*b);
            }
            steps_ = bounds_.empty() ? 0 : bounds_.size() - 1;
        }
    }
    std::size_t steps() const { return steps_; }

    int operator()(std::string_view key) const {
        if (kind_ == SeriesKind::Unique) {
            const auto it = unique_.find(key);
            return it == unique_.end() ? -1 : it->second;
        }
        const std::optional<DateTime> t = parseDateTime(NormalizeTimeStamp(key, fold_));
        // Fewer than two bounds enclose no interval.
        if (!t || bounds_.size() < 2) return -1;
        // Step k holds bound k <= t < bound k + 1; the last bound itself starts no step.
        const auto above = std::upper_bound(bounds_.begin(), bounds_.end(), *t);
        if (above == bounds_.begin() || above == bounds_.end()) return -1;
        // With bounds 1 January, 1 February and 1 March, a time of exactly 1 February finds 1
        // March at position 2 and so gets step 1.
        return static_cast<int>(above - bounds_.begin()) - 1;
    }

private:
    SeriesKind kind_;
    int fold_;
    TextMap<int> unique_;
    std::vector<DateTime> bounds_;
    std::size_t steps_ = 0;
};

}  // namespace

// The span points into cells_, so it is valid only while this object lives and its cells are not
// changed. starts_ has one entry more than there are steps, which is why k + 1 must exist too.
std::span<const StepCell> SeriesEvents::step(std::size_t k) const {
    if (k + 1 >= starts_.size()) throw std::out_of_range("SeriesEvents::step");
    return std::span<const StepCell>(cells_.data() + starts_[k], starts_[k + 1] - starts_[k]);
}

// Keeps an event only if it passes the filter, lies in a map cell, is allowed by the mask and has
// a key belonging to a step. The surviving events are sorted, and each run of equal keys becomes
// one StepCell.
SeriesEvents countSeriesEvents(const SeriesCountRequest& request) {
    const GridHeader& map = request.map;
    if (map.ncols < 1 || map.nrows < 1) throw std::invalid_argument("countSeriesEvents: a map without cells");
    const StepLookup lookup(request);
    PassAllRecords passAll;
    const ConstraintMask* mask = request.mask;
    const bool maskFits = mask && mask->ncols() == map.ncols && mask->nrows() == map.nrows;
    const EventFiles files{request.files, request.xName, request.yName,
                           request.filter ? *request.filter : passAll, request.report, request.progress};

    // Every counted event as (step, cell) in one 64-bit key; sorted, equal keys become one cell's count.
    std::vector<std::uint64_t> keys;
    // Set from each file's header and shared with the record callback, because the field may stand
    // in another column in the next file.
    int fieldColumn = 0;
    readEventFiles(
        files,
        [&](const PointFileReader& in, const std::string& path) {
            fieldColumn = CsvFieldIndex(in.header(), request.field);
            if (fieldColumn >= 1) return true;
            if (request.report) request.report(missingColumnsMessage({request.field}, path));
            return false;
        },
        [&](std::string_view line, const CoordinateColumns& xy, bool kept) {
            if (!kept) return;
            const auto x = numericField(line, xy.x);
            const auto y = numericField(line, xy.y);
            const auto cell = x && y ? eventCell(map, *x, *y) : std::nullopt;
            if (!cell || (mask && !(maskFits && mask->at(cell->column, cell->row) == 1))) return;
            // A missing field or an overlong line is looked up as "-1"; in a Unique series it
            // counts only if "-1" is itself a category.
            std::string_view key = "-1";
            try {
                key = CsvFieldView(line, fieldColumn).value_or("-1");
            } catch (const CsvLineTooLong&) {
            }
            const int k = lookup(key);
            if (k < 0) return;
            // Rows and columns count from 1, the index from 0: with 10 columns, row 3 and column 4
            // give 2 * 10 + 3 = 23. This is the order of Grid::cells(), by which the evaluation
            // looks up values and bins.
            const std::uint64_t index = static_cast<std::uint64_t>(cell->row - 1) * static_cast<std::uint64_t>(map.ncols) +
                                        static_cast<std::uint64_t>(cell->column - 1);
            // The step fills the upper 32 bits, so sorting orders by step first and by cell within
            // it. This holds as long as the cell index fits in the lower 32 bits.
            keys.push_back(static_cast<std::uint64_t>(k) << 32 | index);
        });

    std::sort(keys.begin(), keys.end());
    SeriesEvents events;
    // Taken before merging, so it includes events that the cap on a cell's count cuts off below.
    events.counted_ = keys.size();
    // Step k owns the cells from starts_[k] up to starts_[k + 1]. If only step 1 of three has
    // events, in two cells, the entries end as 0, 0, 2, 2, and the empty steps get empty ranges.
    events.starts_.assign(lookup.steps() + 1, 0);
    std::size_t step = 0;
    for (std::size_t i = 0; i < keys.size();) {
        const std::uint64_t key = keys[i];
        std::size_t j = i + 1;
        while (j < keys.size() && keys[j] == key) ++j;
        // A jump over several steps gives each skipped one the same start, which makes it empty.
        const std::size_t k = static_cast<std::size_t>(key >> 32);
        while (step < k) events.starts_[++step] = events.cells_.size();
        // The cap keeps the count within the 16 bits of StepCell.
        const std::size_t n = std::min<std::size_t>(j - i, static_cast<std::size_t>(kMaxCellCount));
        events.cells_.push_back({static_cast<std::uint32_t>(key & 0xFFFFFFFFu), static_cast<std::int16_t>(n)});
        i = j;
    }
    while (step < lookup.steps()) events.starts_[++step] = events.cells_.size();
    if (lookup.steps() == 0) events.starts_.clear();
    return events;
}

// Inverts the ranking: rankRocCells lists the cells of each bin, while a step needs the bin of a
// given cell.
SeriesRanking rankSeriesCells(const Grid<float>& values, std::optional<double> noData, const ConstraintMask* mask,
                              int nBins) {
    SeriesRanking ranking;
    ranking.bins = nBins;
    // Reserving first lets the large-page advice reach the memory before it is written; the assign
    // below stays within that capacity, so the block does not move.
    ranking.binOfCell.reserve(values.cells().size());
    adviseLargePages(ranking.binOfCell.data(), values.cells().size() * sizeof(std::uint16_t));
    // Cells that the ranking leaves out, by no-data value or mask, keep kNoBin.
    ranking.binOfCell.assign(values.cells().size(), SeriesRanking::kNoBin);
    // Throws for a bin count outside 1 to kMaxRocBins, so every bin number below fits in 16 bits.
    const RocRanking rocRanking = rankRocCells(values, noData, mask, nBins);
    // Runs of bins side by side: every cell is in one bin, so each cell's slot is written by one thread.
    const std::size_t bins = static_cast<std::size_t>(rocRanking.bins());
    const unsigned threads = rocRanking.cells.size() < (std::size_t{1} << 16) ? 1 : allCores();
    const std::size_t runs = std::min(bins, threads == 1 ? std::size_t{1} : std::size_t{threads} * 4);
    parallelFor(runs, threads, [&](std::size_t run) {
        // The integer bounds cover every bin once: 10 bins in 4 runs split at 0, 2, 5, 7 and 10.
        for (std::size_t b = bins * run / runs; b < bins * (run + 1) / runs; ++b)
            for (std::size_t p = rocRanking.binStarts[b]; p < rocRanking.binStarts[b + 1]; ++p)
                ranking.binOfCell[rocRanking.cells[p].cell] = static_cast<std::uint16_t>(b);
    });
    return ranking;
}

// The ranking must come from the same values: only its size is checked here. Frequencies take in
// every event cell whose value rounds to 0 to 255, while the bins and the total take in ranked
// cells only, so their sums can differ.
SeriesStepResult evaluateSeriesStep(std::span<const StepCell> cells, const Grid<float>& values,
                                    const SeriesRanking& ranking) {
    const std::vector<float>& v = values.cells();
    if (ranking.binOfCell.size() != v.size()) throw std::invalid_argument("evaluateSeriesStep: a ranking of another map");
    SeriesStepResult result;
    result.binEvents.assign(static_cast<std::size_t>(ranking.bins), 0);
    for (const StepCell& c : cells) {
        if (c.cell >= v.size()) throw std::invalid_argument("evaluateSeriesStep: a cell outside the map");
        if (c.count != 0) result.nonEmpty = true;
        const float value = v[c.cell];
        // Testing the float first keeps NaN and values too large for long away from lrint.
        if (value >= -0.5f && value <= 255.5f) {
            const long r = std::lrint(value);  // halves to even
            // Still needed after the first test: 255.5 passes it but rounds to 256.
            if (r >= 0 && r <= 255) result.frequencies[static_cast<std::size_t>(r)] += c.count;
        }
        const std::uint16_t bin = ranking.binOfCell[c.cell];
        if (bin != SeriesRanking::kNoBin) {
            result.binEvents[bin] += c.count;
            result.total += c.count;
        }
    }
    result.cumulative.assign(result.binEvents.size(), 0.0);
    // Without events in ranked cells, the shares and the area stay 0 and nothing is divided by
    // zero.
    if (result.total != 0) {
        const double t = static_cast<double>(result.total);
        const double n = static_cast<double>(result.binEvents.size());
        double running = 0;
        for (std::size_t b = 0; b < result.binEvents.size(); ++b) {
            // Bins with 3, 1 and 0 events give shares 0.75, 1 and 1, and an area of 2.75 / 3. The
            // operations and their order are those of rocCurve, so both reach the same
            // floating-point results.
            running = static_cast<double>(result.binEvents[b]) / t + running;
            result.cumulative[b] = running;
            result.area += running / n;
        }
    }
    return result;
}

// Unlike rocTableCsv, this accepts a total of 0, computes the ratios in 64 bits and ends the last
// line with CR LF too.
std::string seriesRocTableCsv(const std::vector<std::int64_t>& binEvents) {
    double sum = 0;
    for (std::int64_t e : binEvents) sum += static_cast<double>(e);
    std::string text = std::string(kRocTableHeader) + "\r\n";
    text.reserve(text.size() + binEvents.size() * 48);
    const std::size_t n = binEvents.size();
    double c = 0;
    for (std::size_t b = 0; b < n; ++b) {
        const double r = sum == 0 ? 0.0 : static_cast<double>(binEvents[b]) / sum;
        text += std::to_string(n - b);
        text += ',';
        text += std::to_string(binEvents[b]);
        text += ',';
        text += shortestText(r);
        text += ',';
        text += shortestText(c + r);
        text += "\r\n";
        c += r;
    }
    return text;
}

std::string seriesFileStem(const std::string& label, std::set<std::string>& used) {
    std::string name = label;
    SanitizeFileName(name, true);
    // Made distinct last, because cleaning can turn two different labels into the same name.
    return distinctName(safeFileNameComponent(name), used);
}

namespace {

bool holdsEvents(std::span<const StepCell> cells) {
    return std::any_of(cells.begin(), cells.end(), [](const StepCell& c) { return c.count != 0; });
}

// A UserError becomes an entry in failures, so one file that cannot be written does not stop the
// rest; other exceptions pass through.
void writeOrNote(const std::string& path, const std::string& text, std::vector<std::string>& failures,
                 std::size_t& written) {
    try {
        writeFileAtomically(path, text);
        ++written;
    } catch (const UserError& e) {
        failures.push_back(e.what());
    }
}

}  // namespace

// Names depend on those already in used, so steps must be named in ascending order with one set
// for the whole series. A step that gets no files keeps an empty stem and uses up no name.
std::vector<std::string> seriesStepStems(const SeriesEvents& events, std::size_t first, std::size_t last,
                                         const std::vector<std::string>& labels, const SeriesFileExport& files,
                                         std::set<std::string>& used) {
    if (first > last || last > events.steps() || last > labels.size())
        throw std::invalid_argument("seriesStepStems: steps outside the series");
    std::vector<std::string> stems(last - first);
    for (std::size_t k = first; k < last; ++k)
        if (files.exportEmpty || holdsEvents(events.step(k)))
            stems[k - first] = files.folder + seriesFileStem(labels[k], used);
    return stems;
}

std::size_t writeSeriesStepFiles(const SeriesStepResult& step, const std::string& stem, const SeriesFileExport& files,
                                 std::vector<std::string>& failures) {
    std::size_t written = 0;
    // The two files have separate conditions: a step whose events all lie in unranked cells gets
    // the frequency table but no ROC table, unless empty steps are exported.
    if (step.nonEmpty || files.exportEmpty)
        writeOrNote(stem + "FH.csv", frequencyTableCsv(step.frequencies), failures, written);
    if (step.total != 0 || files.exportEmpty)
        writeOrNote(stem + "ROC.csv", seriesRocTableCsv(step.binEvents), failures, written);
    return written;
}

// Works in batches: the stems are made on the calling thread, the steps are evaluated and written
// in parallel, then the outcomes are gathered before the next batch starts.
std::size_t exportSeriesSteps(const SeriesEvents& events, const Grid<float>& values, const SeriesRanking& ranking,
                              const std::vector<std::string>& labels, const SeriesFileExport& files,
                              std::vector<std::string>& failures,
                              const std::function<void(std::size_t done)>& progress) {
    constexpr std::size_t kBatch = 256;
    const std::size_t n = events.steps();
    // Creating and renaming files in one folder takes the folder's lock: beyond four threads they mostly
    // wait for it.
    LentPool loan(std::min(allCores(), 4u));
    WorkerPool& pool = *loan;
    std::set<std::string> used;
    std::size_t total = 0;
    // One slot per position in the batch, so threads never share a list; the slots are reused and
    // therefore reset at the start of each task.
    std::vector<std::vector<std::string>> stepFailures(kBatch);
    std::vector<std::size_t> written(kBatch);
    for (std::size_t first = 0; first < n; first += kBatch) {
        const std::size_t last = std::min(n, first + kBatch);
        const std::vector<std::string> stems = seriesStepStems(events, first, last, labels, files, used);
        pool.parallelFor(last - first, [&](std::size_t i) {
            written[i] = 0;
            stepFailures[i].clear();
            const std::span<const StepCell> cells = events.step(first + i);
            // The same test decides the stems, so a step that gets past it has one.
            if (!files.exportEmpty && !holdsEvents(cells)) return;
            const SeriesStepResult step = evaluateSeriesStep(cells, values, ranking);
            written[i] = writeSeriesStepFiles(step, stems[i], files, stepFailures[i]);
        });
        // Gathering by position puts the failures in step order, whichever thread finished first.
        for (std::size_t i = 0; i < last - first; ++i) {
            total += written[i];
            failures.insert(failures.end(), stepFailures[i].begin(), stepFailures[i].end());
        }
        if (progress) progress(last);
    }
    return total;
}

std::vector<std::string> runSeriesSteps(const SeriesEvents& events, const SeriesStepsRun& run) {
    std::vector<std::string> failures;
    const std::size_t n = events.steps();
    SeriesRanking ranking;
    // A single map serves all steps, so it is ranked once; run.values must then be set. With
    // stepMap the ranking is made inside the loop.
    if (!run.stepMap && n > 0) ranking = rankSeriesCells(*run.values, run.map.nodata, run.mask, run.nBins);
    // Only a plain export over one map goes to the parallel route. Callbacks for showing steps and
    // maps read per step are handled one step at a time below.
    if (!run.show && run.files && !run.stepMap) {
        exportSeriesSteps(events, *run.values, ranking, run.labels, *run.files, failures, run.progress);
        return failures;
    }
    std::set<std::string> usedStems;
    for (std::size_t k = 0; k < n; ++k) {
        Grid<float> stepValues;
        const Grid<float>* values = run.values;
        if (run.stepMap) {
            const std::string path = run.stepMap(k);
            try {
                AsciiGrid<float> grid = readAsciiGrid<float>(path);
                // The event cells are indices into a grid of run.map's size; with another column
                // count they would point to different places.
                if (grid.header.ncols != run.map.ncols || grid.header.nrows != run.map.nrows)
                    throw UserError(path + " Does Not Fit the Current Map Specifications!");
                stepValues = std::move(grid.cells);
                ranking = rankSeriesCells(stepValues, grid.header.nodata, run.mask, run.nBins);
                // stepValues lives for this pass of the loop only, and so does the pointer to it.
                values = &stepValues;
            } catch (const UserError& e) {
                // A map that cannot be used costs only its own step: the reason is noted, progress
                // still advances and the next step follows.
                failures.push_back(e.what());
                if (run.progress) run.progress(k + 1);
                continue;
            }
        }
        const SeriesStepResult step = evaluateSeriesStep(events.step(k), *values, ranking);
        // When both are set, show takes precedence and no files are written.
        if (run.show) {
            run.show(k, step);
        } else if (run.files) {
            // Called for one step at a time with the shared set, this gives the same names as the
            // batched export if no step is skipped.
            const std::vector<std::string> stem = seriesStepStems(events, k, k + 1, run.labels, *run.files, usedStems);
            if (!stem.front().empty()) writeSeriesStepFiles(step, stem.front(), *run.files, failures);
        }
        if (run.progress) run.progress(k + 1);
    }
    return failures;
}

}  // namespace vorda
