#pragma once
// Slope and aspect grids from an elevation grid (DEM).
//
// Every interior cell gets the gradient of its neighbourhood by one of two methods: Rook's over the four
// direct neighbours, or Queen's over all eight with Horn's 1-2-1 weights. The slope is written in one of
// four formats, the aspect as the compass bearing (degrees clockwise from north) in which the ground
// falls most steeply. Border cells, cells with a no-data neighbour the method needs and (for the aspect)
// flat cells get the no-data value. Elevations are held as 32-bit floats, everything after in 64 bits;
// the conversions use pi as 3.14159265358979, as the grids this tool has always written do.
//
// A run has two halves so that a window can take the method only once the DEM is read:
//     SlopeAspectDem dem = readSlopeAspectDem(paths, progress);
//     writeSlopeAspect(dem, paths, options, progress);
#include "core/shell/AsciiGrid.h"
#include "core/shell/Grid.h"
#include "core/shell/UserError.h"

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace vorda {

// A run that cannot go on; what() names the problem.
class SlopeAspectError : public UserError {
public:
    using UserError::UserError;
};

// Numbered as the window's option buttons.
enum class GradientMethod { Rook = 0, Queen = 3 };
enum class SlopeFormat { TanGradient = 0, PercentGradient = 1, Degrees = 2, Radians = 3 };

// The slope angle s (radians) in a format: tan s, 100 x tan s, degrees, radians.
double ConvertSlope(double s, SlopeFormat format);

// The gradient of one cell; NaN marks a no-data result.
struct SlopeAspectCell {
    double slope;   // radians, 0 to below pi/2
    double aspect;  // degrees, 0 to below 360
};

// The cell (c, r) (from 1) of dem. A cell counts as no-data when it equals nodata, the DEM's no-data
// value rounded to 32 bits (pass NaN when there is none).
SlopeAspectCell slopeAspectAt(const Grid<float>& dem, float nodata, double cellsize, GradientMethod method, int c,
                              int r);

struct SlopeAspectPaths {
    std::string dem;
    std::string slope;
    std::string aspect;
};

// The DEM as read: its header values as written and its cells.
struct SlopeAspectDem {
    GridHeader header;      // the DEM's; written with its values, the no-data value "-9999" when it has none
    double nodata = -9999;  // the DEM's no-data value
    Grid<float> cells;
};

// Progress of a run in percent (0 to 100), reported once a row; the caller may yield there.
using SlopeAspectProgress = std::function<void(double percent)>;

// Checks the three paths (none empty, the two outputs different files), then reads the DEM: progress
// 50 x (k + 1) / nrows after row k (from 0). Throws SlopeAspectError (or FileReadError) for an empty
// path, outputs naming one file, a DEM that cannot be read, ncols or nrows below 1, a cellsize not above
// 0, fewer values than ncols x nrows, or a grid larger than availableBytes allows.
SlopeAspectDem readSlopeAspectDem(const SlopeAspectPaths& paths, const SlopeAspectProgress& progress = {},
                                  std::uint64_t availableBytes = std::numeric_limits<std::uint64_t>::max());

struct SlopeAspectOptions {
    GradientMethod method = GradientMethod::Rook;
    SlopeFormat format = SlopeFormat::TanGradient;
    int decimals = 2;      // values are rounded to this many decimals, halves to even
    unsigned threads = 0;  // rows are computed and formatted on this many threads; 0 = all cores
};

// Writes the aspect and the slope grid: the DEM's header texts under the keywords "ncols " ...
// "NODATA_value ", then one line a row, progress 50 + 50 x r / nrows after row r. The bytes do not
// depend on the thread count. Each file appears whole or not at all (FileWriteError).
void writeSlopeAspect(const SlopeAspectDem& dem, const SlopeAspectPaths& paths, const SlopeAspectOptions& options,
                      const SlopeAspectProgress& progress = {});

}  // namespace vorda
