/*
 * Reads time-stamped point records out of several files and turns them into a playback: which
 * record a file shows at a step, and in what colour. loadDataLayer passes each line through the
 * filter, parses its time, stores it through a DataLayerFileBuilder, sorts the file and then
 * derives the calendar from the smallest time gap. Times travel as whole seconds and become
 * DateTime again only at the interface. After the load, recordAt walks caller-owned cursors
 * forward over the sorted records, so it depends on that sort. The colour and text-box helpers at
 * the end hold no state.
 */
#include "core/pointdata/DataLayer.h"

#include "core/shell/ByteStretch.h"
#include "core/shell/FileReadError.h"
#include "core/shell/NumberText.h"
#include "core/shell/PointCsv.h"
#include "core/shell/PointFile.h"
#include "core/shell/PointNumberText.h"
#include "core/shell/RecordFilter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace vorda {

namespace {

constexpr std::uint64_t kProgressLines = 30;

std::int64_t secondsOf(const DateTime& t) { return t.timePoint().time_since_epoch().count(); }

DateTime timeOf(std::int64_t seconds) {
    // Every stored time came from a DateTime, so it converts back.
    return *DateTime::fromTimePoint(DateTime::TimePoint(DateTime::Seconds(seconds)));
}

// A record's date and time ("-1" when it has no time field); none without a date field or for a line
// too long to split. `stamp` is scratch space kept from record to record.
std::optional<DateTime> recordTime(std::string_view line, int dateColumn, int timeColumn, std::string& stamp) {
    try {
        const std::optional<std::string_view> date = CsvFieldView(line, dateColumn);
        if (!date) return std::nullopt;
        const std::optional<std::string_view> time = CsvFieldView(line, timeColumn);
        // The stamp is overwritten, not rebuilt, so its buffer is reused and a long file does not
        // cost an allocation for each record.
        stamp.assign(*date);
        stamp += ' ';
        stamp.append(time ? *time : std::string_view("-1"));
    } catch (const CsvLineTooLong&) {
        return std::nullopt;
    }
    return parseDateTime(stamp);
}

// Changes ASCII letters only; other bytes stay as they are, so the result does not depend on the
// locale.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The quicksort of the toolbox, on any sequence whose element times key() gives. The smaller part is
// sorted by recursion and the larger one by the loop, which keeps the depth small and gives the same
// order as recursing into both (the two parts are disjoint).
template <typename Key, typename Swap>
void quicksort(std::ptrdiff_t first, std::ptrdiff_t last, const Key& key, const Swap& swap) {
    while (first < last) {
        const std::ptrdiff_t lo = first, hi = last;
        // The pivot is kept by value because the exchanges below may move the middle element. The
        // two scans have no bounds test: the pivot, or an element already exchanged, stops them.
        const std::int64_t pivot = key((first + last) / 2);
        while (first <= last) {
            while (key(first) < pivot) ++first;
            while (key(last) > pivot) --last;
            // Equal positions count too: the element is exchanged with itself and both ends step
            // past it, otherwise the loop would never finish. For 5, 3, 5, 1 the pivot is 3;
            // exchanging the ends gives 1, 3, 5, 5, then the 3 meets itself and the parts left are
            // [0, 0] and [2, 3].
            if (first <= last) {
                swap(first, last);
                ++first;
                --last;
            }
        }
        // By now last < first, and lo and hi still hold the original ends. If 0..9 splits into
        // 0..2 and 3..9, then 2 < 6, so 0..2 is sorted by recursion and the loop goes on with
        // 3..9.
        if (last - lo < hi - first) {
            if (lo < last) quicksort(lo, last, key, swap);
            last = hi;  // go on with [first, hi]
        } else {
            if (first < hi) quicksort(first, hi, key, swap);
            first = lo;  // go on with [lo, last]
        }
    }
}

}  // namespace

DataLayerColumns pickDataLayerColumns(std::span<const std::string> names, DataLayerColumns current) {
    for (const std::string& name : names) {
        const std::string key = lower(name);
        if (key == "easting") current.x = name;
        else if (key == "northing") current.y = name;
        else if (key == "date") current.date = name;
        else if (key == "time") current.time = name;
    }
    return current;
}

// --- One file's records ---------------------------------------------------------------------------------

std::string_view DataLayerFile::line(std::size_t j) const {
    const Record& r = records_.at(j);
    // The view points into text_, so it must not outlive this object or a change to its text. An
    // index past the end throws from at() above.
    return std::string_view(text_).substr(static_cast<std::size_t>(r.offset), r.length);
}

// column is an index into columns_ (0 X, 1 Y, 2 date, 3 time), not a position in the file;
// columns_ translates it.
std::string_view DataLayerFile::field(std::size_t j, int column) const {
    // The line was read through these columns once, so it is short enough to address.
    const std::optional<std::string_view> f = CsvFieldView(line(j), columns_[static_cast<std::size_t>(column)]);
    return f ? *f : std::string_view("-1");
}

std::string DataLayerFile::x(std::size_t j) const { return std::string(field(j, 0)); }
std::string DataLayerFile::y(std::size_t j) const { return std::string(field(j, 1)); }
std::string DataLayerFile::timeText(std::size_t j) const {
    return std::string(field(j, 2)) + " " + std::string(field(j, 3));
}
// Built from the stored seconds, so comparing times during playback parses no text.
DateTime DataLayerFile::time(std::size_t j) const { return timeOf(records_.at(j).seconds); }
double DataLayerFile::xValue(std::size_t j) const { return leadingNumber(field(j, 0), BlankRule::Anywhere); }
double DataLayerFile::yValue(std::size_t j) const { return leadingNumber(field(j, 1), BlankRule::Anywhere); }

// The write access to a DataLayerFile, used while loading. It holds a reference, so the file must
// stay in place for the builder's lifetime. Columns are set before records are added, and sort()
// must run before seconds() can be read as a time order.
class DataLayerFileBuilder {
public:
    explicit DataLayerFileBuilder(DataLayerFile& file) : file_(file) {}
    void setColumns(const std::array<int, 4>& columns) { file_.columns_ = columns; }
    void add(std::string_view line, std::int64_t seconds) {
        // The offset is the text length before the append, so the record must be pushed first.
        // With 40 bytes stored, a line of 25 gets offset 40 and the next one offset 65.
        file_.records_.push_back({seconds, file_.text_.size(), static_cast<std::uint32_t>(line.size())});
        file_.text_.append(line);
    }
    // The kept lines take at most the file's bytes: room for them all at once, not grown by copies.
    void reserve(std::uint64_t fileBytes) { file_.text_.reserve(static_cast<std::size_t>(fileBytes)); }
    void unreadable() { ++file_.unreadableTimes_; }
    // Exchanges only the small Record entries; the lines stay where they are in text_, so their
    // offsets remain valid.
    void sort() {
        auto& records = file_.records_;
        if (records.size() < 2) return;
        quicksort(
            0, static_cast<std::ptrdiff_t>(records.size()) - 1,
            [&](std::ptrdiff_t i) { return records[static_cast<std::size_t>(i)].seconds; },
            [&](std::ptrdiff_t a, std::ptrdiff_t b) {
                std::swap(records[static_cast<std::size_t>(a)], records[static_cast<std::size_t>(b)]);
            });
    }
    std::int64_t seconds(std::size_t j) const { return file_.records_[j].seconds; }
    // Gives back what reserve() took for the whole file, which matters when the filter keeps few
    // lines.
    void shrink() {
        file_.text_.shrink_to_fit();
        file_.records_.shrink_to_fit();
    }

private:
    DataLayerFile& file_;
};

// The callback runs after the two times have changed places, may be empty, and can be called with
// both indices equal, so it must cope with exchanging an element with itself.
void sortByTime(std::span<std::int64_t> times, const std::function<void(std::size_t, std::size_t)>& swap) {
    if (times.size() < 2) return;
    quicksort(
        0, static_cast<std::ptrdiff_t>(times.size()) - 1,
        [&](std::ptrdiff_t i) { return times[static_cast<std::size_t>(i)]; },
        [&](std::ptrdiff_t a, std::ptrdiff_t b) {
            std::swap(times[static_cast<std::size_t>(a)], times[static_cast<std::size_t>(b)]);
            if (swap) swap(static_cast<std::size_t>(a), static_cast<std::size_t>(b));
        });
}

// --- Calendar -----------------------------------------------------------------------------------------

DateTime DataLayerCalendar::stepTime(int k) const {
    // Widened to 64 bits before multiplying, so a large step cannot overflow an int.
    const std::int64_t offset = static_cast<std::int64_t>(k - 1) * stepSeconds;
    const std::int64_t t = secondsOf(minTime) + offset;
    // Held at both ends. With times 0 to 100 and a step of 30, step 4 gives 90 and step 5 gives
    // 100 instead of 120. A k below 1, or a stepSeconds of -1 with k above 1, lands before minTime
    // and is held there.
    return t > secondsOf(maxTime) ? maxTime : timeOf(std::max(t, secondsOf(minTime)));
}

std::int64_t DataLayerCalendar::spanSeconds() const { return secondsOf(maxTime) - secondsOf(minTime); }

bool fitDataLayerSteps(std::int64_t span, std::int64_t& step, int& numSteps) {
    // Int(S / step) + 1; a step that is no step (every time the same) gives the one step.
    const auto count = [span](std::int64_t s) { return s <= 0 ? std::int64_t{1} : span / s + 1; };
    std::int64_t steps = count(step);
    bool widened = false;
    if (steps > kMaxDataLayerSteps) {
        // The + 1 makes the new step strictly larger than span / kMaxDataLayerSteps, so the count
        // cannot exceed the limit. A span of 100000 at step 1 needs 100001 steps; the step becomes
        // 11 and the count 9091, where a step of 10 would still need 10001.
        step = span / kMaxDataLayerSteps + 1;
        steps = count(step);
        widened = true;
    }
    numSteps = static_cast<int>(steps);
    return widened;
}

// --- Loading ------------------------------------------------------------------------------------------

bool DataLayerLoad::hasRecords() const {
    return std::any_of(files.begin(), files.end(), [](const DataLayerFile& f) { return !f.empty(); });
}

std::size_t DataLayerLoad::largestFile() const {
    std::size_t n = 0;
    for (const DataLayerFile& f : files) n = std::max(n, f.size());
    return n;
}

int DataLayerLoad::recordAt(std::vector<int>& cursors, int k, const DateTime& t) const {
    if (k < 1 || static_cast<std::size_t>(k) > files.size() || cursors.size() < files.size())
        throw std::invalid_argument("data layer file out of range");
    const DataLayerFile& file = files[static_cast<std::size_t>(k - 1)];
    int& cursor = cursors[static_cast<std::size_t>(k - 1)];
    const std::size_t n = file.size();
    // Positions count from 1 and the search starts one past the cursor. For times 10, 20, 30 and
    // cursor 1, t = 20 stops at the third record and answers 2; t = 5 stops at the second and
    // answers 1. The cursor never moves back, so replaying from an earlier time needs fresh
    // cursors.
    for (std::size_t i = static_cast<std::size_t>(std::max(cursor, 0)) + 1; i <= n; ++i)
        if (file.time(i - 1) > t) {
            cursor = static_cast<int>(i - 1);
            return cursor;
        }
    return -1;
}

DataLayerLoad loadDataLayer(const DataLayerLoadRequest& request) {
    if (!request.columns.complete()) throw std::invalid_argument("data layer columns not chosen");
    PassAllRecords passAll;
    RecordFilter& filter = request.filter ? *request.filter : passAll;
    const auto report = [&](const std::string& message) {
        if (request.report) request.report(message);
    };
    const auto& c = request.columns;
    DataLayerLoad load;
    // Sized once and never grown afterwards, since each builder below keeps a reference to its
    // element.
    load.files.resize(request.files.size());
    const double fileCount = static_cast<double>(request.files.size());
    std::optional<std::int64_t> minTime, maxTime;
    // Negative means that no positive gap has been found yet.
    std::int64_t step = -1;
    std::vector<std::int64_t> allTimes;  // the first and last time of every file, for the fallback step

    for (std::size_t f = 0; f < request.files.size(); ++f) {
        const std::string& path = request.files[f];
        DataLayerFileBuilder file(load.files[f]);
        std::optional<PointFileReader> in;
        try {
            in.emplace(path);
        } catch (const FileReadError&) {
        } catch (const PointFileHeaderTooLong&) {
        }
        // Pushed before any continue, so headers[f] always belongs to files[f], even when the file
        // could not be opened.
        load.headers.push_back(in && in->hasHeader() ? in->header() : std::string());
        if (!in) {
            report(kDataLayerColumnsMissingMessage + path);
            continue;
        }
        try {
            // The order X, Y, date, time is the one DataLayerFile::field relies on.
            const std::array<int, 4> columns{in->column(c.x), in->column(c.y), in->column(c.date), in->column(c.time)};
            if (std::any_of(columns.begin(), columns.end(), [](int n) { return n < 1; })) {
                report(kDataLayerColumnsMissingMessage + path);
                continue;
            }
            file.setColumns(columns);
            // The filter is called in a fixed order for each file: prepare, firstRecord, then
            // passes. If prepare throws a UserError, no line has been read yet, so the file stays
            // empty and the load goes on.
            filter.prepare(in->header(), path);
            file.reserve(in->fileSize());
            const double length = static_cast<double>(in->fileSize());
            std::string_view line;
            std::string stamp;
            bool first = true;
            std::uint64_t lines = 0;
            while (in->nextRecord(line)) {
                // Given the first record whether or not it passes, since the filter may settle how
                // it compares from that line.
                if (first) filter.firstRecord(line);
                first = false;
                // Filtering comes before the time is parsed, so a rejected record is never counted
                // as unreadable.
                if (filter.passes(line)) {
                    const std::optional<DateTime> t = recordTime(line, columns[2], columns[3], stamp);
                    if (t) file.add(line, secondsOf(*t));
                    else file.unreadable();
                }
                if (++lines % kProgressLines == 0 && request.progress && length > 0) {
                    // The position is rounded down to a multiple of 128 bytes. At position 1000 of
                    // 1792 bytes in the second of four files, 896 / 1792 is 0.5 and the report is
                    // 100 x 1.5 / 4 = 37.5.
                    const double read = static_cast<double>(in->position() / 128 * 128) / length;
                    request.progress(100.0 * (static_cast<double>(f) + read) / fileCount);
                }
            }
        } catch (const FilterStopsRun&) {
            // Passed on ahead of the UserError handler, so it ends the whole load and not just
            // this file.
            throw;
        } catch (const UserError& e) {  // a read failure, a column the filter lacks
            // Records added before a read failure are kept: they are sorted and counted into the
            // calendar below.
            report(e.what());
        }
        const DataLayerFile& done = load.files[f];
        if (done.unreadableTimes() > 0)
            report(path + ": " + std::to_string(done.unreadableTimes()) +
                   (done.unreadableTimes() == 1 ? " record was left out: its" : " records were left out: their") +
                   " date and time do not read as a date-time.");
        file.sort();
        file.shrink();
        if (done.empty()) continue;
        // Relies on the sort above: the first and last records hold the file's earliest and latest
        // time.
        const std::int64_t lo = file.seconds(0), hi = file.seconds(done.size() - 1);
        minTime = minTime ? std::min(*minTime, lo) : lo;
        maxTime = maxTime ? std::max(*maxTime, hi) : hi;
        for (std::size_t j = 1; j < done.size(); ++j) {
            // Gaps are taken between neighbours within one file, and zero gaps are skipped because
            // equal times give no step. Times 0, 60, 60, 90 have gaps 60, 0 and 30, so the step is
            // 30.
            const std::int64_t gap = file.seconds(j) - file.seconds(j - 1);
            if (gap > 0 && (step < 0 || gap < step)) step = gap;
        }
        allTimes.push_back(lo);
        allTimes.push_back(hi);
    }

    DataLayerCalendar& cal = load.calendar;
    // Both limits are set together, so testing one is enough. With no record kept, the calendar
    // keeps its default times and the step of -1 still counts as one step.
    if (minTime) {
        cal.minTime = timeOf(*minTime);
        cal.maxTime = timeOf(*maxTime);
    }
    // A negative step here means each file has a single distinct time, so allTimes holds every
    // time there is. Files at 0, 100 and 130 give 0, 0, 100, 100, 130, 130 and a step of 30.
    if (step < 0 && minTime && *minTime < *maxTime) {
        // No file has two different times while the files differ among themselves (one record a file):
        // the step is the smallest gap between the files' times.
        std::sort(allTimes.begin(), allTimes.end());
        for (std::size_t j = 1; j < allTimes.size(); ++j) {
            const std::int64_t gap = allTimes[j] - allTimes[j - 1];
            if (gap > 0 && (step < 0 || gap < step)) step = gap;
        }
    }
    cal.stepSeconds = step;
    // Runs last because it may widen cal.stepSeconds in place; the message then tells the user
    // that the step is not the smallest gap.
    if (fitDataLayerSteps(cal.spanSeconds(), cal.stepSeconds, cal.numSteps)) report(kDateIntervalTooSmallMessage);
    if (request.progress) request.progress(100);
    return load;
}

// --- Colours --------------------------------------------------------------------------------------------

double stepColorFraction(TrailMode trail, double trailLength, int s, int numSteps) {
    switch (trail) {
    case TrailMode::Complete:
        // A single step is answered separately, as the division would be 0 / 0.
        return numSteps <= 1 ? 1.0 : static_cast<double>(s - 1) / static_cast<double>(numSteps - 1);
    case TrailMode::None:
        return 1.0;
    case TrailMode::FixedLength:
        // With a trail of 5, step 3 gives 2 / 4 = 0.5 and steps from 5 on give 1. A length of 1 is
        // caught by the comparison for every s from 1, before the divisor becomes 0.
        return s >= trailLength ? 1.0 : static_cast<double>(s - 1) / (trailLength - 1);
    }
    return 1.0;
}

PackedColor stepColor(PointColorRule rule, double f, const FileColors& colors,
                      std::span<const PackedColor, 256> palette) {
    switch (rule) {
    case PointColorRule::Fixed:
        return colors.fixed;
    case PointColorRule::FollowPalette: {
        return palette[static_cast<std::size_t>(clampedByteEntry(255.0 * f))];
    }
    case PointColorRule::ColorRange: {
        const Rgb a = SplitColor(colors.first), b = SplitColor(colors.last);
        const auto mix = [f](long long x1, long long x2) {
            // Signed arithmetic lets a channel fall as well as rise: from 200 to 100 at f = 0.25
            // gives 175.
            return roundToInteger(static_cast<double>(x1) + static_cast<double>(x2 - x1) * f);
        };
        return composeColor(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b));
    }
    case PointColorRule::Unset:
        break;
    }
    return 0;
}

std::optional<int> playbackIntervalMs(std::string_view seconds) {
    if (!isNumber(seconds)) return std::nullopt;
    const double v = leadingNumber(seconds, BlankRule::Anywhere);
    // Written as a negation so that NaN is refused too. The upper limit gives 86,400,000 ms, which
    // fits the int returned.
    if (!(v > 0) || v > 86400.0) return std::nullopt;
    const long long ms = roundToInteger(v * 1000.0);
    // A positive value can still round to nothing: 0.0004 seconds is 0.4 ms, which becomes 0.
    if (ms < 1) return std::nullopt;
    return static_cast<int>(ms);
}

std::optional<std::int64_t> dataLayerStepSize(std::string_view text) {
    if (!isNumber(text)) return std::nullopt;
    const double v = std::fabs(leadingNumber(text, BlankRule::Anywhere));
    // Values below this limit round to at most 2147483647, the largest 32-bit signed integer; NaN
    // fails the comparison and is refused as well. The sign is already gone, so "-60" gives a step
    // of 60.
    if (!(v < 2147483647.5)) return std::nullopt;
    const long long step = roundToInteger(v);
    if (step < 1) return std::nullopt;
    return step;
}

}  // namespace vorda
