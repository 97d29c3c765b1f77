#pragma once
// The gridding routine: turns points (X, Y, value) into one ESRI ASCII grid by a count of hits, the
// nearest neighbour, a distance map or inverse distance weighting, optionally under a constraint grid
// and rescaled to 0..255. The single-map interpolation window calls it once per run, the series run
// once per category.
//
//     GriddingRequest r;
//     r.x = lstX; r.y = lstY; r.values = lstV;          // texts, read with BlankRule::Anywhere
//     r.layout = {ncols, nrows, xll, yll, cellsize};
//     r.nodata = "-9999"; r.method = InverseDistance; r.outPath = path;
//     GriddingResult done = InterpolateToGrid(r);      // UserError: nothing written, the old file kept
#include "core/shell/GridGeometry.h"
#include "core/shell/ConstraintMask.h"
#include "core/shell/UserError.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorda {

// Method codes (the indexes of the method options; codes 1 and 4 are reserved and compute nothing).
enum GridMethod : int { CountHits = -1, NearestNeighbour = 0, DistanceMap = 2, InverseDistance = 3 };

// How the cell methods look for the points they use; both give the same file byte for byte.
enum class PointSearch { Index, BruteForce };

// Points already read as numbers (X, Y and value of point k at k); values may be empty for the count
// of hits.
struct GridPoints {
    std::span<const double> x, y, values;
};

struct GriddingRequest {
    // Point k is (x[k], y[k]) with the value values[k]; the lists are read as leading numbers with
    // BlankRule::Anywhere (blanks, tabs and line feeds count nowhere; no number reads 0). values may
    // be empty for the count of hits.
    std::span<const std::string> x, y, values;
    // When given, the points as numbers in place of the three text lists.
    const GridPoints* numbers = nullptr;
    GridGeometry layout;
    // The no-data text, written as given; it must read as a number. A zero no-data value ("0") writes
    // the header without its sixth line (unless a constraint is given) and excluded cells as 0.
    std::string nodata = "-9999";
    int method = NearestNeighbour;
    std::string outPath;
    bool scale = false;       // rescale the computed cells linearly to 0..255
    bool writeEmpty = true;   // write the grid also without points
    double exponent = 0;      // power of the distance in inverse distance weighting
    double maxDist = -1;      // inverse distance weighting uses points at most this far; -1 and 0: all
    // Cells where it is not 1 are excluded (NODATA for the cell methods); nullptr: every cell is used.
    // It must be layout.ncols x layout.nrows.
    const ConstraintMask* constraint = nullptr;
    int decimals = 2;         // cells are written rounded to this many decimals, halves to even
    // Receives the share done, 0 to 100, at most every 50 ms or so and at the end; the caller may yield
    // to the event loop there. Returning false stops the run: nothing is written.
    std::function<bool(double percent)> progress;
    PointSearch search = PointSearch::Index;
    unsigned threads = 0;     // 0: all cores
};

struct GriddingResult {
    bool written = false;     // false only without points and writeEmpty false
    double maxDist = -1;      // the distance limit used: 0 comes back as -1
};

// The run was stopped through the progress callback; nothing was written.
class GriddingStopped : public UserError {
public:
    GriddingStopped();
};

// Throws UserError with the message for a layout or a no-data text the routine refuses.
void checkGridLayout(const GridGeometry& layout, std::string_view nodata);

// Checks the layout, the no-data text and the constraint (their message in a UserError) and runs.
// A grid that cannot be written throws FileWriteError and leaves an existing file as it was.
GriddingResult InterpolateToGrid(const GriddingRequest& request);

// Bytes a run holds for a grid of that layout (its cells, and its constraint when constrained), so that
// a window can refuse a grid larger than the memory left before anything is read.
double griddingMemoryBytes(const GridGeometry& layout, bool constrained);
// "There is not enough memory for a grid of <ncols> x <nrows> cells!"
std::string gridMemoryMessage(const GridGeometry& layout);

// The messages of refused requests.
inline constexpr char kGridColumnsMessage[] = "The number of columns must be a whole number from 1 to 32767!";
inline constexpr char kGridRowsMessage[] = "The number of rows must be a whole number from 1 to 32767!";
inline constexpr char kGridCellSizeMessage[] = "The cell size must be a number greater than 0!";
inline constexpr char kGridCornerMessage[] = "The lower left corner must be a finite number!";
inline constexpr char kGridNoDataMessage[] = "The No Data Value must be a number!";
inline constexpr char kGridConstraintSizeMessage[] = "The constraint grid does not have the map's columns and rows!";
inline constexpr char kGridListsMessage[] = "The point lists do not have the same length!";

}  // namespace vorda
