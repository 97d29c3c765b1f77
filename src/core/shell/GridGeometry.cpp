/*
 * Turns header sizes into cell counts and converts between map coordinates and cells. Map y grows
 * northwards while rows count southwards from 1, so row conversions subtract from nrows.
 */
#include "core/shell/GridGeometry.h"

#include "core/shell/Grid.h"
#include "core/shell/NumberText.h"

#include <cmath>

namespace vorda {

std::optional<int> roundedGridDimension(double v) {
    // The negated test rejects NaN as well, and bounds v before rounding; 32767.4 passes and
    // becomes 32767.
    if (!(std::fabs(v) <= kMaxGridDimension + 1)) return std::nullopt;
    const long long r = roundToInteger(v);
    if (r < 1 || r > kMaxGridDimension) return std::nullopt;
    return static_cast<int>(r);
}

std::optional<int> wholeGridDimension(double v) {
    if (!(v >= 1 && v <= kMaxGridDimension && v == std::floor(v))) return std::nullopt;
    return static_cast<int>(v);
}

std::optional<GridCell> GridGeometry::cellAt(double x, double y) const {
    if (!(cellsize > 0)) return std::nullopt;
    const double column = std::floor((x - xllcorner) / cellsize) + 1;
    // With nrows 10, yllcorner 0 and cellsize 5, y = 12 lies 2 whole cells up, giving row 8. Both
    // results stay double until the range check, as casting an out-of-range value to int is
    // undefined.
    const double row = nrows - std::floor((y - yllcorner) / cellsize);
    if (!(column >= 1 && column <= ncols && row >= 1 && row <= nrows)) return std::nullopt;  // NaN too
    return GridCell{static_cast<int>(column), static_cast<int>(row)};
}

MapPoint GridGeometry::cellNorthWest(GridCell cell) const {
    return {xllcorner + cellsize * (cell.column - 1), yllcorner + cellsize * (nrows - (cell.row - 1))};
}

GridExtent GridGeometry::extent() const {
    return {xllcorner, yllcorner, xllcorner + cellsize * ncols, yllcorner + cellsize * nrows};
}

}  // namespace vorda
