#pragma once
// What the viewing utility of a time-step run computes while the user looks at the steps: the playback
// clock, the map position and cell under the pointer, the zoom rectangle with the zoom window's
// proportions and the part of the step bitmap it covers, and the shown step's cell values.
//
// Pointer positions are twips from the step image's top-left corner; the image (W x H twips) shows the
// whole grid stretched.
#include "core/shell/GridGeometry.h"
#include <optional>
#include <string>
#include <utility>

#include "core/shell/ConstraintMask.h"
#include "core/shell/Grid.h"

namespace vorda {

// The playback clock's interval for a typed rate: 1000 / fps milliseconds, halves to even. None when the
// rate is not above 0 or the interval falls outside 1 to 65535 ms, which no clock can keep.
std::optional<int> playbackInterval(double fps);

// The map position under the pointer: the left edge is xllcorner, the top edge yllcorner + nrows x
// cellsize; a continuous position, not a cell centre.
double pointerToMapX(const GridGeometry& g, double x, double W);
double pointerToMapY(const GridGeometry& g, double y, double H);

// The cell under the pointer (column and row from 1, row 1 the northern); none off the grid.
std::optional<std::pair<int, int>> cellUnderPointer(const GridGeometry& g, double x, double y, double W, double H);

// The signed size of the zoom rectangle dragged from the press point (px, py) to the pointer (x, y): the
// far corner stops at the image's right and bottom edges, then the rectangle takes the zoom window's
// proportions (zw x zh) as the largest such rectangle inside the box spanned by press and pointer. A drag
// level with the press point (dy 0) stays a flat line.
struct ZoomDrag {
    double dx = 0;
    double dy = 0;
};
ZoomDrag zoomDrag(double px, double py, double x, double y, double W, double H, double zw, double zh);

// The part of a bw x bh pixel bitmap under a rectangle of signed size sw x sh from the press point, in
// whole pixels (halves to even); a rectangle dragged left or up covers what the mirrored drag covers.
struct ZoomSource {
    long long left = 0;
    long long top = 0;
    long long width = 0;
    long long height = 0;
};
ZoomSource zoomSource(int bw, int bh, double W, double H, double px, double py, double sw, double sh);

// The cells of a step grid into cells (sized by the caller to the run's grid); a cell the mask excludes
// reads 0. Throws FileReadError when the grid cannot be read whole or is not of that size; cells may then
// be partly filled.
void readStepGrid(const std::string& path, const ConstraintMask& mask, Grid<double>& cells);

}  // namespace vorda
