#pragma once
// The constraint grid of an evaluation: checked against the suitability map's header and read into the
// evaluation's own mask (1 keeps a cell), with the cells to paint as constrained.
#include "core/shell/AsciiGrid.h"
#include "core/shell/ConstraintMask.h"
#include "core/shell/Grid.h"
#include "core/shell/PackedColor.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace vorda {

struct AnalysisConstraint {
    // Per cell of the map: the item rounded half to even when that lies in 0 to 255, else 0 (also for
    // cells the file does not reach).
    ConstraintMask mask;
    // 1 where the item is exactly 0: the cells painted in the constraint colour.
    Grid<std::uint8_t> zeroCells;
};

// "Constraint and Map have Different Specifications!"
inline constexpr const char* kConstraintMismatchMessage = "Constraint and Map have Different Specifications!";

// True when each of the first five header lines the file has gives, after its last blank, the same
// number as the map (ncols, nrows, xllcorner, yllcorner, cellsize; compared exactly).
// Throws FileReadError when the file cannot be read or fails the grid rule (checkedGridHeader).
bool constraintFitsMap(const std::string& path, const GridHeader& map);

// Reads the cells after the header lines (items separated by blanks, commas or line ends, west to east
// and north to south; items past the last cell are ignored). The caller has checked the file with
// IsConstraintFile and constraintFitsMap. Throws FileReadError when it cannot be read, UserError
// (kConstraintMismatchMessage) when it does not fit the map.
AnalysisConstraint readAnalysisConstraint(const std::string& path, const GridHeader& map);

// Paints the zero cells over the map image (zeroCells' size in pixels, stride pixels from one row to the
// next) in colour; every other pixel stays.
void paintConstraintCells(const Grid<std::uint8_t>& zeroCells, Pixel colour, Pixel* image, std::ptrdiff_t stride);

}  // namespace vorda
