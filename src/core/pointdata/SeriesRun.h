#pragma once
// The series run: every record of a set of point files sorted into a category (a distinct value of a
// field, or a date interval), then one grid per category written into a folder, with "steps.inf" telling
// which number stands for which category when the grids are numbered.
//
//     SeriesRunSettings s = ...;                          // what the series window's controls hold
//     PreparedSeriesRun run = prepareSeriesRun(s);        // SeriesRunRefused: the run does not start
//     SeriesRunResult done = runSeries(run, observer);    // SeriesRunFailed: it ended before reading
//
// The run streams: the points are held once (X, Y and value, 24 bytes a record) and grouped by category,
// and one grid at a time is computed and written as its category comes up. Four stages report their
// label and their progress; the observer's progress can stop the run, which keeps the grids written,
// leaves no file for the category under way and a "steps.inf" with the lines of the finished categories.
#include "core/pointdata/Categories.h"
#include "core/pointdata/Gridding.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace vorda {

enum SeriesMode : int { NoSeriesMode = -1, UniqueValues = 0, DateIntervalMode = 1 };

struct SeriesRunSettings {
    int mode = NoSeriesMode;         // the item data of the chosen categorization type
    std::string categoryField;       // the filter field
    bool dateAndTime = false;        // a record's moment is the filter field, a blank and the time field
    std::string timeField;
    bool fieldValues = true;         // grid the value field; false: count the hits
    std::string valueField;
    bool fileNameMode = false;       // coordinates from the association file, by the data file's name
    std::string xField, yField;      // the coordinate columns otherwise
    std::string associationFile;
    std::array<std::string, 3> associationFields;  // its columns: file name, X, Y
    bool useConstraint = false;
    std::string constraintPath;
    std::string noDataText;          // as typed; used with a constraint only
    std::array<std::string, 5> mapInfo;  // ncols, nrows, xllcorner, yllcorner, cellsize as typed
    int method = InverseDistance;    // the chosen method option (ignored when counting hits)
    bool scale = false;
    bool exportEmpty = false;        // write grids for categories without points too
    std::string exponentText, maxDistText;
    bool numericNames = true;        // 1.asc ... and "steps.inf"; otherwise the categories' labels
    std::string outputFolder;
    std::vector<std::string> files;  // in list order
    // The date panel (start, end, unit name, increment); its foldLevel is filled from the two below.
    IntervalCategoryRequest intervals;
    bool ignoreField = false;        // "Lowest Ignored Field" checked
    int ignoredField = -1;           // its chosen index, 0 Year .. 4 Minute; -1 none chosen
    int decimals = 2;                // cells rounded to this many decimals
};

// The messages of the checks, in the order they are made.
inline constexpr char kNoCategorizationMessage[] = "You Must Specify the Categorization Type!";
inline constexpr char kNoFilterFieldMessage[] = "No Filter Field Specified!";
inline constexpr char kNoTimeFieldMessage[] =
    "Date and Time Option Checked Without Specifying both the Date and Time Fields!";
inline constexpr char kNoValuesFieldMessage[] = "You Have Not Specified the Values Field!";
inline constexpr char kNoEastingNorthingMessage[] = "You Have Not Specified the Easting and Northing Fields!";
inline constexpr char kNoAssociationFileMessage[] = "You have not specified the association file for filenames!";
inline constexpr char kIncompleteAssociationMessage[] =
    "You have not specified all the information for your filename association file!";
inline constexpr char kSeriesNoConstraintMessage[] = "You have chosen to use a constraint without specifying one!";
inline constexpr char kSeriesConstraintMismatchMessage[] = "Your constraint does not fit the output map specifications!";
inline constexpr char kIntervalNotBelowIgnoredMessage[] = "Your interval must be smaller than your lowest ignored field!";
inline constexpr char kSeriesBadConstraintMessage[] = "Bad Constraint!";
inline constexpr char kNoOutputFolderMessage[] = "Choose an output folder!";
// In front of the description of a failure that ends a run before its records are read.
inline constexpr char kSeriesRunErrorPrefix[] = "The program encountered an error! ";

// A check failed: nothing was started; what() is the message.
class SeriesRunRefused : public UserError {
public:
    using UserError::UserError;
};

// The run ended before its records were read (a file that could not be read); what() is the message.
class SeriesRunFailed : public UserError {
public:
    using UserError::UserError;
};

struct PreparedSeriesRun {
    SeriesRunSettings settings;
    GridGeometry layout;
    std::optional<ConstraintMask> constraint;    // read by value
    std::optional<IntervalCategories> intervals; // the date intervals, built while checking
    std::string nodata;                          // the number of the no-data box with a constraint, else "0"
    double exponent = 0;
    double maxDist = 0;
};

// The checks, in the window's order, then what the gridding and the interval builder would refuse
// (the map boxes, the no-data value with a constraint, the increment and unit), and the constraint read
// by value ("Bad Constraint!" when it cannot be). Throws SeriesRunRefused with the first message.
PreparedSeriesRun prepareSeriesRun(SeriesRunSettings settings);

struct SeriesRunObserver {
    // The stage's label: "Step 1/4: Defining Intervals" ... "Step 4/4: Interpolating Map 3/12".
    std::function<void(const std::string& label)> stage;
    // The stage's share done, 0 to 100, at most every 50 ms or so and at each stage's end; the caller
    // may yield to the event loop there. Returning false stops the run at once.
    std::function<bool(double percent)> progress;
};

struct SeriesRunResult {
    std::vector<std::string> categories;  // category k is categories[k - 1]; empty: nothing to grid
    std::vector<std::size_t> points;      // the points sorted into each category
    std::size_t finished = 0;             // categories whose grid step ended (written, empty or failed)
    std::size_t gridsWritten = 0;
    bool stopped = false;
    // What could not be read or written once the records were being read: one message each.
    std::vector<std::string> failures;
};

// Runs the four stages. Throws SeriesRunFailed when a file cannot be read before the first record is
// (the categories' files, the association file, the input files before the first with all columns).
SeriesRunResult runSeries(const PreparedSeriesRun& run, const SeriesRunObserver& observer);

// The date panel's request with the fold level of the settings ("Lowest Ignored Field" checked and
// chosen; -1 otherwise).
IntervalCategoryRequest seriesIntervalRequest(const SeriesRunSettings& settings);

// The path of category k's grid (1-based) among count categories labelled labels[k - 1]: numbered with
// as many digits as count has, or the label made a safe file name ("/", ":" and blanks become "_";
// an empty label is named "empty_category"), ".asc" behind. names keeps descriptive names distinct
// within a run ("a b" and "a_b" give "a_b.asc" and "a_b_2.asc").
class SeriesFileNames {
public:
    SeriesFileNames(std::string folder, bool numeric, std::size_t count);
    std::string path(std::size_t k, const std::string& label);

private:
    std::string folder_;
    bool numeric_;
    std::size_t count_;
    std::unordered_set<std::string> used_;
};

// The message shown when a run ends: "Finished Interpolating Data!", followed by what failed (at most
// ten of them, then how many more).
std::string seriesFinishedMessage(const SeriesRunResult& result);

}  // namespace vorda
