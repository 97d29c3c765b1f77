#pragma once
// Trimming or extending a set of grids to one common extent, without resampling: every source cell
// becomes exactly one output cell, cells of the extent a grid does not cover get the fill value.
//
// Extents are held as lower-left corners of cells: Right is the x of the rightmost column's corner and
// Top the y of the top row's corner. Header lines 1 to 5 are read by their second blank-separated item
// (ncols, nrows, xllcorner, yllcorner, cellsize, whatever the keywords say); line 6, the no-data value, by
// the text after its last blank, and only when the grid has exactly six header lines. Grids are streamed:
// one input line and one output line at a time.
#include <optional>
#include <string>
#include <vector>

namespace vorda {

enum class TrimMode { Intersection, Union, SingleFactor };

// One grid's row of the bounds table.
struct TrimBounds {
    int ncols = 0;
    int nrows = 0;
    double left = 0;    // xllcorner
    double bottom = 0;  // yllcorner
    double right = 0;   // left + cellsize x (ncols - 1)
    double top = 0;     // bottom + cellsize x (nrows - 1)
    double cellsize = 0;
    std::optional<double> nodata;
};

// Reads the header of one grid. Throws UserError naming the grid when it cannot be read, has fewer
// than two header lines, or gives ncols, nrows (whole numbers 1 to 32767) or cellsize (above 0) that
// cannot describe a grid.
TrimBounds readTrimBounds(const std::string& path);

// The common extent and the values every output of the run shares.
struct TrimExtent {
    double left = 0;
    double right = 0;
    double bottom = 0;
    double top = 0;
    double cellsize = 0;           // the last grid's
    std::optional<double> nodata;  // the last grid's
    int ncols = 0;
    int nrows = 0;
    double fill() const { return nodata.value_or(0); }
};

inline constexpr char kNoCommonOverlap[] = "Factors have no common overlap";

// The extent of grids by mode; chosen is the index into grids of the single factor. Throws UserError:
// kNoCommonOverlap when the intersection is empty, a message naming the grid whose cellsize differs from
// the first one's, and one when the extent would exceed 32767 columns or rows. paths name the grids in
// the messages (same order as grids).
TrimExtent commonExtent(const std::vector<TrimBounds>& grids, const std::vector<std::string>& paths, TrimMode mode,
                        std::size_t chosen = 0);

// The six header lines of every output: 14-character keys with the value's plain text, and the line
// "NO_DATA value  " with the fill value's shortest text.
std::vector<std::string> trimmedHeaderLines(const TrimExtent& extent);

// Writes the grid at input, described by grid, cut or extended to extent, to output (replaced only when
// whole, so it may be the input itself). A missing source line or item reads 0. Throws FileReadError or
// FileWriteError; output is then as it was.
void writeTrimmed(const std::string& input, const std::string& output, const TrimBounds& grid,
                  const TrimExtent& extent);

}  // namespace vorda
