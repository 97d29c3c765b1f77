/*
 * Sorts the records of many point files into categories, by the distinct texts of a field or by
 * time intervals, and grids the points of each category separately. prepareSeriesRun checks the
 * settings and turns their texts into numbers, refusing with SeriesRunRefused; runSeries then
 * takes the result through the four steps of Run, which hand their data on through its members. An
 * error that ends the run leaves as SeriesRunFailed, while one that costs only a file or a map is
 * added to the result's failures. A stop asked for by the observer unwinds the steps and returns
 * what was done so far.
 */
#include "core/pointdata/SeriesRun.h"

#include "core/shell/AsciiGrid.h"
#include "core/shell/ByteSource.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileReadError.h"
#include "core/shell/FileWriter.h"
#include "core/shell/NumberText.h"
#include "core/shell/PointCsv.h"
#include "core/shell/PointFile.h"
#include "core/shell/PointNumberText.h"
#include "core/shell/TextHash.h"
#include "core/shell/ThrottledProgress.h"
#include "core/shell/TimeStamps.h"
#include "core/timestep/TimeStepRun.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <unordered_map>

namespace vorda {

namespace {

constexpr std::uint64_t kProgressRecords = 30;
// The closing message lists this many failures and only counts the rest.
constexpr std::size_t kFailuresShown = 10;
constexpr char kStepsFile[] = "steps.inf";
constexpr char kEmptyLabelName[] = "empty_category";

// Unwinds the run from inside a stage when the observer asked to stop.
struct StopRequested {};

// The unit names in the order of the ignored fields ("Year" 0 .. "Second" 5); any other text counts as 0.
int unitIndex(std::string_view name) {
    // The positions must match the numbering of ignoredField, with which prepareSeriesRun compares
    // them; a higher one is a finer unit.
    static constexpr std::string_view names[] = {"Year", "Month", "Day", "Hour", "Minute", "Second"};
    for (int i = 0; i < 6; ++i)
        if (names[i] == name) return i;
    return 0;
}

int wholeNumber(const std::string& text) {
    // Clamping keeps a number that is too large outside the valid range for checkGridLayout to
    // see. Narrowed directly, 4294967297 would typically become 1 and pass for a real dimension.
    const long long n = roundToInteger(leadingNumber(text));
    return static_cast<int>(std::clamp<long long>(n, -1, kMaxGridDimension + 1));
}

// The points of a run, one entry per kept record, later grouped by category.
struct SeriesPoints {
    // Entry i of all four lists belongs to the same record, so they must grow and be swapped
    // together.
    std::vector<double> x, y, v;
    std::vector<std::uint32_t> category;  // 0-based; after grouping, reused for the moves

    void add(double px, double py, double pv, std::uint32_t k) {
        // group() stores positions in the 32-bit category entries, so every position has to fit
        // into one.
        if (x.size() == std::numeric_limits<std::uint32_t>::max())
            throw UserError("A series run holds at most 4294967295 points!");
        x.push_back(px);
        y.push_back(py);
        v.push_back(pv);
        category.push_back(k);
    }

    // Puts the points of each category together, keeping the reading order within a category, in place.
    // Returns where each category begins (count + 1 entries).
    std::vector<std::size_t> group(std::size_t count) {
        // A counting sort. For the categories 1, 0, 1 and a count of 2, the tallies are 0, 1, 2
        // and their running sums 0, 1, 3: category 0 takes position 0, category 1 the positions 1
        // and 2. Each category must be below count.
        std::vector<std::size_t> begin(count + 1, 0);
        for (const std::uint32_t k : category) ++begin[k + 1];
        for (std::size_t k = 0; k < count; ++k) begin[k + 1] += begin[k];
        std::vector<std::size_t> next(begin.begin(), begin.end() - 1);
        std::vector<std::uint32_t>& target = category;
        // Overwrites each category with the final position of its point. Positions are given out
        // in reading order, which is what keeps that order within a category; the example above
        // becomes 1, 0, 2.
        for (std::uint32_t& t : target) t = static_cast<std::uint32_t>(next[t]++);
        for (std::size_t i = 0; i < target.size(); ++i) {
            // Each swap brings one point to its final position, so the total number of swaps stays
            // below the number of points and no second copy of the lists is needed.
            while (target[i] != i) {
                const std::size_t j = target[i];
                std::swap(x[i], x[j]);
                std::swap(y[i], y[j]);
                std::swap(v[i], v[j]);
                std::swap(target[i], target[j]);
            }
        }
        // Frees the memory before the gridding starts. After this the lists no longer match in
        // length, so no point may be added.
        category.clear();
        category.shrink_to_fit();
        return begin;
    }
};

// Good for one call only: operator() moves the result out, and the grouping uses up the category
// list.
class Run {
public:
    Run(const PreparedSeriesRun& run, const SeriesRunObserver& observer)
        : run_(run), s_(run.settings), observer_(observer), progress_(observer.progress) {}

    SeriesRunResult operator()() {
        try {
            defineCategories();
            // Without categories there is nothing to fill, and step 2 would look for a first bound
            // that does not exist.
            if (result_.categories.empty()) return std::move(result_);
            loadIntervalLists();
            fillLists();
            interpolate();
        } catch (const StopRequested&) {
            // The counts and failures gathered before the stop remain in the result.
            result_.stopped = true;
        }
        return std::move(result_);
    }

private:
    void stage(const std::string& label) {
        if (observer_.stage) observer_.stage(label);
    }
    void report(double percent, bool always = false) {
        // Every step is stopped through this throw. StopRequested has no base class, so the
        // handlers for UserError and bad_alloc on the way let it pass.
        if (!progress_(percent, always)) throw StopRequested();
    }
    [[noreturn]] static void fail(const std::string& description) {
        throw SeriesRunFailed(kSeriesRunErrorPrefix + description);
    }

    // Step 1: the categories.
    void defineCategories() {
        stage("Step 1/4: Defining Intervals");
        if (s_.mode == UniqueValues) {
            // This mode has to read the files once just to find the categories; step 3 reads them
            // again for the points.
            try {
                result_.categories =
                    uniqueCategories(s_.files, s_.categoryField, [this](double percent) { report(percent); });
            } catch (const UserError& e) {
                fail(e.what());
            }
        } else if (run_.intervals) {
            // The bounds were worked out by prepareSeriesRun, so a bad interval is refused before
            // a run begins.
            result_.categories = run_.intervals->bounds;
        }
        report(100, true);
    }

    // Step 2: the lookup of the categories.
    void loadIntervalLists() {
        stage("Step 2/4: Loading Interval Lists");
        const std::size_t n = result_.categories.size();
        if (s_.mode == UniqueValues) {
            unique_.reserve(n);
            // Categories are numbered from 1 here, which leaves the numbers below 1 to mean
            // "none"; fillLists takes the 1 off again.
            for (std::size_t k = 0; k < n; ++k) unique_.emplace(result_.categories[k], static_cast<int>(k + 1));
        } else {
            bounds_ = parseStepBounds(result_.categories);
            const IntervalCategories& intervals = *run_.intervals;
            // Without moments, or with a first bound that does not parse, estimate_ stays empty
            // and findDateInterval is given no estimate.
            if (!intervals.moments.empty() && bounds_.front()) {
                // Only the size of the increment goes into the estimate: the text "-15" gives 15.
                const double increment = std::fabs(static_cast<double>(
                    roundToInteger(leadingNumber(s_.intervals.increment))));
                estimate_ = StepEstimate{*bounds_.front(), intervals.unit, increment};
            }
            // Must be the level with which the bounds were made, or records would be folded
            // differently from the intervals they are looked up in.
            foldLevel_ = seriesIntervalRequest(s_).foldLevel;
        }
        report(100, true);
    }

    // Gives the record's category counted from 1; a result below 1 means that the record belongs
    // to none. columns_ must already be that of the file being read.
    int categoryOf(std::string_view line) {
        std::string_view key = "-1";
        try {
            key = CsvFieldView(line, columns_.category).value_or("-1");
            if (s_.mode == UniqueValues) {
                // The field is looked up as the text it is, not as a number, so "1" and "1.0" are
                // two categories.
                const auto it = unique_.find(key);
                return it == unique_.end() ? -1 : it->second;
            }
            if (s_.dateAndTime) {
                // Date and time are joined by one blank in a member, which reuses its memory from
                // record to record. key then points into key_, so key_ must not change until the
                // key is parsed.
                key_.assign(key);
                key_ += ' ';
                key_ += CsvFieldView(line, columns_.time).value_or("-1");
                key = key_;
            }
        } catch (const CsvLineTooLong&) {
            return -1;
        }
        std::optional<DateTime> moment = parseTimeStamp(key);
        if (!moment) return -1;
        // Folding has to come before the lookup, since the bounds are folded too.
        if (foldLevel_ >= 0) *moment = foldTimeStamp(*moment, foldLevel_);
        return findDateInterval(*moment, bounds_, estimate_);
    }

    struct Columns {
        // time and value start at a valid column, so a run that needs neither passes the test for
        // -1 in findColumns.
        int x = 0, y = 0, category = -1, time = 1, value = 1;
    };

    // Fills locations_ with a place per name for the runs whose points take their position from
    // the file name. Any error here ends the run, as no file could be placed without the table.
    void readAssociationFile() {
        const std::string& path = s_.associationFile;
        try {
            PointFileReader in(path);
            std::array<int, 3> col{-1, -1, -1};
            std::vector<std::string> missing;
            for (std::size_t i = 0; i < 3; ++i) {
                // All three columns are tried before failing, so that one message can name every
                // missing one.
                col[i] = in.hasHeader() ? CsvFieldIndex(in.header(), s_.associationFields[i]) : -1;
                if (col[i] < 1) missing.push_back(s_.associationFields[i]);
            }
            if (!missing.empty()) fail(missingColumnsMessage(missing, path));
            std::string_view line;
            while (in.nextRecord(line)) {
                const auto name = CsvFieldView(line, col[0]);
                const auto x = CsvFieldView(line, col[1]);
                const auto y = CsvFieldView(line, col[2]);
                // The first row of a name counts; a place beyond the range of a double is none.
                const std::optional<double> px = leadingNumberChecked(x.value_or("-1"));
                const std::optional<double> py = leadingNumberChecked(y.value_or("-1"));
                // Only a row with two readable coordinates is entered, so an unreadable first row
                // of a name leaves room for a later one.
                if (px && py) locations_.try_emplace(std::string(name.value_or("-1")), *px, *py);
            }
        } catch (const SeriesRunFailed&) {
            // Stands ahead of the UserError handler so that the text built by fail() cannot
            // receive the prefix a second time.
            throw;
        } catch (const UserError& e) {
            fail(e.what());
        }
    }

    // The columns a file needs, or nullopt when it lacks one (it then adds nothing).
    std::optional<Columns> findColumns(const PointFileReader& in) const {
        if (!in.hasHeader()) return std::nullopt;
        const std::string& header = in.header();
        Columns c;
        if (!s_.fileNameMode) {
            // With places from the association file, a data file needs no coordinate columns, and
            // x and y stay 0 unused.
            const CoordinateColumns xy = findCoordinateColumns(header, s_.xField, s_.yField);
            if (!xy.complete()) return std::nullopt;
            c.x = xy.x;
            c.y = xy.y;
        }
        c.category = CsvFieldIndex(header, s_.categoryField);
        // Unique values are matched by the category field alone, so a missing time column does not
        // matter there.
        if (s_.dateAndTime && s_.mode != UniqueValues) c.time = CsvFieldIndex(header, s_.timeField);
        if (s_.fieldValues) c.value = CsvFieldIndex(header, s_.valueField);
        if (c.category == -1 || c.time == -1 || c.value == -1) return std::nullopt;
        return c;
    }

    // Step 3: every record into its category.
    void fillLists() {
        stage("Step 3/4: Filling Lists");
        if (s_.fileNameMode) readAssociationFile();
        const std::size_t fileCount = s_.files.size();
        const double files = static_cast<double>(fileCount);
        bool reading = false;  // failures end the run until the first file with all columns is read
        try {
            for (std::size_t f = 0; f < fileCount; ++f) {
                const std::string& path = s_.files[f];
                try {
                    PointFileReader in(path);
                    const std::optional<Columns> columns = findColumns(in);
                    if (!columns) continue;
                    columns_ = *columns;
                    // Set once the columns are found, even if the file turns out to have no place
                    // in the table. From here on a read failure costs only the file concerned.
                    reading = true;
                    std::optional<std::pair<double, double>> place;
                    if (s_.fileNameMode) {
                        const auto it = locations_.find(FileTitle(path));
                        if (it == locations_.end()) continue;  // a file the table does not name adds nothing
                        place = it->second;
                    }
                    const double length = static_cast<double>(in.fileSize());
                    std::string_view line;
                    std::uint64_t records = 0;
                    while (in.nextRecord(line)) {
                        if (++records % kProgressRecords == 0 && length > 0) {
                            const double read = static_cast<double>(in.position() / 128 * 128) / length;
                            // The file's own share is added to that of the files before it:
                            // halfway through the second of four files, 12.5 + 25 is reported as
                            // 37.
                            report(std::floor(100.0 * read / files + static_cast<double>(f) * 100.0 / files));
                        }
                        double x, y;
                        if (place) {
                            x = place->first;
                            y = place->second;
                        } else {
                            // A line too short for the coordinates, or without numbers there, is skipped.
                            const auto px = numericField(line, columns_.x);
                            const auto py = px ? numericField(line, columns_.y) : std::nullopt;
                            if (!py) continue;
                            x = *px;
                            y = *py;
                        }
                        const int k = categoryOf(line);
                        if (k < 1) continue;
                        // Stays 0 when no value field is used; grid() then chooses CountHits.
                        double value = 0;
                        if (s_.fieldValues) {
                            std::optional<double> read;
                            try {
                                // A missing field reads as "-1" and is kept with that value, while
                                // a line too long to split leaves read empty and is skipped.
                                read = leadingNumberChecked(CsvFieldView(line, columns_.value).value_or("-1"),
                                                            BlankRule::Anywhere);
                            } catch (const CsvLineTooLong&) {
                            }
                            // A value beyond the range of a double would grid as 0.
                            if (!read) continue;
                            value = *read;
                        }
                        points_.add(x, y, value, static_cast<std::uint32_t>(k - 1));
                    }
                } catch (const UserError& e) {
                    // Records added before the failure stay in points_, so a file that breaks off
                    // halfway still contributes its first part.
                    if (!reading) fail(e.what());
                    result_.failures.push_back(e.what());
                }
                report(100.0 * static_cast<double>(f + 1) / files);
            }
        } catch (const std::bad_alloc&) {
            fail("There is not enough memory to hold the points of the run!");
        }
        report(100, true);
    }

    // Step 4: one grid per category.
    void interpolate() {
        const std::size_t n = result_.categories.size();
        // Afterwards the points of category k, counted from 0, lie at begin[k] up to but not
        // including begin[k + 1]; two equal entries mean an empty category.
        const std::vector<std::size_t> begin = points_.group(n);
        result_.points.resize(n);
        for (std::size_t k = 0; k < n; ++k) result_.points[k] = begin[k + 1] - begin[k];

        std::optional<FileWriter> steps;
        if (s_.numericNames) {
            const std::string path = joinFolder(s_.outputFolder, kStepsFile);
            // The list of steps is an extra: when it cannot be created, that is noted and the maps
            // are still made.
            try {
                steps.emplace(path);
            } catch (const UserError& e) {
                result_.failures.push_back(e.what());
            }
        }
        // Lives across the whole loop because it remembers the file names already given out.
        SeriesFileNames names(s_.outputFolder, s_.numericNames, n);
        const std::string total = std::to_string(n);
        try {
            for (std::size_t k = 1; k <= n; ++k) {
                stage("Step 4/4: Interpolating Map " + std::to_string(k) + "/" + total);
                const std::string& label = result_.categories[k - 1];
                grid(names.path(k, label), begin[k - 1], begin[k]);
                // Counts the maps that were gone through, including those that failed or wrote
                // nothing; gridsWritten counts only the grids written.
                ++result_.finished;
                if (steps) {
                    try {
                        steps->line(std::to_string(k) + ": " + label);
                    } catch (const UserError& e) {
                        result_.failures.push_back(e.what());
                        // After a failed line the writer is dropped uncommitted, so the failure is
                        // noted once and not for each later map.
                        steps.reset();
                    }
                }
            }
        } catch (const StopRequested&) {
            // The lines of the maps finished before the stop are still put in place, then the stop
            // goes on to operator().
            commitSteps(steps);
            throw;
        }
        commitSteps(steps);
        progress_(100, true);  // everything is written: a stop asked for now changes nothing
    }

    void grid(const std::string& path, std::size_t from, std::size_t to) {
        // Spans into the grouped lists, so no points are copied. The request keeps a pointer to
        // numbers, which must therefore last until the gridding returns.
        const GridPoints numbers{std::span<const double>(points_.x).subspan(from, to - from),
                                 std::span<const double>(points_.y).subspan(from, to - from),
                                 std::span<const double>(points_.v).subspan(from, to - from)};
        GriddingRequest request;
        request.numbers = &numbers;
        request.layout = run_.layout;
        request.nodata = run_.nodata;
        request.method = s_.fieldValues ? s_.method : CountHits;
        request.outPath = path;
        request.scale = s_.scale;
        request.writeEmpty = s_.exportEmpty;
        request.exponent = run_.exponent;
        request.maxDist = run_.maxDist;
        // Points into the prepared run, which outlives the gridding; nullptr when no constraint is
        // used.
        request.constraint = run_.constraint ? &*run_.constraint : nullptr;
        request.decimals = s_.decimals;
        // Goes straight to the observer, past progress_, with the percentage of this one map.
        // Without an observer callback it answers true, so nothing stops the gridding.
        request.progress = [this](double percent) { return !observer_.progress || observer_.progress(percent); };
        try {
            if (InterpolateToGrid(request).written) ++result_.gridsWritten;
        } catch (const GriddingStopped&) {
            // Turned into the run's own stop, so that interpolate() can still commit the list of
            // steps.
            throw StopRequested();
        } catch (const UserError& e) {
            result_.failures.push_back(e.what());
        }
    }

    void commitSteps(std::optional<FileWriter>& steps) {
        if (!steps) return;
        try {
            steps->commit();
        } catch (const UserError& e) {
            // Noted rather than thrown: on the stop path an exception from here would take the
            // place of StopRequested.
            result_.failures.push_back(e.what());
        }
    }

    const PreparedSeriesRun& run_;
    const SeriesRunSettings& s_;
    const SeriesRunObserver& observer_;
    ThrottledProgress progress_;
    SeriesRunResult result_;
    // Filled only for unique values; bounds_, estimate_ and foldLevel_ serve the interval mode
    // instead.
    TextMap<int> unique_;
    std::vector<std::optional<DateTime>> bounds_;
    std::optional<StepEstimate> estimate_;
    int foldLevel_ = -1;
    std::unordered_map<std::string, std::pair<double, double>> locations_;
    // The columns of the file being read, replaced for each file that has all it needs.
    Columns columns_;
    std::string key_;
    SeriesPoints points_;
};

}  // namespace

IntervalCategoryRequest seriesIntervalRequest(const SeriesRunSettings& settings) {
    IntervalCategoryRequest request = settings.intervals;
    // Only the levels 0 to 4 fold; a 5, a negative number or an unticked ignoreField gives -1, for
    // no folding. Both the preparation and the run take the level from here, which keeps them
    // alike.
    request.foldLevel = settings.ignoreField && settings.ignoredField >= 0 && settings.ignoredField <= 4
                            ? settings.ignoredField
                            : -1;
    return request;
}

PreparedSeriesRun prepareSeriesRun(SeriesRunSettings settings) {
    const SeriesRunSettings& s = settings;
    // Refuses by throwing, so each check may rely on those before it, and their order decides
    // which message is shown when several things are wrong.
    auto refuse = [](const char* message) { throw SeriesRunRefused(message); };
    if (s.mode != UniqueValues && s.mode != DateIntervalMode) refuse(kNoCategorizationMessage);
    if (s.categoryField.empty()) refuse(kNoFilterFieldMessage);
    if (s.dateAndTime && s.timeField.empty()) refuse(kNoTimeFieldMessage);
    if (s.fieldValues && s.valueField.empty()) refuse(kNoValuesFieldMessage);
    if (!s.fileNameMode) {
        if (s.xField.empty() || s.yField.empty()) refuse(kNoEastingNorthingMessage);
    } else {
        if (s.associationFile.empty()) refuse(kNoAssociationFileMessage);
        for (const std::string& field : s.associationFields)
            if (field.empty()) refuse(kIncompleteAssociationMessage);
    }
    if (s.useConstraint) {
        if (s.constraintPath.empty()) refuse(kSeriesNoConstraintMessage);
        GridHeader header;
        try {
            header = readGridHeader(s.constraintPath, 5);
            checkedGridHeader(s.constraintPath, header);
        } catch (const FileReadError& e) {
            // A file that is there but is no grid is named with what is wrong.
            if (pathKind(s.constraintPath) == PathKind::Missing) refuse(kSeriesBadConstraintMessage);
            throw SeriesRunRefused(e.what());
        }
        // Compared as texts: a header value 30 and a box holding 30.0 differ.
        for (std::size_t i = 0; i < 5; ++i)
            if (header.value(i) != s.mapInfo[i]) refuse(kSeriesConstraintMismatchMessage);
    }
    // The interval's unit must be finer than the ignored field. With Day ignored (2), Hour, Minute
    // and Second pass, while Day, Month and Year are refused; an unknown unit counts as 0 and is
    // refused too.
    if (s.mode == DateIntervalMode && s.ignoreField && s.ignoredField >= 0 &&
        unitIndex(s.intervals.unitName) <= s.ignoredField)
        refuse(kIntervalNotBelowIgnoredMessage);

    PreparedSeriesRun run;
    run.layout = GridGeometry{wholeNumber(s.mapInfo[0]), wholeNumber(s.mapInfo[1]), leadingNumber(s.mapInfo[2]),
                            leadingNumber(s.mapInfo[3]), leadingNumber(s.mapInfo[4])};
    try {
        // The no-data text matters only with a constraint; otherwise "0" is checked, the same
        // value that run.nodata gets below.
        checkGridLayout(run.layout, s.useConstraint ? std::string_view(s.noDataText) : std::string_view("0"));
    } catch (const UserError& e) {
        throw SeriesRunRefused(e.what());
    }
    // Brought to the shortest form, so "-9999.0" becomes "-9999".
    run.nodata = s.useConstraint ? shortestText(leadingNumber(s.noDataText)) : "0";
    run.exponent = leadingNumber(s.exponentText);
    run.maxDist = leadingNumber(s.maxDistText);
    if (s.outputFolder.empty()) refuse(kNoOutputFolderMessage);
    if (s.mode == DateIntervalMode) {
        try {
            run.intervals = dateIntervalCategories(seriesIntervalRequest(s));
        } catch (const DateIntervalRefused& e) {
            throw SeriesRunRefused(e.what());
        }
    }
    if (s.useConstraint) {
        // Taken by value, so a no-data value such as -9999 reads right.
        try {
            // Sized from the layout, which is why this waits until checkGridLayout has accepted
            // it. Running out of memory for the mask is refused like an unreadable constraint.
            run.constraint.emplace(run.layout.ncols, run.layout.nrows, std::uint8_t{0});
            BuildConstraintMask(*run.constraint, {s.constraintPath});
        } catch (const UserError&) {
            refuse(kSeriesBadConstraintMessage);
        } catch (const std::bad_alloc&) {
            refuse(kSeriesBadConstraintMessage);
        }
    }
    // Must stay last: s refers to settings, whose texts are given away here.
    run.settings = std::move(settings);
    return run;
}

SeriesRunResult runSeries(const PreparedSeriesRun& run, const SeriesRunObserver& observer) {
    // Run keeps references to both arguments, which is enough because it finishes within this
    // statement.
    return Run(run, observer)();
}

SeriesFileNames::SeriesFileNames(std::string folder, bool numeric, std::size_t count)
    : folder_(std::move(folder)), numeric_(numeric), count_(count) {}

std::string SeriesFileNames::path(std::size_t k, const std::string& label) {
    // Numbered names do not depend on the label, so they need no cleaning and no entry in used_.
    if (numeric_) return joinFolder(folder_, stepNumberText(static_cast<int>(k), static_cast<int>(count_)) + ".asc");
    std::string name = label.empty() ? std::string(kEmptyLabelName) : label;
    // Cleaning comes before the test for distinct names, since two different labels can become the
    // same text by it. Ask once per map, as used_ carries over from call to call.
    SanitizeFileName(name, true);
    UnderscoreFileName(name);
    return joinFolder(folder_, distinctName(safeFileNameComponent(name), used_) + ".asc");
}

std::string seriesFinishedMessage(const SeriesRunResult& result) {
    std::string message = "Finished Interpolating Data!";
    if (result.failures.empty()) return message;
    message += "\n\nThese could not be done:";
    // With 13 failures the first 10 are listed, followed by "and 3 more."
    const std::size_t shown = std::min(result.failures.size(), kFailuresShown);
    for (std::size_t i = 0; i < shown; ++i) message += "\n" + result.failures[i];
    if (result.failures.size() > shown) message += "\nand " + std::to_string(result.failures.size() - shown) + " more.";
    return message;
}

}  // namespace vorda
