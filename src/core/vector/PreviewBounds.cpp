/*
 * Works out what the vector preview shows and how a raster looks beneath it. The overlays'
 * optional extents are merged into one padded box, or a raster gives its exact box, and the
 * proportions of such a box shape the preview box. Raster drawing goes from the reader through a
 * single row buffer to a colour rule applied cell by cell, which picks a palette entry or the
 * constraint colour.
 */
#include "core/vector/PreviewBounds.h"

#include <algorithm>
#include <vector>

#include "core/shell/ByteStretch.h"
#include "core/viewer/MapRenderer.h"

namespace vorda {

std::optional<GlobBounds> SetGlobBounds(std::span<const std::optional<ShapeExtent>> extents) {
    GlobBounds b;
    for (const auto& extent : extents) {
        if (!extent) continue;
        // The corners pass the projection one by one, so they cross when they fall on either side of
        // the equator or of a zone boundary; the box is the one they span.
        const ShapeExtent e{std::min(extent->xMin, extent->xMax), std::min(extent->yMin, extent->yMax),
                            std::max(extent->xMin, extent->xMax), std::max(extent->yMin, extent->yMax)};
        if (b.Xmax == 0) {
            b = {e.xMin, e.yMin, e.xMax, e.yMax};
            continue;
        }
        if (e.xMin < b.Xmin) b.Xmin = e.xMin;
        if (e.yMin < b.Ymin) b.Ymin = e.yMin;
        if (e.xMax > b.Xmax) b.Xmax = e.xMax;
        if (e.yMax > b.Ymax) b.Ymax = e.yMax;
    }
    if (b.Xmax == 0) return std::nullopt;
    // A single point at x = 500 becomes 499 to 501 here, and the margin below makes that 498.9 to
    // 501.1. Without the same step for the height, previewBox would divide by zero.
    if (b.Xmax == b.Xmin) {
        b.Xmin -= 1;
        b.Xmax += 1;
    }
    if (b.Ymax == b.Ymin) {
        b.Ymin -= 1;
        b.Ymax += 1;
    }
    const double w = b.width();
    const double h = b.height();
    return GlobBounds{b.Xmin - 0.05 * w, b.Ymin - 0.05 * h, b.Xmax + 0.05 * w, b.Ymax + 0.05 * h};
}

GlobBounds rasterBounds(const GridGeometry& grid) {
    const GridExtent e = grid.extent();
    return {e.left, e.bottom, e.right, e.top};
}

// Bounds 2000 wide and 1000 high have a ratio of 2, so the default box is 7575 by 3787.5; below a
// ratio of 1 the height takes the full side instead.
PreviewBox previewBox(const GlobBounds& bounds, double fullSide) {
    const double ratio = bounds.width() / bounds.height();
    if (ratio < 1) return {fullSide * ratio, fullSide};
    return {fullSide, fullSide * bounds.height() / bounds.width()};
}

PackedColor rasterBackgroundColor(double value, std::optional<double> nodata, const RasterBackgroundScale& scale,
                                  const Palette& palette, PackedColor constraintColor) {
    // Tested first, so a no-data value that lies inside the palette's or the scale's range still
    // gets the constraint colour.
    if (nodata && value == *nodata) return constraintColor;
    // Unscaled values outside the palette have no colour of their own.
    if (!scale.scaled && !(value >= 0 && value <= 255)) return constraintColor;
    const int k = scale.scaled ? ByteStretch(scale.min, scale.max, ByteStretch::Order::ScaleThenDivide, ByteStretch::Flat::UnitSpan).entry(value) : byteEntry(value);
    if (k == kNoEntry) return constraintColor;
    return palette[static_cast<std::size_t>(k)];
}

void rasterBackgroundRow(std::span<const double> values, std::optional<double> nodata,
                         const RasterBackgroundScale& scale, const Palette& palette, PackedColor constraintColor,
                         std::span<Pixel> out) {
    renderRow(values, RowMask{}, 1,
              [&](double v) {
                  return pixelFromPacked(rasterBackgroundColor(v, nodata, scale, palette, constraintColor));
              },
              out);
}

void drawRasterBackground(AsciiGridReader& grid, const RasterBackgroundScale& scale, const Palette& palette,
                          PackedColor constraintColor, Pixel* image, std::ptrdiff_t stride,
                          const std::function<void(int)>& afterRow) {
    const auto ncols = static_cast<std::size_t>(grid.header().ncols);
    std::vector<double> row(ncols);
    while (grid.readRow(row)) {
        // readRow has already counted this row, so r - 1 is its place in the image, even when
        // earlier rows were read before the call.
        const int r = grid.rowsRead();
        rasterBackgroundRow(row, grid.header().nodata, scale, palette, constraintColor,
                            std::span<Pixel>(image + static_cast<std::ptrdiff_t>(r - 1) * stride, ncols));
        if (afterRow) afterRow(r);
    }
}

}  // namespace vorda
