#pragma once
// The suitability map that the evaluation window judges: its header, every cell value as read (no-data
// cells and values outside 0 to 255 included), and its image of one pixel per cell.
#include "core/shell/AsciiGrid.h"
#include "core/shell/Grid.h"
#include "core/viewer/MapImage.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace vorda {

struct AnalysisMap {
    GridHeader header;  // ncols, nrows, xllcorner, yllcorner, cellsize and the no-data value if any
    Grid<float> values;   // (column, row) from 1, row 1 the northern row
};

// Bytes the evaluation window holds per map cell: the value, the map image, the location plot, the
// cell-frequency image and the event count.
inline constexpr std::uint64_t kAnalysisBytesPerCell = 4 + 4 + 4 + 4 + 2;
std::uint64_t analysisMemoryBytes(int ncols, int nrows);

// Reads a suitability map whole. The grid needs five header lines at least (ncols, nrows, xllcorner,
// yllcorner, cellsize; a sixth gives the no-data value), ncols and nrows from 1 to 32767, and an item
// for every cell; each item is taken by its leading number. A map whose window data would take more
// than availableBytes is refused before anything is allocated. afterRow(row, nrows) follows every
// tenth row and the last.
// Throws FileReadError or UserError with the text to show; nothing is returned half-read.
AnalysisMap readAnalysisMap(const std::string& path, std::uint64_t availableBytes,
                            const std::function<void(int row, int nrows)>& afterRow = {});

// Paints the map image, ncols x nrows pixels (stride pixels from one row to the next): no-data cells
// and values outside 0 to 255 in noDataColor, the others in the palette entry of their value rounded
// half to even.
void paintAnalysisMap(const AnalysisMap& map, const Palette& palette, PackedColor noDataColor, Pixel* image,
                      std::ptrdiff_t stride);

}  // namespace vorda
