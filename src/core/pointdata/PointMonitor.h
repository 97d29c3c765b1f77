#pragma once
// The point monitor's grid-to-CSV runs: the values of a list of maps at one picked cell ("Single
// Point") or at every cell of the reference map ("Entire Map"), one CSV line per cell:
//
//     Easting,Northing,rain,temp          (header: the map names in list order)
//     1000,2300,4.5,-9999                 (the north-west corner of the cell, then one value per map)
//
// A map fits when the values of its first five lines equal the reference map's (the run header);
// a map that does not fit, or whose cell cannot be read, gives an empty field. Values are written in
// the shortest decimal form, no-data values as they are.
#include "core/shell/AsciiGrid.h"
#include "core/shell/GridGeometry.h"
#include "core/shell/PackedColor.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorda {

inline constexpr char kMonitorFinishedMessage[] = "Finished!";

// The grid's header numbers equal header (a run's header: its reference map's readGridGeometry); false
// for a file that cannot be read or fails the grid rule.
bool fitsRunHeader(const std::string& path, const GridGeometry& header);

// A map of the list: its path and its name (the file name without its extension).
struct MonitorMap {
    std::string path;
    std::string name;
};
// The maps of a folder's file list, in list order.
std::vector<MonitorMap> monitorMaps(std::string_view folder, const std::vector<std::string>& fileNames);

// The whole-number columns and rows of a run header; throws UserError when they are not whole numbers
// from 1 to 32767 or the cell size is not above 0 (the reference map is then no usable grid).
struct RunGridSize {
    int cols = 0;
    int rows = 0;
};
RunGridSize runGridSize(const GridGeometry& header, const std::string& referencePath);

// Called with 0 to 100 as a run goes on; the window shows it and yields to the message loop.
using MonitorProgress = std::function<void(int percent)>;

// The header line of modes 0 and 1: "Easting,Northing" and ",<name>" per map.
std::string monitorHeaderLine(const std::vector<MonitorMap>& maps);

// "Single Point": the line for the picked cell (column and row from 1, within the run header's grid),
// starting with the easting and northing texts as the window shows them.
std::string singlePointLine(const std::vector<MonitorMap>& maps, const GridGeometry& header, int column, int row,
                            std::string_view easting, std::string_view northing,
                            const MonitorProgress& progress = {});

struct EntireMapOptions {
    // Maps read in step with every file kept open; with more, each map is opened once per block of rows
    // and read on from where it stopped, so that few files are open at any time.
    std::size_t openLimit = 240;
    // Bytes of values held for one block of rows (at least one row is held).
    std::size_t memoryBudget = std::size_t{64} << 20;
};

// "Entire Map": writes the header and one line per cell of the run header's grid, rows from the north,
// each west to east, through the file writer (the output is replaced only when all is written).
// Throws UserError when the grid size is unusable, FileWriteError when the output cannot be written.
void writeEntireMap(const std::vector<MonitorMap>& maps, const GridGeometry& header, const std::string& referencePath,
                    const std::string& output, const MonitorProgress& progress = {},
                    const EntireMapOptions& options = {});

// "Single Point" written as a file: the header and the one line.
void writeSinglePoint(const std::vector<MonitorMap>& maps, const GridGeometry& header, int column, int row,
                      std::string_view easting, std::string_view northing, const std::string& output,
                      const MonitorProgress& progress = {});

// The preview of a map of the list: one pixel per cell, rows from the north, each cell grey by the
// renderer's grey rule. It reads the grid as the monitor always has: a file too short for the cells its
// header gives draws nothing (false, as does a file whose size is not ncols x nrows any more); one that
// ends early gives its remaining cells the last value read; a read that fails leaves the rest as 0.
// image holds nrows rows of ncols pixels, stride pixels apart; afterRow(r) runs after row r is drawn.
bool drawMonitorPreview(const std::string& path, int ncols, int nrows, Pixel* image, std::ptrdiff_t stride,
                        const std::function<void(int row)>& afterRow = {});

}  // namespace vorda
