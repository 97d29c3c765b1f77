#pragma once
// The zoom window of a map: which part of the whole map its box shows, as fractions of the map's width
// and height measured from its western and northern edges. The navigation steps of the viewer (zoom
// in and out, arrow-key pan, zoom box, centring) change it; the window then draws that part.
#include <optional>

namespace vorda {

struct ZoomWindow {
    double x1 = 0;  // left edge
    double y1 = 0;  // top edge
    double ZW = 1;  // visible share of the width
    double ZH = 1;  // visible share of the height
    friend bool operator==(const ZoomWindow&, const ZoomWindow&) = default;
};

// The factors of "Zoom In" and "Zoom Out".
inline constexpr double kZoomInFactor = 0.8;
inline constexpr double kZoomOutFactor = 1.25;

// One cell across and one cell down. Zooming stops once the window would show less than one cell in
// both directions, so no window ever reaches zero size (and the arrow-key step loop always ends).
double minimumZoomWidth(double ncols);
double minimumZoomHeight(double nrows);

// Scales the window about its centre by factor (below 1 enlarges the map) and keeps it inside the map:
// it never grows beyond the whole map width, and never below one cell in both directions (the factor
// is then limited, so width and height keep their ratio). A window without size becomes the whole map.
void zoomPicture(ZoomWindow& zoom, double factor, double ncols, double nrows);

enum class PanDirection { Left, Up, Right, Down };

// One arrow-key step: a tenth of the visible width (or height), enlarged by steps of 1.5 until it
// covers at least one cell; the window stays inside the map. A window without size does not move.
void panZoomWindow(ZoomWindow& zoom, PanDirection direction, double ncols, double nrows);

// Makes the picture point (x, y) the centre of the window (picture of outer size width x height),
// then brings the window back inside the map.
void centerZoomWindow(ZoomWindow& zoom, double x, double y, double width, double height, double ncols,
                      double nrows);

// Zooms to the box with corners (xa, ya) and (xb, yb) on a picture of outer size width x height (in
// any order of the corners). A box without width or height is refused (false, zoom unchanged); a box
// smaller than one cell in both directions grows about its centre until it holds one.
bool zoomToBox(ZoomWindow& zoom, double xa, double ya, double xb, double yb, double width, double height,
               double ncols, double nrows);

// Moves the left and top edges onto whole cells (halves to even), as every redraw does first.
void snapToCells(ZoomWindow& zoom, double ncols, double nrows);

// The extent (dx, dy) of a zoom box dragged from the anchor to the pointer (x, y) on a picture of outer
// size width x height: the map's proportions, its smaller side deciding, and never past the picture's
// right or bottom edge. Negative values draw the box left of or above the anchor.
struct BoxExtent {
    double dx = 0;
    double dy = 0;
};
BoxExtent zoomBoxExtent(double anchorX, double anchorY, double x, double y, double width, double height,
                        double ncols, double nrows);

}  // namespace vorda
