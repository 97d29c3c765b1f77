#pragma once
// Where the generator windows paint a grid and what the pointer reads. A map picture has a scale of
// ncols units across and nrows units down with its origin at the upper-left corner; cell (c, r) is painted
// as one dot centred on the point (c - 1, r - 1). Grids larger than the picture are painted on a lattice
// of about one cell per pixel.
#include <optional>
#include <string>

namespace vorda {

struct PreviewGeometry {
    int widthTwips = 0;  // the map picture fitted to the grid's proportions
    int heightTwips = 0;
    int widthPixels = 0;  // its drawable size in whole pixels
    int heightPixels = 0;
    int dotSize = 1;     // a dot is dotSize + 1 pixels wide
    int columnStep = 1;  // painted: (c - 1) mod columnStep = 0 and (r - 1) mod rowStep = 0
    int rowStep = 1;

    bool onLattice(int c, int r) const { return (c - 1) % columnStep == 0 && (r - 1) % rowStep == 0; }
};

// The map picture's designed box, in twips.
inline constexpr int kMapLeftTwips = 3000;
inline constexpr int kMapTopTwips = 240;
inline constexpr int kMapWidthTwips = 9255;
inline constexpr int kMapHeightTwips = 8535;

// Fits the designed box to the grid's proportions (keeping the side that limits it) and derives the dot
// size and the lattice steps from the fitted size in pixels (twipsPerPixel twips each).
PreviewGeometry fitPreview(int ncols, int nrows, int twipsPerPixel, int designWidthTwips = kMapWidthTwips,
                           int designHeightTwips = kMapHeightTwips);

// A picture of a grid's proportions within a square of side units: the longer side of the grid takes
// the square's side, the other side x the shorter / the longer dimension (a square grid fills it).
struct BoxSize {
    double width = 0;
    double height = 0;
};
BoxSize fitInSquare(double side, int ncols, int nrows);

// The column (or row) whose dot lies nearest the pointer at x view units: x + 1 rounded, halves to the even
// neighbour (0.4 -> 1, 0.5 -> 2, 1.5 -> 2, 2.5 -> 4). May lie outside the grid.
int readoutCell(double x);

// The map coordinates under the pointer at (x, y) view units, rounded to decimals: the top-left corner of
// the picture reads (xllcorner, yllcorner + nrows x cellsize).
struct ReadoutPlace {
    std::string x;
    std::string y;
};
ReadoutPlace readoutCoordinates(double x, double y, int nrows, double cellsize, double xllcorner, double yllcorner,
                                int decimals);

}  // namespace vorda
