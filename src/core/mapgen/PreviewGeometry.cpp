/*
 * Works out the sizes for painting a grid and the cell and coordinates under the pointer. In
 * fitPreview each step feeds the next: twips, then pixels, then dot size and lattice steps.
 */
#include "core/mapgen/PreviewGeometry.h"

#include "core/shell/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorda {

PreviewGeometry fitPreview(int ncols, int nrows, int twipsPerPixel, int designWidthTwips, int designHeightTwips) {
    PreviewGeometry g;
    ncols = std::max(ncols, 1);
    nrows = std::max(nrows, 1);
    double width = designWidthTwips;
    double height = designHeightTwips;
    // The width limits here: 1000 x 500 cells in 9255 x 8535 twips give 2 x 8535 = 17070 >= 9255,
    // so the height becomes 0.5 x 9255 = 4627.5, stored as 4628.
    if (static_cast<double>(ncols) / nrows * height >= width)
        height = static_cast<double>(nrows) / ncols * width;
    else
        width = static_cast<double>(ncols) / nrows * height;
    g.widthTwips = static_cast<int>(std::lround(width));
    g.heightTwips = static_cast<int>(std::lround(height));
    g.widthPixels = std::max(1, g.widthTwips / twipsPerPixel);
    g.heightPixels = std::max(1, g.heightTwips / twipsPerPixel);
    g.dotSize = std::max(g.widthPixels / ncols + 1, g.heightPixels / nrows + 1);
    // 1000 columns on 617 pixels give 1 + 1 = 2, every second column.
    g.columnStep = ncols / g.widthPixels + 1;
    g.rowStep = nrows / g.heightPixels + 1;
    return g;
}

BoxSize fitInSquare(double side, int ncols, int nrows) {
    if (ncols < 1 || nrows < 1) return {side, side};
    if (ncols > nrows) return {side, side * nrows / ncols};
    return {side * ncols / nrows, side};
}

int readoutCell(double x) {
    // NaN would pass through the clamp and has no int value; the smallest int lies outside every
    // grid, so readoutValue returns none for it.
    if (!std::isfinite(x)) return std::numeric_limits<int>::min();
    const double bound = 1e9;  // far outside any grid, and within int
    return static_cast<int>(roundToInteger(std::clamp(x + 1, -bound, bound)));
}

ReadoutPlace readoutCoordinates(double x, double y, int nrows, double cellsize, double xllcorner, double yllcorner,
                                int decimals) {
    return {roundedText(cellsize * x + xllcorner, decimals), roundedText(cellsize * (nrows - y) + yllcorner, decimals)};
}

}  // namespace vorda
