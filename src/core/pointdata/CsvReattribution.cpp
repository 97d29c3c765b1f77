/*
 * Appends map values to copies of point CSVs, streaming the records and holding the maps whole in
 * memory. reattributeCsvs checks the request, has Run find the columns of each CSV, then calls
 * Run::pass with a lambda that turns a record into a cell and the cell into values; the three
 * kinds differ in that lambda and in how they hold the maps. Run keeps what the passes share: the
 * plans, the bad records, the CSVs that failed and the messages. plan must come before pass, and
 * finish, which hands the messages out, comes last.
 */
#include "core/pointdata/CsvReattribution.h"

#include "core/shell/AsciiGrid.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileReadError.h"
#include "core/shell/FileWriter.h"
#include "core/shell/Grid.h"
#include "core/shell/ItemReader.h"
#include "core/shell/NumberText.h"
#include "core/shell/PointNumberText.h"
#include "core/shell/PointCsv.h"
#include "core/shell/PointFile.h"
#include "core/shell/UserError.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <list>
#include <map>
#include <random>
#include <system_error>

namespace vorda {

namespace {

// NaN stands for "no value" and is written as an empty field. It compares unequal even to itself,
// so test for it with std::isnan.
constexpr double kEmpty = std::numeric_limits<double>::quiet_NaN();
constexpr std::size_t kShownLines = 5;  // line numbers named per CSV in the closing message

}  // namespace

// The texts are checked first, then each time is derived from the one before. A count of 0 gives
// an empty list and a count of 1 the start alone, so the range error can arise only from the
// second map on.
std::vector<DateTime> buildMapTimes(std::string_view first, std::string_view amount, std::string_view unitCode,
                                    std::size_t count) {
    const std::optional<DateTime> start = parseDateTime(first);
    if (!start) throw UserError("The time of the first map (" + std::string(first) + ") is not a valid date!");
    if (!isNumber(amount)) throw UserError("The map time increment must be a number!");
    const std::optional<DateUnit> unit = parseDateUnit(unitCode);
    if (!unit) throw UserError("The unit of the map time increment must be yyyy, m, d, h, n or s!");
    const double step = leadingNumber(amount);
    std::int64_t units = 0;
    DateUnit addUnit = *unit;
    if (addUnit == DateUnit::Year || addUnit == DateUnit::Month) {
        if (step != std::floor(step))
            throw UserError("The map time increment must be a whole number of years or months!");
        // A huge step would not fit the integer cast, so it becomes 1000000. Even as months that
        // is over 83000 years, which still ends in the range error below once a second time is
        // needed.
        units = std::abs(step) < 1e6 ? static_cast<std::int64_t>(step) : 1000000;
    } else {
        // Days and finer units are turned into seconds so that fractions survive: 1.5 with "h"
        // gives 1.5 * 3600 = 5400 seconds, 0.5 with "d" gives 43200.
        const double perUnit = addUnit == DateUnit::Day ? 86400 : addUnit == DateUnit::Hour ? 3600
                               : addUnit == DateUnit::Minute ? 60 : 1;
        const double seconds = step * perUnit;
        // The cap works as for months: 1e12 seconds are over 31000 years, beyond the calendar's
        // range.
        units = std::abs(seconds) < 1e12 ? roundToInteger(seconds) : 1000000000000;
        addUnit = DateUnit::Second;
    }
    std::vector<DateTime> times;
    times.reserve(count);
    try {
        for (std::size_t k = 0; k < count; ++k) times.push_back(k == 0 ? *start : dateAdd(addUnit, units, times.back()));
    } catch (const DateRangeError&) {
        throw UserError("The map times would reach beyond the years 100 to 9999!");
    }
    return times;
}

// Searches by halves when the times ascend and scans them all otherwise, as after a negative step.
// Both branches must settle on the same position when several times are equally near.
std::size_t nearestMapTime(const std::vector<DateTime>& times, const DateTime& t) {
    // This 0 is no usable position. A nearest-time run without maps is refused by reattributeCsvs
    // before it gets here.
    if (times.empty()) return 0;
    const auto distance = [&](std::size_t k) {
        const auto d = (times[k].timePoint() - t.timePoint()).count();
        return d < 0 ? -d : d;
    };
    if (std::is_sorted(times.begin(), times.end())) {
        // after is the first time not before t, so the nearest is either that one or its left
        // neighbour. With times at 0, 6, 6 and 12 o'clock and t at 8, k is 3; position 2 is 2
        // hours away against 4, so best is 2, and the second search moves it to position 1, the
        // first 6 o'clock.
        const auto after = std::lower_bound(times.begin(), times.end(), t);
        if (after == times.begin()) return 0;
        const auto k = static_cast<std::size_t>(after - times.begin());
        std::size_t best = k == times.size() || distance(k - 1) <= distance(k) ? k - 1 : k;
        // The first position of that time.
        return static_cast<std::size_t>(std::lower_bound(times.begin(), times.end(), times[best]) - times.begin());
    }
    std::size_t best = 0;
    // The strict comparison keeps the earlier position on a tie.
    for (std::size_t k = 1; k < times.size(); ++k)
        if (distance(k) < distance(best)) best = k;
    return best;
}

// Rows and columns count from 1: on a map 10 columns wide, row 2 and column 3 give index 1 * 10 +
// 2 = 12. The cell comes from the reference map's geometry, so a smaller map may not have it, and
// values may be shorter than cols * rows when the file is short. Both cases give NaN.
double LoadedMap::at(const GridCell& cell) const {
    if (cell.column > cols || cell.row > rows) return kEmpty;
    const std::size_t index =
        static_cast<std::size_t>(cell.row - 1) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(cell.column - 1);
    return index < values.size() ? values[index] : kEmpty;
}

// A read failure does not reach the caller, who gets a map that reads empty instead. If the header
// is refused, cols and rows stay 0 and at() finds each cell outside the map.
LoadedMap loadMonitorMap(const std::string& path) {
    LoadedMap map;
    try {
        ItemReader in(path);
        const GridHeader header = checkedGridHeader(path, readGridHeader(in));
        map.cols = header.ncols;
        map.rows = header.nrows;
        // Cells the file cannot hold (at least two bytes each) are not allocated: they read empty.
        const std::size_t cells = std::min<std::size_t>(static_cast<std::size_t>(map.cols) * static_cast<std::size_t>(map.rows),
                                                        static_cast<std::size_t>(in.fileSize() / 2 + 1));
        // A file of 9 bytes holds at most five one-digit numbers with four separators, and 9 / 2 +
        // 1 gives 5. The memory taken is thus bound to the file's size, not to what its header
        // claims.
        map.values.resize(cells);
        const NumberRun run = in.readNumbers(map.values.data(), cells, false);
        // resize filled the cells with 0, which would pass for a real value, so the cells after
        // the last number read are set to NaN.
        std::fill(map.values.begin() + static_cast<std::ptrdiff_t>(run.count), map.values.end(), kEmpty);
    } catch (const FileReadError&) {
        // A map the grid rule refuses holds no cell; one that breaks off reads empty from where it did.
        map.values.assign(map.values.size(), kEmpty);
    }
    return map;
}

std::string prefixedCopyPath(const std::string& csv, const std::string& prefix) {
    return insertBeforeFileName(csv, prefix);
}

// Compares each copy with the whole list, not just with its own source: with the prefix "x_", the
// copy of a.csv would land on a listed x_a.csv.
void checkPrefixedCopies(const std::vector<std::string>& csvs, const std::string& prefix) {
    for (const std::string& csv : csvs) {
        const std::string copy = prefixedCopyPath(csv, prefix);
        for (const std::string& listed : csvs)
            if (sameFile(copy, listed))
                throw UserError("The copy of " + csv + " would replace the listed file " + listed +
                                "! Please choose another prefix.");
    }
}

namespace {

// A CSV that holds every needed column, with their positions (from 1).
struct CsvPlan {
    std::size_t listIndex = 0;
    std::string path;
    std::string copy;
    // Positions of the fields in a record. date and time stay 0 unless the plan is made for the
    // nearest-time kind.
    int x = 0;
    int y = 0;
    int date = 0;
    int time = 0;
};

// Records of one CSV that got empty values.
struct BadRecords {
    std::uint64_t count = 0;
    std::vector<std::uint64_t> firstLines;
    // Counts each bad record but keeps only the first kShownLines line numbers, so memory stays
    // small however many there are.
    void add(std::uint64_t line) {
        if (firstLines.size() < kShownLines) firstLines.push_back(line);
        ++count;
    }
};

// Gives nullopt both for a record with too few fields and for a field without a number.
// CsvLineTooLong passes through to Run::pass, which handles it.
std::optional<double> coordinate(std::string_view line, int column) {
    const std::optional<std::string_view> field = CsvFieldView(line, column);
    if (!field) return std::nullopt;
    return leadingNumberIfAny(*field, BlankRule::Anywhere);
}

// Files made for the passes of the every-map kind, removed when the run ends however it ends.
class ScratchFiles {
public:
    // The error codes keep remove from throwing inside the destructor; a path whose file was never
    // written does no harm.
    ~ScratchFiles() {
        for (const std::string& path : paths_) {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
    }
    // A name beside near that no file has.
    std::string make(const std::string& near) {
        static thread_local std::mt19937_64 random{std::random_device{}()};
        for (;;) {
            std::string path = near + ".scratch" + std::to_string(random() % 1000000000);
            std::error_code ignored;
            // A name handed out earlier may have no file yet, so the disk alone cannot tell that a
            // name is free: paths_ is searched too.
            if (!std::filesystem::exists(path, ignored) &&
                std::find(paths_.begin(), paths_.end(), path) == paths_.end()) {
                paths_.push_back(path);
                return path;
            }
        }
    }
    void remove(const std::string& path) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        paths_.erase(std::remove(paths_.begin(), paths_.end(), path), paths_.end());
    }

private:
    std::vector<std::string> paths_;
};

// The value columns a pass appends to each record: append(record, line number, out) adds "," and a value
// per column to out and tells whether the record could be placed.
using AppendValues = std::function<bool(std::string_view record, std::string& out)>;

// plans_, bad_ and failed_ run parallel and are indexed by the position in plans_, which differs
// from the position in request.csvs once a CSV is left out. The request and the progress function
// are held by reference and must outlive the run.
class Run {
public:
    Run(const ReattributionRequest& request, const MonitorProgress& progress) : request_(request), progress_(progress) {}

    // The CSVs with their columns; a CSV without them gets its message and is left out.
    void plan(bool withTime) {
        for (std::size_t i = 0; i < request_.csvs.size(); ++i) {
            const std::string& path = request_.csvs[i];
            std::string header;
            try {
                PointFileReader in(path);
                header = in.header();
            } catch (const UserError& e) {
                messages_.push_back(e.what());
                continue;
            }
            CsvPlan plan;
            plan.listIndex = i;
            plan.path = path;
            plan.copy = prefixedCopyPath(path, request_.prefix);
            try {
                plan.x = CsvFieldIndex(header, request_.xColumn);
                plan.y = CsvFieldIndex(header, request_.yColumn);
                if (withTime) {
                    plan.date = CsvFieldIndex(header, request_.dateColumn);
                    plan.time = CsvFieldIndex(header, request_.timeColumn);
                }
            } catch (const CsvLineTooLong&) {
                // A header too long to address its fields is reported like one that lacks the
                // columns.
                plan.x = -1;
            }
            if (plan.x < 0 || plan.y < 0 || (withTime && (plan.date < 0 || plan.time < 0))) {
                messages_.push_back(kMissingColumnsPrefix + path);
                continue;
            }
            plans_.push_back(std::move(plan));
        }
        // Sized once plans_ is complete. plans_ must not change after this, because
        // reattributeCsvs holds references into it during the passes.
        bad_.assign(plans_.size(), BadRecords{});
        failed_.assign(plans_.size(), false);
    }

    const std::vector<CsvPlan>& plans() const { return plans_; }

    // Copies input to output (a new file replacing output once complete), appending headerSuffix to the
    // first line and append's values to every record. Bad records are counted when countBad is set.
    // False when the input could not be read (it is reported once and left out of later passes).
    bool pass(std::size_t planIndex, const std::string& input, const std::string& output,
              const std::string& headerSuffix, const AppendValues& append, bool countBad, double progressFrom,
              double progressSpan) {
        if (failed_[planIndex]) return false;
        FileWriter out(output);
        std::string line;
        const auto unreadable = [&](const UserError& e) {
            // The CSV went missing or unreadable after its header was checked: its copy is not replaced
            // by a partial one.
            messages_.push_back(e.what());
            failed_[planIndex] = true;
            return false;
        };
        try {
            PointFileReader in(input);
            out.line(in.header() + headerSuffix);
            std::string_view record;
            while (in.nextRecord(record)) {
                // append reads fields from record while it adds to line, so the two need separate
                // storage.
                line.assign(record);
                bool placed = false;
                try {
                    placed = append(record, line);
                } catch (const CsvLineTooLong&) {
                    // Drops whatever append had already added, then asks again with an empty
                    // record, so that the line keeps its own text and still gets a field for each
                    // added column.
                    line.assign(record);
                    placed = append({}, line);
                }
                if (!placed && countBad) bad_[planIndex].add(in.recordsRead() + 1);
                out.line(line);
                // Reporting only every 256 records keeps the callbacks rare, and the size test
                // prevents a division by 0.
                if (progress_ && in.recordsRead() % 256 == 0 && in.fileSize() > 0)
                    report(progressFrom + progressSpan * static_cast<double>(in.position()) /
                                              static_cast<double>(in.fileSize()));
            }
        } catch (const FileReadError& e) {
            return unreadable(e);
        } catch (const PointFileHeaderTooLong& e) {
            return unreadable(e);
        }
        // Reached only after the last record; the early returns leave out uncommitted, and the
        // caller must not use output as the next input then.
        out.commit();
        report(progressFrom + progressSpan);
        return true;
    }

    // The percentage is cut, not rounded: 0.999 gives 99, so 100 appears only when the fraction
    // reaches 1.
    void report(double fraction) const {
        if (progress_) progress_(static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 100));
    }

    // The cell of a record, or nullopt when its X or Y is no number or it lies outside the grid.
    std::optional<GridCell> cellOf(std::string_view record, const CsvPlan& plan) const {
        const std::optional<double> x = coordinate(record, plan.x);
        const std::optional<double> y = coordinate(record, plan.y);
        if (!x || !y) return std::nullopt;
        return request_.geometry.cellAt(*x, *y);
    }

    std::vector<std::string> finish() {
        std::string text;
        for (std::size_t i = 0; i < plans_.size(); ++i) {
            const BadRecords& bad = bad_[i];
            if (bad.count == 0) continue;
            text += "\n" + plans_[i].path + ": " + std::to_string(bad.count) + (bad.count == 1 ? " record" : " records") +
                    ", line";
            if (bad.firstLines.size() > 1) text += "s";
            for (std::size_t k = 0; k < bad.firstLines.size(); ++k)
                text += (k == 0 ? " " : ", ") + std::to_string(bad.firstLines[k]);
            if (bad.count > bad.firstLines.size()) text += ", ...";
        }
        if (!text.empty())
            messages_.push_back("Records whose X or Y is no number, that lie outside the grid or whose time is no date "
                                "were given empty values:" + text);
        return std::move(messages_);
    }

private:
    const ReattributionRequest& request_;
    const MonitorProgress& progress_;
    std::vector<CsvPlan> plans_;
    std::vector<BadRecords> bad_;
    std::vector<bool> failed_;
    std::vector<std::string> messages_;
};

// The comma comes before the NaN test, so an empty value still takes up its column and the later
// columns stay in line with the header.
void appendNumber(std::string& out, double value) {
    out.push_back(',');
    if (std::isnan(value)) return;
    char buffer[kNumberTextCapacity];
    out.append(buffer, writeShortestText(buffer, value));
}

// The maps of the nearest-time kind: those used last are kept while they fit the budget.
class MapCache {
public:
    MapCache(const std::vector<MonitorMap>& maps, std::size_t budget) : maps_(maps), budget_(budget) {}

    // The returned reference holds only until the next call, which may evict that map. Use the
    // value before asking for another map.
    const LoadedMap& get(std::size_t k) {
        if (auto found = held_.find(k); found != held_.end()) {
            // splice moves the list node without invalidating iterators, so the one stored in
            // held_ stays good.
            order_.splice(order_.begin(), order_, found->second.second);
            return found->second.first;
        }
        LoadedMap map = loadMonitorMap(maps_[k].path);
        // Evicts from the least recently used end until the new map fits. A map larger than the
        // whole budget empties the cache and is kept all the same, so there is a map to return. An
        // evicted map is loaded again when it is next asked for.
        while (!order_.empty() && bytes_ + map.bytes() > budget_) {
            const std::size_t oldest = order_.back();
            bytes_ -= held_.at(oldest).first.bytes();
            held_.erase(oldest);
            order_.pop_back();
        }
        // Counted before the move below, since bytes() of a moved-from map no longer tells its
        // size.
        bytes_ += map.bytes();
        order_.push_front(k);
        auto& entry = held_[k];
        entry = {std::move(map), order_.begin()};
        return entry.first;
    }

private:
    const std::vector<MonitorMap>& maps_;
    std::size_t budget_;
    std::size_t bytes_ = 0;
    std::list<std::size_t> order_;  // most recent first
    std::map<std::size_t, std::pair<LoadedMap, std::list<std::size_t>::iterator>> held_;
};

}  // namespace

std::vector<std::string> reattributeCsvs(ReattributionKind kind, const ReattributionRequest& request,
                                         const MonitorProgress& progress, const ReattributionOptions& options) {
    // The code below indexes maps by referenceMap and pairs mapTimes[k] with maps[k] without
    // further checks, so both are settled here. The every-map kind uses neither.
    if (kind != ReattributionKind::EveryMap && request.referenceMap >= request.maps.size())
        throw std::invalid_argument("reattributeCsvs: no reference map");
    if (kind == ReattributionKind::NearestTime && request.mapTimes.size() != request.maps.size())
        throw std::invalid_argument("reattributeCsvs: one time per map needed");
    checkPrefixedCopies(request.csvs, request.prefix);

    Run run(request, progress);
    run.plan(kind == ReattributionKind::NearestTime);
    const std::vector<CsvPlan>& plans = run.plans();
    const double csvCount = static_cast<double>(std::max<std::size_t>(plans.size(), 1));

    if (kind == ReattributionKind::ReferenceMap) {
        const LoadedMap map = loadMonitorMap(request.maps[request.referenceMap].path);
        for (std::size_t i = 0; i < plans.size(); ++i) {
            const CsvPlan& plan = plans[i];
            // CSV i takes the share of the progress from i / csvCount on: with four CSVs, the
            // third runs from 50 to 75 percent.
            run.pass(i, plan.path, plan.copy, "," + request.valueHeader,
                     [&](std::string_view record, std::string& out) {
                         const std::optional<GridCell> cell = run.cellOf(record, plan);
                         appendNumber(out, cell ? map.at(*cell) : kEmpty);
                         return cell.has_value();
                     },
                     true, static_cast<double>(i) / csvCount, 1 / csvCount);
        }
    } else if (kind == ReattributionKind::NearestTime) {
        MapCache cache(request.maps, options.memoryBudget);
        for (std::size_t i = 0; i < plans.size(); ++i) {
            const CsvPlan& plan = plans[i];
            run.pass(i, plan.path, plan.copy, "," + request.valueHeader,
                     [&](std::string_view record, std::string& out) {
                         std::optional<GridCell> cell = run.cellOf(record, plan);
                         const std::optional<std::string_view> date = CsvFieldView(record, plan.date);
                         const std::optional<std::string_view> time = CsvFieldView(record, plan.time);
                         std::optional<DateTime> when;
                         if (date && time) when = parseDateTime(std::string(*date) + " " + std::string(*time));
                         // Tested before the cache is asked, so a map that no placed record needs
                         // is not loaded.
                         if (!cell || !when) {
                             appendNumber(out, kEmpty);
                             return false;
                         }
                         appendNumber(out, cache.get(nearestMapTime(request.mapTimes, *when)).at(*cell));
                         return true;
                     },
                     true, static_cast<double>(i) / csvCount, 1 / csvCount);
        }
    } else {
        // Maps are taken in batches that fit the budget, each batch appended in one pass over every CSV;
        // a pass reads the copy the previous pass wrote, kept in a scratch file of its own.
        ScratchFiles scratch;
        // Begins as the listed CSV, then names the scratch file that holds the columns added so
        // far.
        std::vector<std::string> current(plans.size());  // what the next pass reads, per CSV
        for (std::size_t i = 0; i < plans.size(); ++i) current[i] = plans[i].path;
        std::vector<LoadedMap> batch;
        std::size_t batchFirst = 0;
        std::size_t batchBytes = 0;
        const double mapCount = static_cast<double>(std::max<std::size_t>(request.maps.size(), 1));
        // Appends the batch's columns to each CSV and empties the batch. batchFirst is the list
        // position of batch[0]; the column names, the bad-record switch and the progress depend on
        // it, so it moves on only after the passes.
        const auto runBatch = [&](bool last) {
            std::string suffix;
            for (std::size_t m = 0; m < batch.size(); ++m) suffix += "," + request.maps[batchFirst + m].name;
            for (std::size_t i = 0; i < plans.size(); ++i) {
                const CsvPlan& plan = plans[i];
                // Only the last batch writes to the real copy, so an existing copy is not replaced
                // by one that lacks columns.
                const std::string output = last ? plan.copy : scratch.make(plan.copy);
                // Bad records are counted in the first batch alone, as each batch places them
                // alike and would count them again. Progress with 5 maps, 2 of them done, a batch
                // of 2 and 2 CSVs: the second CSV starts at (2 + 2 * 1 / 2) / 5 = 0.6 and spans
                // 0.2.
                const bool written = run.pass(i, current[i], output, suffix,
                         [&](std::string_view record, std::string& out) {
                             const std::optional<GridCell> cell = run.cellOf(record, plan);
                             for (const LoadedMap& map : batch) appendNumber(out, cell ? map.at(*cell) : kEmpty);
                             return cell.has_value();
                         },
                         batchFirst == 0,
                         (static_cast<double>(batchFirst) + static_cast<double>(batch.size()) * i / csvCount) / mapCount,
                         static_cast<double>(batch.size()) / csvCount / mapCount);
                // The comparison keeps the listed CSV from being deleted. After a failed pass the
                // path falls back to that CSV, but failed_ makes the later passes return at once.
                if (current[i] != plan.path) scratch.remove(current[i]);
                current[i] = written ? output : plan.path;
            }
            batchFirst += batch.size();
            batch.clear();
            batchBytes = 0;
        };
        for (std::size_t m = 0; m < request.maps.size(); ++m) {
            LoadedMap map = loadMonitorMap(request.maps[m].path);
            // A batch takes at least one map, so a map above the budget gets a batch of its own.
            // With 256 MiB and five maps of 100 MiB the batches hold 2, 2 and 1 maps, which makes
            // three passes. The map just loaded waits in memory while the batch before it is
            // written.
            if (!batch.empty() && batchBytes + map.bytes() > options.memoryBudget) runBatch(false);
            batchBytes += map.bytes();
            batch.push_back(std::move(map));
        }
        // Runs even when no maps are listed: each planned CSV then still gets its copy, without
        // added columns.
        runBatch(true);
    }
    return run.finish();
}

}  // namespace vorda
