#pragma once
// Colouring the cells of a map into its image of one pixel per cell, and the palette scale bar beside
// it. Pixels are 32-bit 0xFFRRGGBB, the layout of a 32-bit RGB image, written straight into the image's
// scanlines.
#include "core/shell/PaletteFile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vorda {

inline constexpr Pixel kWhitePixel = 0xFFFFFFFFu;

// How a map's values become palette entries.
struct MapColouring {
    double Min = 0;  // display range: the map's own range when stretched, else 0 to 255
    double Max = 255;
    bool stretched = false;
    std::optional<double> nodata;  // none when the grid has no sixth header line
};

// The display range for a map whose value range is [min, max]: stretched to the palette, or the values
// taken as palette indices.
MapColouring mapColouring(bool stretch, double min, double max, std::optional<double> nodata);

// A palette and the constraint colour as pixels.
struct PixelPalette {
    std::array<Pixel, 256> entries{};
    Pixel constraint = 0xFF000000u;
};
PixelPalette pixelPalette(const Palette& palette, PackedColor constraintColor);

// What a value is painted with.
struct CellPaint {
    enum class Kind { Entry, Constraint, Untouched } kind = Kind::Untouched;
    int entry = 0;  // palette index for Kind::Entry
    friend bool operator==(const CellPaint&, const CellPaint&) = default;
};

// A value read from the grid file: no-data, and values outside 0 to 255 of an unstretched map, take the
// constraint colour; otherwise the value (stretched: its place in the display range times 255) rounded
// half to even picks the entry. An entry outside 0 to 255 leaves the pixel untouched.
CellPaint paintForReadValue(double v, const MapColouring& colouring);
// A value recoloured with a new palette: its place in the display range times 255; no-data and places
// outside 0 to 255 take the constraint colour.
CellPaint paintForRecolour(double v, const MapColouring& colouring);

// One row of cells into one row of pixels, by the rules above (values.size() pixels are written at most).
void drawReadRow(std::span<const double> values, Pixel* pixels, const MapColouring& colouring,
                 const PixelPalette& palette);
void drawRecolourRow(std::span<const double> values, Pixel* pixels, const MapColouring& colouring,
                     const PixelPalette& palette);

// The scale bar of a palette on a bar of widthPx x heightPx pixels: for entries 0 to 255 in turn a
// horizontal line across the bar at 256 - k of 256 units down, with a pen Int(penHeight / 255) + 1 pixels
// thick, each line painting over the earlier ones. penHeight is the height the pen is taken from: the map
// viewer gives its bar's outer height in twips, the time-step viewers their strip's height in pixels.
// As painted, rows no line reaches keep their pixels, and on a bar shorter than its pen needs the later
// lines cover entry 0. With ScaleBarEnds::Shown both ends always show: no line after entry 0's paints the
// bottom row, and entry 255 reaches the top edge. stride is the number of pixels from one row to the next.
enum class ScaleBarEnds { AsPainted, Shown };
int scaleBarPenWidth(double penHeight);
void drawScaleBar(const PixelPalette& palette, Pixel* image, int widthPx, int heightPx, std::ptrdiff_t stride,
                  double penHeight, ScaleBarEnds ends = ScaleBarEnds::AsPainted);

// The palette strip of the options and model windows, widthPx x heightPx pixels: the width divided into
// 256 equal units, entry k drawn as a column over the full height from pixel k x widthPx / 256 (whole
// pixels), scaleBarPenWidth(widthPx) pixels wide, each column painting over the earlier ones.
void drawPaletteStrip(const PixelPalette& palette, Pixel* image, int widthPx, int heightPx, std::ptrdiff_t stride);

// The status panel's text while a map is drawn: the percentage, rounded to one decimal, and "%".
std::string progressText(double percent);

}  // namespace vorda
