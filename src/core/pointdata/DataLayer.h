#pragma once
// The data layer of a viewer: time-stamped point records of several point files, each file's records in
// time order, and the playback calendar derived from them (start, end, step, number of steps). The
// toolbox plays it over the viewer's maps and the data-layer video replays it frame by frame: both ask
// this one unit which record a file shows at a step and in which colour, so the two always agree.
//
//     DataLayerLoadRequest request;
//     request.files = files;
//     request.columns = {"Easting", "Northing", "Date", "Time"};
//     request.report = [&](const std::string& text) { showMessage(text); };
//     const DataLayerLoad load = loadDataLayer(request);
//     std::vector<int> cursors = load.startCursors();
//     const int r = load.recordAt(cursors, k, load.stepTime(step));   // -1: nothing to show
#include "core/shell/Calendar.h"
#include "core/shell/PackedColor.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorda {

class RecordFilter;

inline constexpr int kMaxDataLayerSteps = 10000;

inline constexpr char kNoDataFilesMessage[] = "No Data Files Specified!";
inline constexpr char kDataLayerColumnsMessage[] = "You must specify the data files' column headers!";
inline constexpr char kDataLayerColumnsMissingMessage[] = "Some column headers were not found in ";
inline constexpr char kDateIntervalTooSmallMessage[] = "Your Minimum Date Interval is Too Small!";
inline constexpr char kStepSizeTooSmallMessage[] = "Your Step Size is Too Small!";

// The four columns every record needs: X, Y, date and time (the toolbox's column combos 0 to 3).
struct DataLayerColumns {
    std::string x, y, date, time;
    bool complete() const { return !x.empty() && !y.empty() && !date.empty() && !time.empty(); }
    friend bool operator==(const DataLayerColumns&, const DataLayerColumns&) = default;
};

// The automatic pick over a header's column names: a name whose lower-case form is "easting",
// "northing", "date" or "time" becomes the X, Y, date or time column (its own case kept); the last such
// name in header order wins; blanks around a name prevent the match. Columns without a match keep what
// current holds.
DataLayerColumns pickDataLayerColumns(std::span<const std::string> names, DataLayerColumns current = {});

// The kept records of one file, earliest first. Each record keeps its whole line and its time read
// once; X, Y and the time text are taken from the line when asked for.
class DataLayerFile {
public:
    std::size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }

    // Record j counted from 0.
    std::string_view line(std::size_t j) const;
    // The field texts as they stand ("-1" for a line too short for the column).
    std::string x(std::size_t j) const;
    std::string y(std::size_t j) const;
    // date & " " & time, as read.
    std::string timeText(std::size_t j) const;
    DateTime time(std::size_t j) const;
    // The coordinates as numbers (the point-data reading of a field: blanks anywhere passed over, 0 when
    // the text does not start with a number).
    double xValue(std::size_t j) const;
    double yValue(std::size_t j) const;

    // Records left out because their date and time do not read as a date-time.
    std::size_t unreadableTimes() const { return unreadableTimes_; }

private:
    friend class DataLayerFileBuilder;
    struct Record {
        std::int64_t seconds;  // since the calendar's epoch
        std::uint64_t offset;  // of the line in text_
        std::uint32_t length;
    };
    std::string_view field(std::size_t j, int column) const;

    std::string text_;  // the kept lines, one after the other
    std::vector<Record> records_;
    std::array<int, 4> columns_{};  // 1-based positions of X, Y, date and time
    std::size_t unreadableTimes_ = 0;
};

struct DataLayerLoadRequest {
    std::vector<std::string> files;  // in this order; file k of the load is files[k - 1]
    DataLayerColumns columns;
    RecordFilter* filter = nullptr;  // nullptr: every record passes
    // Messages to show, in order; the load goes on after each.
    std::function<void(const std::string& text)> report;
    // Every 30 lines: the share done, 0 to 100 (the caller may yield to the event loop).
    std::function<void(double percent)> progress;
};

// The playback calendar: step k (from 1) stands for minTime + (k - 1) x stepSeconds, held at maxTime.
struct DataLayerCalendar {
    DateTime minTime, maxTime;
    std::int64_t stepSeconds = 0;  // -1 when every kept record has the same time
    int numSteps = 0;              // 1 to kMaxDataLayerSteps after a load

    DateTime stepTime(int k) const;
    // The whole seconds from minTime to maxTime.
    std::int64_t spanSeconds() const;
};

// The number of steps of a span at a step, with the step widened (and true returned) when more than
// kMaxDataLayerSteps would be needed. A step of 0 or less counts as one step over the whole span.
bool fitDataLayerSteps(std::int64_t spanSeconds, std::int64_t& stepSeconds, int& numSteps);

struct DataLayerLoad {
    std::vector<std::string> headers;  // the first line of every file ("" when it could not be read)
    std::vector<DataLayerFile> files;  // one per requested file, empty when it kept nothing
    DataLayerCalendar calendar;

    bool hasRecords() const;
    DateTime stepTime(int k) const { return calendar.stepTime(k); }
    // Search cursors for recordAt: one per file, at the first record.
    std::vector<int> startCursors() const { return std::vector<int>(files.size(), 1); }
    // The record (from 1) of file k (from 1) to show at time t, searching forward from cursors[k - 1]:
    // the record before the first record after t, when a record after t exists at or past the cursor;
    // the cursor then moves to it. -1 (the cursor unchanged) when no later record is left, so a file's
    // last record is never shown and a file of one record never shows.
    int recordAt(std::vector<int>& cursors, int k, const DateTime& t) const;
    // The longest file, for sizing the trail tables.
    std::size_t largestFile() const;
};

// Reads every file, keeps the records that pass the filter and whose date and time read as a date-time,
// sorts each file by time and derives the calendar. Messages through report: a file that lacks one of
// the columns (kDataLayerColumnsMissingMessage and its path; it keeps nothing), a file that cannot be
// filtered (the filter's text), a file with records whose time cannot be read (how many were left out),
// and kDateIntervalTooSmallMessage when the step had to be widened. Throws FilterStopsRun when the
// filter cannot work at all, std::invalid_argument when the columns are not complete.
DataLayerLoad loadDataLayer(const DataLayerLoadRequest& request);

// The time sort of the toolbox: a quicksort with the middle record's time as pivot, which exchanges
// records of equal times, so such records do not keep their file order. swap is called for every
// exchange, to move what belongs to the times along.
void sortByTime(std::span<std::int64_t> times, const std::function<void(std::size_t, std::size_t)>& swap);

// The colour rules of the playback.
enum class TrailMode { None, FixedLength, Complete };
enum class PointColorRule { Fixed, FollowPalette, ColorRange, Unset };

// Where step s (from 1) stands in the colour ramp, 0 to 1. Complete: (s - 1) / (numSteps - 1), 1 for a
// single step; none: 1; a fixed trail of trailLength markers: (s - 1) / (trailLength - 1) before the
// trail is full, then 1.
double stepColorFraction(TrailMode trail, double trailLength, int s, int numSteps);

struct FileColors {
    PackedColor fixed = 0;
    PackedColor first = 0;  // the colour range
    PackedColor last = 0;
};

// The marker colour of a file at colour position f.
PackedColor stepColor(PointColorRule rule, double f, const FileColors& colors, std::span<const PackedColor, 256> palette);

// The step of the step-size box: the text's value made positive and rounded to whole seconds; nullopt
// when the text is no number or the step rounds to 0.
std::optional<std::int64_t> dataLayerStepSize(std::string_view text);

// The timer interval of a playback in milliseconds from the interval box's seconds; nullopt when the
// text does not give at least one millisecond.
std::optional<int> playbackIntervalMs(std::string_view seconds);

}  // namespace vorda
