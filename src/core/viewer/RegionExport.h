#pragma once
// Export of the part of a map that its zoom window shows as a new ESRI ASCII grid: the whole cells of
// the window, copied from the map's opened grid, under the source's own header lines with new values
// for the grid size and the lower-left corner.
#include "core/shell/UserError.h"
#include "core/shell/AsciiGrid.h"
#include "core/shell/GridGeometry.h"
#include "core/viewer/ZoomWindow.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vorda {

// A region that cannot be exported; what() is the text to show.
class RegionExportError : public UserError {
public:
    using UserError::UserError;
};

// Columns c0 + 1 ... c0 + wc and rows r0 + 1 ... r0 + hc of the grid, counted from 1 at the west and
// the north.
struct GridRegion {
    long long c0 = 0;
    long long r0 = 0;
    long long wc = 0;
    long long hc = 0;
    friend bool operator==(const GridRegion&, const GridRegion&) = default;
};

// The whole cells of the zoom window: from its left and top edges for its share of the width and height,
// each rounded down. A partly visible cell at the western or northern edge is in; the region ends ZW x ncols
// (ZH x nrows) whole cells later and never beyond the grid.
GridRegion zoomRegion(const GridGeometry& grid, const ZoomWindow& zoom);

// Throws RegionExportError when the region holds no whole cell (a zoom window narrower or lower than
// one cell).
void requireWholeCell(const GridRegion& region);

// The header line with a new value: its text before the old value (keyword and blanks as the source
// has them) followed by the value's shortest text. A line without a blank becomes the value alone.
std::string replaceHeaderValue(std::string_view line, double value);

// Writes region of the view's grid to targetPath, reading the cells again through source, the grid
// the view was drawn from (through the one file writer: the target is replaced only when the whole
// grid is written). Lines 1 to 4 of the source header get the new ncols,
// nrows, xllcorner and yllcorner; its other header lines are copied unchanged; then one line per region
// row, north to south, each value preceded by one blank. A value keeps its source text when that is a
// number; any other item is written as the number the viewer reads from it.
// progress(row) follows every tenth source row read.
// Throws RegionExportError for a region without a whole cell, FileReadError when source is not of the
// view's size or was written over since it was opened, and FileReadError and FileWriteError when a file
// cannot be read or written.
void exportRegion(AsciiGridReader& source, const std::string& targetPath, const GridGeometry& grid,
                  const GridRegion& region, const std::function<void(long long row)>& progress = {});

}  // namespace vorda
