#pragma once
// The point monitor's "Points are Time Dependent" run: every listed point CSV is copied, in its own
// folder under a prefixed name, with map values appended to each record:
//   ReferenceMap  one column named by the value header: the reference map's value at the record;
//   NearestTime   one column named by the value header: the value of the map whose time is nearest to
//                 the record's date and time (map k's time is the first map's plus k - 1 steps);
//   EveryMap      one column per map, in list order, named after the map.
// The record's cell comes from the reference map's geometry; a record whose X or Y is no number, that
// lies outside the reference grid, or (NearestTime) whose time is no date gets an empty value and is
// reported once at the end. Each map is read once per run; listed CSVs are never written.
#include "core/pointdata/PointMonitor.h"
#include "core/shell/Calendar.h"
#include "core/shell/GridGeometry.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorda {

inline constexpr char kMissingColumnsPrefix[] = "Not all necessary column headers were found in ";

enum class ReattributionKind { ReferenceMap, NearestTime, EveryMap };

// The map times: the first as given, each further one the one before plus the step (months and years
// clip to the month's end, so 1/31/2004 + 1 "m" gives 2/29/2004 and then 3/29/2004). The amount is read
// as a number; a fraction is taken in whole seconds for "d", "h", "n" and "s" and refused for "yyyy"
// and "m". Throws UserError when the first time is no date, the amount no number, the unit no code or
// the times leave the years 100 to 9999.
std::vector<DateTime> buildMapTimes(std::string_view first, std::string_view amount, std::string_view unitCode,
                                    std::size_t count);

// The position (from 0) of the map time nearest to t; equal distances take the earlier position.
std::size_t nearestMapTime(const std::vector<DateTime>& times, const DateTime& t);

// A map loaded whole for the re-attribution: cells the file does not hold, and every cell of a map that
// cannot be read, are empty (NaN).
struct LoadedMap {
    int cols = 0;
    int rows = 0;
    std::vector<double> values;  // row by row from the north
    double at(const GridCell& cell) const;
    std::size_t bytes() const { return values.size() * sizeof(double); }
};
LoadedMap loadMonitorMap(const std::string& path);

struct ReattributionRequest {
    std::vector<std::string> csvs;  // full paths, in list order
    std::string xColumn;
    std::string yColumn;
    std::string dateColumn;  // NearestTime only
    std::string timeColumn;  // NearestTime only
    std::string prefix;      // cleaned (no folder separators)
    std::string valueHeader;
    std::vector<MonitorMap> maps;
    std::size_t referenceMap = 0;    // index into maps
    GridGeometry geometry;  // the reference map's, which places every record on every map
    std::vector<DateTime> mapTimes;  // NearestTime: one per map
};

struct ReattributionOptions {
    // Bytes of maps held at once: the every-map kind appends as many maps per pass over the CSVs as fit;
    // the nearest-time kind keeps the maps used last while they fit.
    std::size_t memoryBudget = std::size_t{256} << 20;
};

// The prefixed copy of a CSV: the prefix put before its file name.
std::string prefixedCopyPath(const std::string& csv, const std::string& prefix);

// Throws UserError when the prefixed copy of a listed CSV would replace a listed CSV.
void checkPrefixedCopies(const std::vector<std::string>& csvs, const std::string& prefix);

// Runs the re-attribution. Returns the messages to show before "Finished!", in order: one per CSV that
// lacks a needed column (kMissingColumnsPrefix + path; its prefixed copy is not touched), then one
// naming the records that got empty values, per CSV with their count and first line numbers.
// Throws UserError for a refused prefix (checkPrefixedCopies) and FileWriteError when a copy cannot be
// written (copies written before stay).
std::vector<std::string> reattributeCsvs(ReattributionKind kind, const ReattributionRequest& request,
                                         const MonitorProgress& progress = {},
                                         const ReattributionOptions& options = {});

}  // namespace vorda
