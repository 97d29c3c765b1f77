#pragma once
// Where a grid lies: its size, lower-left corner and cell size, with the arithmetic every area needs of
// it: the cell a map point falls in, a cell's centre and north-west corner, the grid's extent and
// whether two grids are the same grid.
//
// Beside the whole ncols and nrows it carries them as written: "ncols 3.4" gives 3 columns of cells and
// 3.4 as the width in cells by which the viewer and the point monitor scale their pictures and places.
#include <cstddef>
#include <optional>

namespace vorda {

// The two readings of a header's ncols or nrows, each a count from 1 to 32767 or nullopt: rounded
// (halves to even), as every grid is opened and drawn; or taken only when already whole, by the runs
// that keep a size as written (the point monitor's, the model's, the weight fitting's).
std::optional<int> roundedGridDimension(double asWritten);
std::optional<int> wholeGridDimension(double asWritten);

// A cell: column from 1 (the western) and row from 1 (the northern).
struct GridCell {
    int column = 0;
    int row = 0;
    bool operator==(const GridCell&) const = default;
};

struct MapPoint {
    double x = 0;
    double y = 0;
    bool operator==(const MapPoint&) const = default;
};

struct GridExtent {
    double left = 0;
    double bottom = 0;
    double right = 0;
    double top = 0;
    bool operator==(const GridExtent&) const = default;
};

struct GridGeometry {
    int ncols = 0;
    int nrows = 0;
    double xllcorner = 0;
    double yllcorner = 0;
    double cellsize = 0;
    // The numbers of the ncols and nrows lines as written; a geometry not read from a header has its whole
    // numbers here.
    double ncolsAsWritten = ncols;
    double nrowsAsWritten = nrows;

    // The cell a map point lies in; nullopt outside the grid, for NaN and without a cell size above 0. A
    // cell holds its western and southern edges: a point on a border between cells belongs to the
    // eastern column and the northern row, the grid's western and southern edges lie in it and its
    // eastern and northern ones outside.
    std::optional<GridCell> cellAt(double x, double y) const;
    // xllcorner + column x cellsize - cellsize / 2 and yllcorner + (nrows - row) x cellsize + cellsize / 2.
    MapPoint cellCentre(GridCell cell) const {
        return {xllcorner + static_cast<double>(cell.column) * cellsize - cellsize / 2,
                yllcorner + static_cast<double>(nrows - cell.row) * cellsize + cellsize / 2};
    }
    MapPoint cellNorthWest(GridCell cell) const;
    GridExtent extent() const;
    // Size, corner and cell size all equal (exactly); the sizes as whole numbers.
    bool sameGridAs(const GridGeometry& other) const {
        return ncols == other.ncols && nrows == other.nrows && xllcorner == other.xllcorner &&
               yllcorner == other.yllcorner && cellsize == other.cellsize;
    }

    // Its size as written is other's whole size, and corner and cell size are the same: a grid of
    // "ncols 3.4" does not fit a map of 3 columns.
    bool fitsWholeSizeOf(const GridGeometry& other) const {
        return ncolsAsWritten == other.ncols && nrowsAsWritten == other.nrows && xllcorner == other.xllcorner &&
               yllcorner == other.yllcorner && cellsize == other.cellsize;
    }

    // Scaled by the size as written: the map x of a place `columns` cells east of the western edge, the
    // map y of one `rows` cells north of the southern edge, and the map width and height.
    double xAt(double columns) const { return columns * cellsize + xllcorner; }
    double yAt(double rows) const { return rows * cellsize + yllcorner; }
    double widthAsWritten() const { return cellsize * ncolsAsWritten; }
    double heightAsWritten() const { return cellsize * nrowsAsWritten; }

    // ncols x nrows.
    std::size_t cells() const { return static_cast<std::size_t>(ncols) * static_cast<std::size_t>(nrows); }

    // Every number equal, the sizes as written too.
    bool operator==(const GridGeometry&) const = default;
};

}  // namespace vorda
