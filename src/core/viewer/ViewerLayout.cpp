/*
 * Computes the viewer's window size and the places of its map boxes and scale bars. The window
 * size is the leading value: boxSizeFor derives the box from it, and fitWindowToMap goes the other
 * way after matching the box to the map's proportions. layoutViewer applies the limits, refits,
 * and takes every position from the final size.
 */
#include "core/viewer/ViewerLayout.h"

#include <algorithm>
#include <cmath>

namespace vorda {

int viewerColumns(int numPictures) { return numPictures <= 1 ? 1 : 2; }
int viewerRows(int numPictures) { return numPictures <= 2 ? 1 : 2; }

TwipsSize boxSizeFor(TwipsSize window, int numPictures) {
    const int nx = viewerColumns(numPictures);
    const int ny = viewerRows(numPictures);
    return {(window.width - kWindowWidthAllowance - (nx - 1) * kColumnGap) / nx,
            (window.height - kWindowHeightAllowance - (ny - 1) * kRowGap) / ny};
}

namespace {
TwipsSize capped(TwipsSize window) {
    return {std::min(window.width, kViewerMaxSide), std::min(window.height, kViewerMaxSide)};
}
}  // namespace

TwipsSize fitWindowToMap(TwipsSize window, int numPictures, double ncols, double nrows) {
    // Without a usable grid size there is no ratio, and the window comes back unchanged.
    if (!(ncols > 0) || !(nrows > 0)) return window;
    const int nx = viewerColumns(numPictures);
    const int ny = viewerRows(numPictures);
    TwipsSize box = boxSizeFor(window, numPictures);
    const double a = ncols / nrows;
    // The box only grows, so no side gets shorter before the cap. For a map twice as wide as high,
    // 3000 x 2000 becomes 4000 x 2000, and 5000 x 2000 becomes 5000 x 2500.
    if (box.height * a > box.width)
        box.width = box.height * a;
    else
        box.height = box.width / a;
    return capped({nx * box.width + (nx - 1) * kColumnGap + kWindowWidthAllowance,
                   ny * box.height + (ny - 1) * kRowGap + kWindowHeightAllowance});
}

TwipsBox mapBoxPosition(int slot, TwipsSize box) {
    const bool right = slot == 2 || slot == 4;
    const bool lower = slot >= 3;
    return {right ? box.width + kBoxLeft + kRowGap : kBoxLeft, lower ? box.height + 2 * kBoxTop : kBoxTop,
            box.width, box.height};
}

TwipsBox scaleBarPosition(int slot, TwipsSize box) {
    const bool right = slot == 2 || slot == 4;
    const bool lower = slot >= 3;
    // The right-hand bar starts one gap beyond the right edge of the second box.
    return {right ? 2 * box.width + kBoxLeft + 2 * kRowGap : kBarLeft, lower ? box.height + 2 * kBoxTop : kBoxTop,
            kScaleBarWidth, box.height};
}

ViewerLayout layoutViewer(TwipsSize window, TwipsSize currentBox, int numPictures, double ncols, double nrows) {
    ViewerLayout out;
    TwipsSize w = capped(window);
    if (w.height < kViewerMinSide) {
        w.height = kViewerMinSide;
        w = fitWindowToMap(w, numPictures, ncols, nrows);
    }
    // Tested after the height, because that refit may have changed the width.
    if (w.width < kViewerMinSide) {
        w.width = kViewerMinSide;
        w = fitWindowToMap(w, numPictures, ncols, nrows);
    }
    // currentBox is the size before this layout. With one picture, a box 4000 wide and a window
    // 10000 wide, the window drops to 6000 less the gap.
    if (numPictures == 1 && 2 * currentBox.width < w.width)
        w.width = w.width - currentBox.width - kColumnGap;
    else if (numPictures == 2 && 2 * currentBox.height < w.height)
        w.height = w.height - currentBox.height - kRowGap;
    // Taking away a box changes the proportions, so the window is fitted again.
    w = fitWindowToMap(w, numPictures, ncols, nrows);

    out.window = w;
    out.box = boxSizeFor(w, numPictures);
    // Slot 1 is placed even when the count is 0. Slots count from 1, so element 0 is not set here.
    const int shown = std::max(numPictures, 1);
    for (int n = 1; n <= shown; ++n) {
        out.boxes[static_cast<std::size_t>(n)] = mapBoxPosition(n, out.box);
        out.bars[static_cast<std::size_t>(n)] = scaleBarPosition(n, out.box);
    }
    return out;
}

}  // namespace vorda
