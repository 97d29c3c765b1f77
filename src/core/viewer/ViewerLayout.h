#pragma once
// Where the map boxes and scale bars of a viewer window go, in twips. Up to four maps are laid out two
// by two; every box has the map's proportions and the window grows (never shrinks) until they fit.
// The window size here is the outer size, border and caption included.
#include <array>

namespace vorda {

struct TwipsSize {
    double width = 0;
    double height = 0;
    friend bool operator==(const TwipsSize&, const TwipsSize&) = default;
};

struct TwipsBox {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    friend bool operator==(const TwipsBox&, const TwipsBox&) = default;
};

inline constexpr double kNewViewerSide = 5550;     // a new viewer is this wide and high
inline constexpr double kViewerMinSide = 2000;     // the layout never starts from a smaller window
inline constexpr double kScaleBarWidth = 255;
inline constexpr double kBoxLeft = 375;            // slot 1's box; its bar lies at kBarLeft
inline constexpr double kBarLeft = 60;
inline constexpr double kBoxTop = 60;
inline constexpr double kColumnGap = 375;          // horizontal step from one box to the next column
inline constexpr double kRowGap = 60;
inline constexpr double kWindowWidthAllowance = 570;    // window width minus the box width (one column)
inline constexpr double kWindowHeightAllowance = 1275;  // window height minus the box height (one row)
// The system limits a window to about the screen's size; we cap both sides at 4096 pixels so that a
// grid of extreme proportions cannot ask for a window of millions of pixels.
inline constexpr double kViewerMaxSide = 4096 * 15;

// Columns and rows of boxes for n maps (an empty window lays out one box).
int viewerColumns(int numPictures);
int viewerRows(int numPictures);

// The box size a window of this size gives each map.
TwipsSize boxSizeFor(TwipsSize window, int numPictures);

// Grows the window in one direction until each box has the proportions ncols : nrows. A window without
// a grid (ncols or nrows not above 0) stays as it is. The result is capped at kViewerMaxSide.
TwipsSize fitWindowToMap(TwipsSize window, int numPictures, double ncols, double nrows);

struct ViewerLayout {
    TwipsSize window;
    TwipsSize box;                 // every map box
    std::array<TwipsBox, 5> boxes;  // by slot 1..4; entry 0 unused
    std::array<TwipsBox, 5> bars;
};

// Positions of box and scale bar of slot n for boxes of size box: slots 1 and 3 carry their bar on the
// left, slots 2 and 4 on the right.
TwipsBox mapBoxPosition(int slot, TwipsSize box);
TwipsBox scaleBarPosition(int slot, TwipsSize box);

// The whole layout of a window of size window: at least 2000 x 2000 twips; an emptied column (one map
// left in a window wide enough for two) or row (two maps left in a window high enough for two rows) is
// dropped, using currentBox, the size the boxes had until now; then the window is fitted to the map.
// ncols, nrows 0 means no grid yet. A box without a positive finite size means the layout could not be
// done; the caller then leaves the window as it is.
ViewerLayout layoutViewer(TwipsSize window, TwipsSize currentBox, int numPictures, double ncols, double nrows);

}  // namespace vorda
