#pragma once
// The extent the vector analysis preview shows (its global bounds), the preview box's shape, and the
// colours of a raster background drawn under the overlays.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "core/shell/AsciiGrid.h"
#include "core/shell/GridGeometry.h"
#include "core/shell/PaletteFile.h"
#include "core/vector/ShapefileExtent.h"

namespace vorda {

struct GlobBounds {
    double Xmin = 0, Ymin = 0, Xmax = 0, Ymax = 0;
    double width() const { return Xmax - Xmin; }
    double height() const { return Ymax - Ymin; }
    // The area the analyses take as their window: height x width.
    double area() const { return (Ymax - Ymin) * (Xmax - Xmin); }
    friend bool operator==(const GlobBounds&, const GlobBounds&) = default;
};

// The bounds of the overlays' extents in list order (no value: the overlay has none), each taken as
// the box its two corners span, whichever way round they come. The first extent met while the
// running east edge is still 0 sets all four edges, each later one widens them;
// a box without width or height is widened by 1 m on each side, then 5 % of the width and height are
// added on every side. nullopt when no extent leaves the east edge other than 0 (the bounds then
// stay as they were).
std::optional<GlobBounds> SetGlobBounds(std::span<const std::optional<ShapeExtent>> extents);

// The exact extent of a raster.
GlobBounds rasterBounds(const GridGeometry& grid);

// The preview box for bounds, in twips: the longer side fullSide, the other in proportion.
struct PreviewBox {
    double width = 0, height = 0;
};
inline constexpr double PreviewSideTwips = 7575;
PreviewBox previewBox(const GlobBounds& bounds, double fullSide = PreviewSideTwips);

// How a raster background's values become palette entries.
struct RasterBackgroundScale {
    bool scaled = false;  // stretch min..max onto 0..255; a map of one value over min..min + 1
    double min = 0;
    double max = 1;
};

// The colour of one cell: constraintColor for the no-data value and, unscaled, for values outside 0 to
// 255; otherwise the palette entry at the value (stretched when scaled) rounded half to even.
PackedColor rasterBackgroundColor(double value, std::optional<double> nodata, const RasterBackgroundScale& scale,
                                   const Palette& palette, PackedColor constraintColor);

// A row of cells in those colours, one pixel per cell (at most out.size()).
void rasterBackgroundRow(std::span<const double> values, std::optional<double> nodata,
                         const RasterBackgroundScale& scale, const Palette& palette, PackedColor constraintColor,
                         std::span<Pixel> out);

// Draws the grid's rows still to read, row by row from the north, in those colours into image: a row of
// the grid's ncols pixels, rows stride pixels apart. afterRow(r) runs after row r (from 1). Throws
// FileReadError as the reader's readRow does; the rows drawn before stay.
void drawRasterBackground(AsciiGridReader& grid, const RasterBackgroundScale& scale, const Palette& palette,
                          PackedColor constraintColor, Pixel* image, std::ptrdiff_t stride,
                          const std::function<void(int row)>& afterRow = {});

}  // namespace vorda
