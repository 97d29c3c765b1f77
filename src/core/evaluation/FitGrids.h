#pragma once
// Reading the grids of a weight fit: the factor grids and the true map into memory, the constraints
// applied over them, and the true map's header lines kept for the exports.
//
// Reading rules: the header lines (as many as the grid has) are skipped; each cell is taken by its
// leading number; only a grid with exactly six header lines has a no-data value, and a cell equal to it
// reads 0. Cells are read row by row from the northern row.
#include "core/evaluation/WeightSolvers.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace vorda {

// Reads the ncols x nrows cells of the grid at path into cells (that many values, row by row).
// afterRow(r) is called after row r. Throws FileReadError with the text to show when the file cannot be
// read, its header gives other dimensions ("<path> Does Not Fit the Current Map Specifications!"), or it
// holds fewer cells.
void readFitGrid(const std::string& path, int ncols, int nrows, std::span<double> cells,
                 const std::function<void(int row)>& afterRow = {});

// Every cell of the constraint grid at path that reads exactly 0 becomes 0 in every factor and in the
// target; any other value (1, the no-data value, anything else) leaves the cell alone. Errors as
// readFitGrid.
void applyFitConstraint(const std::string& path, FactorValues& factors, std::span<double> target);

// The grid's first header lines (five at most) exactly as written, each of lines 1 to 4 followed by CR
// LF, nothing after line 5. Throws FileReadError when the file cannot be read.
std::string fitHeaderText(const std::string& path);

// The palette entry a true-map value is drawn with: the value rounded to a whole number (halves to
// even), 0 when that lies outside 0 to 255.
int trueMapPaletteIndex(double value);

// What a fit holds at its peak: the factor grids, the true map, the best-fit and difference maps.
std::uint64_t fitMemoryBytes(int factors, int ncols, int nrows);

// A weight fit from its grids: the factors are read into values and the true map into trueMap (both
// already sized for the grid), the constraints applied over them, and the weights solved (the normal
// solver's weights rounded as they are listed).
struct WeightFitRequest {
    std::vector<std::string> factors;
    std::string trueMap;
    std::vector<std::string> constraints;
    bool alternative = false;  // Gram-Schmidt in place of the normal equations
    // The share done, 0 to 100: after each grid read, then the normal solver's own.
    FitProgress progress;
    // The true map's header text (fitHeaderText), before its cells are read.
    std::function<void(const std::string& header)> headerRead;
    // Once the true map is read whole, before any constraint changes it.
    std::function<void()> trueMapRead;
};
// Errors as readFitGrid, before any weight is solved.
WeightFit runWeightFit(const WeightFitRequest& request, FactorValues& values, std::vector<double>& trueMap);

}  // namespace vorda
