#pragma once
// The cell values a viewer keeps of its maps (so the read-out and a new palette need no file access),
// the sizes a viewer can draw, and the reading of a grid's cells for drawing.
#include "core/shell/AsciiGrid.h"
#include "core/shell/PaletteFile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorda {

// Layers 1 to layers() of ncols x nrows values each, addressed (column, row, layer) from 1 with row 1 the
// northern row; column 0 and row 0 exist and read 0.
class CellLayers {
public:
    // Back to one element: no grid, no layer.
    void clear();
    // ncols x nrows with layers 1..layers, every value 0. Sizes must have passed mapMemoryBytes.
    void reset(int ncols, int nrows, int layers);
    // At least layers 1..layers, keeping the existing ones.
    void ensureLayers(int layers);
    // Only layers 1..layers remain.
    void truncate(int layers);
    // Layer to takes the values of layer from, which is left empty (all 0).
    void moveLayer(int from, int to);

    int ncols() const { return ncols_; }
    int nrows() const { return nrows_; }
    int layers() const { return static_cast<int>(layers_.size()); }
    bool hasLayer(int k) const { return k >= 1 && k <= layers(); }

    // The value at (c, r) of layer k; 0 in column 0 or row 0; nullopt outside the table.
    std::optional<double> value(long long c, long long r, int k) const;
    // Layer k in file order (row by row from the north, each row west to east).
    std::span<double> layer(int k);
    std::span<const double> layer(int k) const;
    std::span<const double> row(int k, int r) const;

private:
    int ncols_ = 0;
    int nrows_ = 0;
    std::vector<std::vector<double>> layers_;  // layer k at index k - 1
};

// How the viewer opens a map: a file shorter than its header gives is drawn as far as it goes.
inline constexpr GridReadOptions kViewerGridReading{.readsShortFile = true};


// Bytes a map of ncols x nrows cells takes in a viewer: its values and its image.
std::uint64_t mapMemoryBytes(int ncols, int nrows);

// Reads the cells of an opened grid from where it stands (its first cell): items (separated by blanks,
// commas and line ends) taken as numbers by their leading number, into out (ncols x nrows, file order),
// row by row until every cell is filled or the file ends; values beyond the last cell are not read.
// afterRow(r, n) follows each row r with the n cells read into it (the last row of a short file may be
// partial); cells not reached keep their values. Returns the number of cells read. Throws
// FileReadError when the file cannot be read.
std::size_t readMapCells(AsciiGridReader& grid, int ncols, int nrows, std::span<double> out,
                         const std::function<void(int row, int count)>& afterRow);


}  // namespace vorda
