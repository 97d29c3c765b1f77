/*
 * Moves and resizes a zoom window held as fractions of the whole map: x1, y1 is its corner, ZW, ZH
 * its size, and 1 a full side. Positions in the drawn view become fractions through division by
 * the view's width and height. zoomPicture holds the limits on size and position;
 * centerZoomWindow, and zoomToBox for tiny boxes, call it with factor 1 just to apply them. The
 * grid's columns and rows set the smallest zoom, the smallest pan step and the snapping positions.
 */
#include "core/viewer/ZoomWindow.h"

#include <algorithm>
#include <cmath>

namespace vorda {

namespace {

bool usable(const ZoomWindow& z) {
    return std::isfinite(z.x1) && std::isfinite(z.y1) && std::isfinite(z.ZW) && std::isfinite(z.ZH) && z.ZW > 0 &&
           z.ZH > 0;
}

// NaN fails the comparisons and infinity fails the product test, so callers can divide by either
// count.
bool validGrid(double ncols, double nrows) { return ncols >= 1 && nrows >= 1 && std::isfinite(ncols * nrows); }

double sign(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

// The map's proportions, the box's smaller side deciding.
void keepProportions(double& dx, double& dy, double ncols, double nrows) {
    // Only ever shrinks one side and keeps its sign, the drag direction. For a 200 x 100 grid, dx
    // 50 and dy -40 compare as 50 < 80, so dy becomes -25.
    const double a = ncols / nrows;
    if (std::fabs(dx) < a * std::fabs(dy))
        dy = sign(dy) * std::fabs(dx * nrows / ncols);
    else
        dx = sign(dx) * std::fabs(dy * ncols / nrows);
}

}  // namespace

double minimumZoomWidth(double ncols) { return ncols >= 1 ? 1.0 / ncols : 1.0; }
double minimumZoomHeight(double nrows) { return nrows >= 1 ? 1.0 / nrows : 1.0; }

// f scales the window, so values below 1 zoom in, and the centre stays put unless an edge
// interferes: x1 0.3 and ZW 0.4 with f 0.5 become 0.4 and 0.2, still centred on 0.5.
void zoomPicture(ZoomWindow& z, double f, double ncols, double nrows) {
    if (!usable(z) || !validGrid(ncols, nrows)) {
        z = ZoomWindow{};
        return;
    }
    if (!(f > 0) || !std::isfinite(f)) f = 1;
    // At least one cell across in one direction: the factor is raised, so both sides keep their ratio.
    const double floorFactor = std::min(minimumZoomWidth(ncols) / z.ZW, minimumZoomHeight(nrows) / z.ZH);
    if (f < floorFactor) f = floorFactor;
    bool wholeWidth = false;
    if (f * z.ZW > 1) {
        f = 1 / z.ZW;
        wholeWidth = true;
    }
    z.x1 += z.ZW * (1 - f) / 2;
    if (z.x1 < 0) z.x1 = 0;
    z.y1 += z.ZH * (1 - f) / 2;
    if (z.y1 < 0) z.y1 = 0;
    // 1 / ZW * ZW need not give 1 exactly; the whole width is meant.
    z.ZW = wholeWidth ? 1.0 : f * z.ZW;
    z.ZH = f * z.ZH;
    // The far edges can be tested only after the new size is set.
    if (z.x1 + z.ZW > 1) z.x1 = 1 - z.ZW;
    if (z.y1 + z.ZH > 1) z.y1 = 1 - z.ZH;
}

void panZoomWindow(ZoomWindow& z, PanDirection direction, double ncols, double nrows) {
    if (!usable(z) || !validGrid(ncols, nrows)) return;
    const bool horizontal = direction == PanDirection::Left || direction == PanDirection::Right;
    const double visible = horizontal ? z.ZW : z.ZH;
    const double cell = horizontal ? 1 / ncols : 1 / nrows;
    double s = 0.1;
    // Ends within a few dozen steps, since the window has a size; the bound only guards odd values.
    for (int i = 0; i < 2000 && s * visible < cell; ++i) s *= 1.5;
    const double shift = s * visible;
    switch (direction) {
    case PanDirection::Left:
        z.x1 -= shift;
        if (z.x1 < 0) z.x1 = 0;
        break;
    case PanDirection::Right:
        z.x1 += shift;
        if (z.x1 + z.ZW > 1) z.x1 = 1 - z.ZW;
        break;
    case PanDirection::Up:
        z.y1 -= shift;
        if (z.y1 < 0) z.y1 = 0;
        break;
    case PanDirection::Down:
        z.y1 += shift;
        if (z.y1 + z.ZH > 1) z.y1 = 1 - z.ZH;
        break;
    }
}

void centerZoomWindow(ZoomWindow& z, double x, double y, double width, double height, double ncols,
                      double nrows) {
    if (width > 0 && height > 0 && std::isfinite(x) && std::isfinite(y)) {
        // Makes the given point the new centre: x1 0.2, ZW 0.5 and x 300 of 400 give 0.2 + 0.375 -
        // 0.25 = 0.325. The call below then pushes the window back inside the map.
        z.x1 = z.x1 + z.ZW * x / width - z.ZW / 2;
        z.y1 = z.y1 + z.ZH * y / height - z.ZH / 2;
    }
    zoomPicture(z, 1, ncols, nrows);
}

bool zoomToBox(ZoomWindow& z, double xa, double ya, double xb, double yb, double width, double height,
               double ncols, double nrows) {
    if (!usable(z) || !validGrid(ncols, nrows) || !(width > 0) || !(height > 0)) return false;
    if (xa > xb) std::swap(xa, xb);
    if (ya > yb) std::swap(ya, yb);
    const double zw = z.ZW * (xb - xa) / width;
    const double zh = z.ZH * (yb - ya) / height;
    // The last test that can fail; z is still unchanged here, so a false result leaves the window
    // as it was.
    if (!(zw > 0) || !(zh > 0) || !std::isfinite(zw) || !std::isfinite(zh) || !std::isfinite(xa) ||
        !std::isfinite(ya))
        return false;
    // The corner has to move before ZW and ZH are replaced, as it is scaled by the old size.
    z.x1 += z.ZW * xa / width;
    z.y1 += z.ZH * ya / height;
    z.ZW = zw;
    z.ZH = zh;
    // Enlarges the box only if it is under one cell in both directions; otherwise its size stays
    // as drawn.
    if (zw < minimumZoomWidth(ncols) && zh < minimumZoomHeight(nrows)) zoomPicture(z, 1, ncols, nrows);
    return true;
}

void snapToCells(ZoomWindow& z, double ncols, double nrows) {
    if (!validGrid(ncols, nrows)) return;
    // Moves the corner only, not the size: with 200 columns, 0.123 is 24.6 cells and becomes 25 /
    // 200 = 0.125.
    z.x1 = std::nearbyint(ncols * z.x1) / ncols;  // default rounding mode: halves to even
    z.y1 = std::nearbyint(nrows * z.y1) / nrows;
}

BoxExtent zoomBoxExtent(double anchorX, double anchorY, double x, double y, double width, double height,
                        double ncols, double nrows) {
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    double dx = x - anchorX;
    double dy = y - anchorY;
    // A zero side has no sign and would shrink the other side to zero in keepProportions.
    if (dx == 0) dx = 1;
    if (dy == 0) dy = 1;
    if (!validGrid(ncols, nrows)) return {dx, dy};
    keepProportions(dx, dy, ncols, nrows);
    if (anchorX + dx > width) dx = width - anchorX;
    if (anchorY + dy > height) dy = height - anchorY;
    // Cutting at the right or bottom edge upsets the proportions. Restoring them only shrinks a
    // side, so the box stays within the edges.
    keepProportions(dx, dy, ncols, nrows);
    return {dx, dy};
}

}  // namespace vorda
