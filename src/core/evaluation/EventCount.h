#pragma once
// Counting observed point events against a suitability map: every record of the event files that the
// filter keeps is placed in its map cell and counted there, unless it lies outside the map, has no
// usable coordinates, or lies in a cell the analysis constraint excludes.
#include "core/shell/GridGeometry.h"
#include "core/shell/AsciiGrid.h"
#include "core/shell/ConstraintMask.h"
#include "core/shell/Grid.h"
#include "core/viewer/MapImage.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorda {

class RecordFilter;

// The cell of a point: column Int((x - xllcorner) / cellsize) + 1 and row nrows - Int((y - yllcorner) /
// cellsize), Int rounding toward minus infinity, so a cell covers its western and southern edges and not
// its eastern and northern ones (GridGeometry::cellAt). nullopt outside the map (and for a cellsize
// that is not positive).
std::optional<GridCell> eventCell(const GridHeader& map, double x, double y);

// A cell holds at most this many events; further events there still count as kept.
inline constexpr std::int16_t kMaxCellCount = 32767;

struct EventCountRequest {
    GridHeader map;
    std::vector<std::string> files;  // read in this order
    std::string xName;               // the coordinate columns, matched exactly
    std::string yName;
    const ConstraintMask* mask = nullptr;  // the analysis constraint in force; a cell it does not cover is excluded
    RecordFilter* filter = nullptr;        // nullptr: every record passes
    // The location plot: every kept point that lies in the map is painted in its cell's pixel, whether
    // or not the constraint excludes the cell (nullptr: no plot). stride pixels from one row to the next.
    Pixel* plot = nullptr;
    std::ptrdiff_t plotStride = 0;
    Pixel pointColor = 0xFF000000u;
    // A file whose coordinate columns are missing, or that cannot be read, is reported with the text to
    // show and skipped; the count goes on with the next file.
    std::function<void(const std::string& message)> report;
    // Every 30 data lines of a file: the share done, 0 to 100 (the caller may yield to the event loop).
    std::function<void(double percent)> progress;
};

struct EventCountResult {
    Grid<std::int16_t> CellCounts;  // ncols x nrows
    std::uint64_t kept = 0;  // records that passed the filter, in the map or not
    std::uint64_t read = 0;  // data records read from the files whose columns were found
    bool capped = false;     // some cell reached kMaxCellCount and held further events
};

// Throws std::invalid_argument for a map without cells, and passes on the filter's FilterStopsRun;
// everything else that goes wrong with a file is
// reported and skipped.
EventCountResult countEvents(const EventCountRequest& request);

// "N of M data points".
std::string countSummary(const EventCountResult& result);

}  // namespace vorda
