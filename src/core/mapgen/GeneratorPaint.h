#pragma once
// The colours of the map generators' pictures, cell by cell, so that a window only paints what these
// give. The pictures show a lattice of the grid: of each painted row the columns 1, 1 + columnStep, ...;
// every function gives one pixel per lattice column of the row, west to east.
#include "core/mapgen/FactorAccumulation.h"
#include "core/shell/AsciiGrid.h"
#include "core/shell/ConstraintMask.h"
#include "core/shell/PackedColor.h"
#include "core/viewer/MapImage.h"
#include "core/viewer/MapRenderer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace vorda {

// A factor's cells as read: a cell the mask drops takes the constraint colour; a kept cell the entry of
// factorPaletteIndex (entry 0 for no-data and out-of-range values).
std::vector<Pixel> factorRowPixels(std::span<const double> values, std::span<const std::uint8_t> keep,
                                   const std::optional<double>& nodata, int columnStep, const PixelPalette& colours);

// A suitability map's values (0 to 255 as rescaled or read back): a dropped cell takes the constraint
// colour; a kept one the entry of its value rounded (halves to even). A value that is no number or lies
// outside 0 to 255 keeps its pixel.
std::vector<Pixel> compositeRowPixels(std::span<const float> values, std::span<const std::uint8_t> keep,
                                      int columnStep, const PixelPalette& colours);

// The range of a factor's weighted values over which its weighted view is spread.
struct WeightedRange {
    double min = 0;
    double max = 0;
    bool spread = false;  // max above min: one value throughout cannot be spread
};
WeightedRange weightedRangeOf(const FactorPass& pass);

// The palette entry of a weighted value t: 255 x (t - min) / (max - min), rounded (halves to even) and
// held within 0 to 255; the middle entry 128 when the range cannot be spread.
int weightedShade(double t, const WeightedRange& range);

// The legend's entry for a weight t on a scale from lo to hi (hi above lo): 255 x (t - lo) / (hi - lo)
// rounded (halves to even); nothing when that falls outside 0 to 255.
std::optional<int> legendShade(double t, double lo, double hi);

// The curve legend beside a non-linear factor: its weighting curve drawn over input values 0 to 255 on a
// scale from hi (top) down to lo, segment i (0 to 254) from (i, hi - w(i)) to (i + 1, hi - w(i + 1)) in
// the palette entry of w(i) by legendShade; a segment whose w(i) has no entry is left out.
struct LegendSegment {
    double x1, y1, x2, y2;
    Pixel colour;
    friend bool operator==(const LegendSegment&, const LegendSegment&) = default;
};
struct CurveLegend {
    double lo = 0;
    double hi = 255;
    std::vector<LegendSegment> segments;
};
// The weighted curve: w is the factor's 256-entry table, the scale its smallest to its largest weight
// (0 and 255 when not known), widened by 1 either way when the two are equal.
CurveLegend weightedCurveLegend(std::span<const double> table, std::optional<double> smallest,
                                std::optional<double> largest, const std::array<Pixel, 256>& entries);
// The values themselves: w(i) = i on a scale of 0 to 255, each segment in entry i.
CurveLegend valueCurveLegend(const std::array<Pixel, 256>& entries);

// The weighted view of a factor. weights holds one value per lattice column (NaN for a no-data or
// out-of-range cell, which takes entry 0); a dropped cell takes the constraint colour.
std::vector<Pixel> weightedRowPixels(std::span<const double> weights, std::span<const std::uint8_t> keep,
                                     int columnStep, const WeightedRange& range, const PixelPalette& colours);

// The weighted values of a row's lattice columns as the weighted view shows them: the table's weight of a
// valid value, NaN for any other.
std::vector<double> latticeWeights(std::span<const double> values, const std::optional<double>& nodata,
                                   std::span<const double> table, int columnStep);

// Paints a lattice row's pixels (one per lattice column, kKeepPixel leaving the picture as it is) as the
// generators' dots: cell (c, r) is a square of pen pixels centred on the picture's point
// ((c - 1) x width / ncols, (r - 1) x height / nrows), its left and top edges rounded to whole pixels
// (halves away from zero), clipped to the picture.
void paintDotRow(std::span<const Pixel> latticeRow, int row, int columnStep, int ncols, int nrows, int pen,
                 Pixel* image, int width, int height, std::ptrdiff_t stride);

// The pictures of a factor grid's rows as the generator repaints a factor's views. Every row is read;
// a row on the lattice (rows 1, 1 + rowStep, ...) gives its factor pixels (factorRowPixels) and, with a
// weight table, its weighted view's pixels (latticeWeights spread over range by weightedRowPixels).
// onRow(r, pictures) runs after every row r, pictures null for a row off the lattice. Throws
// FileReadError as the reader's readRow does.
struct FactorRowPictures {
    std::vector<Pixel> factor;
    std::vector<Pixel> weighted;  // empty without a weight table
};
void paintFactorGrid(AsciiGridReader& grid, const ConstraintMask& mask, int columnStep, int rowStep,
                     const PixelPalette& colours, std::span<const double> table, const WeightedRange& range,
                     const std::function<void(int row, const FactorRowPictures* pictures)>& onRow);

}  // namespace vorda
