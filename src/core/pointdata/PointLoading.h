#pragma once
// The point loading of the single-map interpolation: reads every listed point file, keeps the records
// that pass the data constraints and collects their X, Y and value as the texts the gridding routine
// takes (X and Y in the shortest decimal form, the value exactly as in the record).
#include <functional>
#include <string>
#include <vector>

namespace vorda {

class RecordFilter;

struct PointLoadRequest {
    std::vector<std::string> files;  // read in this order; a file listed twice is read twice
    std::string xName, yName;        // the coordinate columns, matched exactly
    std::string valueName;           // the value column; not needed when countHits
    bool countHits = false;
    RecordFilter* filter = nullptr;  // nullptr: every record passes
    // A file that cannot be read, lacks a needed column or cannot be filtered: the text to show; the
    // loading goes on with the next file.
    std::function<void(const std::string& message)> report;
    // Every 30 records: the share done, 0 to 100 (the caller may yield to the event loop); 100 at the end.
    std::function<void(double percent)> progress;
};

struct PointLists {
    std::vector<std::string> x, y, v;  // entry k of each belongs to the same record
};

// A record too short for its X or Y field, or whose X or Y is empty or does not start with a number, is
// skipped, as is one whose value (when the value is used) lies beyond the range of a double. Blanks, tabs and line feeds inside a coordinate count nowhere ("1 2" reads 12). Passes on the filter's
// FilterStopsRun: then the run cannot go on.
PointLists loadPointRecords(const PointLoadRequest& request);

// "The column header(s) ... was not found in " + path for the columns a file lacks (0 = not found): X,
// Y, then the value column (only when it is needed). Empty when none is missing.
std::string missingPointColumnsMessage(const PointLoadRequest& request, int xCol, int yCol, int vCol,
                                       const std::string& path);

}  // namespace vorda
