/*
 * Turns factor, composite and weighted values into pixels, and weight tables into legend curves. A
 * factor row is classified and mapped to palette entries; its weighted view first reduces the row
 * to lattice columns and then spreads the weights over a range. paintFactorGrid runs these steps
 * over a whole grid and hands the pixel rows to a callback, and paintDotRow draws such a row as
 * squares into an image. Nothing is kept between calls, so the range for the weighted view has to
 * be supplied by the caller, for instance from a finished FactorPass.
 */
#include "core/mapgen/GeneratorPaint.h"

#include "core/shell/ByteStretch.h"
#include "core/shell/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorda {

std::vector<Pixel> factorRowPixels(std::span<const double> values, std::span<const std::uint8_t> keep,
                                   const std::optional<double>& nodata, int columnStep, const PixelPalette& colours) {
    return renderRow(values, RowMask{keep, colours.constraint}, columnStep, [&](double v) {
        // The index is within 0 to 255 for every input, because values that are not valid are sent
        // to entry 0 instead of being rounded.
        return colours.entries[static_cast<std::size_t>(factorPaletteIndex(v, classifyFactorValue(v, nodata)))];
    });
}

std::vector<Pixel> compositeRowPixels(std::span<const float> values, std::span<const std::uint8_t> keep,
                                      int columnStep, const PixelPalette& colours) {
    return renderRow(values, RowMask{keep, colours.constraint}, columnStep, EntryRule{&colours.entries});
}

WeightedRange weightedRangeOf(const FactorPass& pass) {
    // Without a valid cell both ends are empty and the range becomes 0 to 0, not spread.
    const bool spread = pass.weightedMin && pass.weightedMax && *pass.weightedMax > *pass.weightedMin;
    return {pass.weightedMin.value_or(0), pass.weightedMax.value_or(0), spread};
}

int weightedShade(double t, const WeightedRange& range) {
    // Returns before the stretch is built, since a range of no width would have nothing to divide
    // by. Otherwise, over 10 to 30, a weight of 15 gives 255 x 5 / 20 = 63.75 and so entry 64.
    if (!range.spread) return 128;
    return ByteStretch(range.min, range.max).clampedEntry(t);
}

std::optional<int> legendShade(double t, double lo, double hi) {
    // Not clamped, unlike weightedShade: on a scale of 0 to 10 a weight of 12 comes to 306 and has
    // no entry.
    const int entry = ByteStretch(lo, hi).entry(t);
    if (entry == kNoEntry) return std::nullopt;
    return entry;
}

CurveLegend weightedCurveLegend(std::span<const double> table, std::optional<double> smallest,
                                std::optional<double> largest, const std::array<Pixel, 256>& entries) {
    CurveLegend legend;
    legend.lo = smallest.value_or(0);
    legend.hi = largest.value_or(255);
    // Equal ends would make a scale of no height. If all weights are 5 the scale becomes 4 to 6,
    // and the curve runs along its middle in entry 128 (127.5 rounded to even).
    if (legend.lo == legend.hi) {
        legend.lo -= 1;
        legend.hi += 1;
    }
    // A short table still returns the scale, only without segments. The loop reads entry i + 1, up
    // to 255, so it needs the full table.
    if (table.size() < 256) return legend;
    for (std::size_t i = 0; i <= 254; ++i) {
        const std::optional<int> c = legendShade(table[i], legend.lo, legend.hi);
        // Only the left end decides colour and omission, so a segment's right end may lie outside
        // the scale.
        if (!c) continue;
        legend.segments.push_back({static_cast<double>(i), legend.hi - table[i], static_cast<double>(i + 1),
                                   legend.hi - table[i + 1], entries[static_cast<std::size_t>(*c)]});
    }
    return legend;
}

CurveLegend valueCurveLegend(const std::array<Pixel, 256>& entries) {
    std::vector<double> identity(256);
    for (std::size_t i = 0; i < identity.size(); ++i) identity[i] = static_cast<double>(i);
    // Weight i on this scale has shade i, so the segments use entries 0 to 254; entry 255 would
    // belong to a segment starting at 255, which does not exist.
    return weightedCurveLegend(identity, 0.0, 255.0, entries);
}

std::vector<Pixel> weightedRowPixels(std::span<const double> weights, std::span<const std::uint8_t> keep,
                                     int columnStep, const WeightedRange& range, const PixelPalette& colours) {
    // The weights are one per lattice column already.
    std::vector<Pixel> out(weights.size(), kKeepPixel);
    renderCells(
        keep.size(), RowMask{keep, colours.constraint}, columnStep,
        [&](std::size_t, std::size_t i) { return weights[i]; },
        [&](double t) {
            // NaN is caught before weightedShade, which would give it 128 for a range that cannot
            // be spread.
            return std::isnan(t) ? colours.entries[0] : colours.entries[static_cast<std::size_t>(weightedShade(t, range))];
        },
        std::span<Pixel>(out));
    return out;
}

std::vector<double> latticeWeights(std::span<const double> values, const std::optional<double>& nodata,
                                   std::span<const double> table, int columnStep) {
    const std::size_t step = static_cast<std::size_t>(std::max(columnStep, 1));
    std::vector<double> out(static_cast<std::size_t>(latticeColumns(static_cast<int>(values.size()), columnStep)));
    // k is the grid column of lattice column i: with 10 columns and a step of 3 it takes 0, 3, 6
    // and 9.
    for (std::size_t i = 0, k = 0; i < out.size(); ++i, k += step)
        out[i] = classifyFactorValue(values[k], nodata) == FactorValueKind::Valid
                     ? WeightAt(table, values[k])
                     : std::numeric_limits<double>::quiet_NaN();
    return out;
}

void paintDotRow(std::span<const Pixel> latticeRow, int row, int columnStep, int ncols, int nrows, int pen,
                 Pixel* image, int width, int height, std::ptrdiff_t stride) {
    const double across = std::max(ncols, 1), down = std::max(nrows, 1);
    // Cells count from 1, so row 1 is centred on the top edge and its square starts above the
    // picture. With a pen of 3 that is -1.5, rounded to -2.
    const int top = static_cast<int>(std::lround((row - 1) * static_cast<double>(height) / down - pen / 2.0));
    const int step = std::max(columnStep, 1);
    int c = 1;
    for (Pixel p : latticeRow) {
        if (p != kKeepPixel) {
            const int left = static_cast<int>(std::lround((c - 1) * static_cast<double>(width) / across - pen / 2.0));
            fillSquare(image, width, height, stride, left, top, pen, p);
        }
        // Advances for kept pixels as well, so that later dots stay in their own columns.
        c += step;
    }
}

// The mask must have the grid's dimensions, which openFactorGrid checks but this function does
// not.
void paintFactorGrid(AsciiGridReader& grid, const ConstraintMask& mask, int columnStep, int rowStep,
                     const PixelPalette& colours, std::span<const double> table, const WeightedRange& range,
                     const std::function<void(int, const FactorRowPictures*)>& onRow) {
    const std::optional<double> nodata = grid.header().nodata;
    const int step = std::max(rowStep, 1);
    std::vector<double> row(static_cast<std::size_t>(grid.header().ncols));
    FactorRowPictures pictures;
    while (grid.readRow(row)) {
        const int r = grid.rowsRead();
        // rowsRead already includes the row just read, so a step of 4 selects rows 1, 5, 9 and so
        // on.
        const bool onLattice = (r - 1) % step == 0;
        if (onLattice) {
            const auto keep = mask.row(r);
            pictures.factor = factorRowPixels(row, keep, nodata, columnStep, colours);
            if (!table.empty())
                pictures.weighted = weightedRowPixels(latticeWeights(row, nodata, table, columnStep), keep, columnStep,
                                                      range, colours);
        }
        // The pictures are one object reused for each lattice row, so a callback that needs them
        // later has to copy them.
        if (onRow) onRow(r, onLattice ? &pictures : nullptr);
    }
}

}  // namespace vorda
