#include "core/mapgen/GeneratorPaint.h"

#include "core/shell/ByteStretch.h"
#include "core/shell/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorda {

namespace {

// Calls paint(k, lattice index) for the lattice columns of a row of ncols cells.
template <typename Paint>
void forLattice(std::size_t ncols, int columnStep, Paint paint) {
    const std::size_t step = static_cast<std::size_t>(std::max(columnStep, 1));
    std::size_t i = 0;
    for (std::size_t k = 0; k < ncols; k += step, ++i) paint(k, i);
}

}  // namespace

int latticeColumns(int ncols, int columnStep) {
    return ncols < 1 ? 0 : (ncols - 1) / std::max(columnStep, 1) + 1;
}

std::vector<Pixel> factorRowPixels(std::span<const double> values, std::span<const std::uint8_t> keep,
                                   const std::optional<double>& nodata, int columnStep, const PixelPalette& colours) {
    std::vector<Pixel> out(static_cast<std::size_t>(latticeColumns(static_cast<int>(values.size()), columnStep)));
    forLattice(values.size(), columnStep, [&](std::size_t k, std::size_t i) {
        const double v = values[k];
        out[i] = keep[k] ? colours.entries[static_cast<std::size_t>(factorPaletteIndex(v, classifyFactorValue(v, nodata)))]
                         : colours.constraint;
    });
    return out;
}

std::vector<Pixel> compositeRowPixels(std::span<const float> values, std::span<const std::uint8_t> keep,
                                      int columnStep, const PixelPalette& colours) {
    std::vector<Pixel> out(static_cast<std::size_t>(latticeColumns(static_cast<int>(values.size()), columnStep)));
    forLattice(values.size(), columnStep, [&](std::size_t k, std::size_t i) {
        if (!keep[k]) {
            out[i] = colours.constraint;
            return;
        }
        const int index = byteEntry(values[k]);
        out[i] = index != kNoEntry ? colours.entries[static_cast<std::size_t>(index)] : kKeepPixel;
    });
    return out;
}

WeightedRange weightedRangeOf(const FactorPass& pass) {
    const bool spread = pass.weightedMin && pass.weightedMax && *pass.weightedMax > *pass.weightedMin;
    return {pass.weightedMin.value_or(0), pass.weightedMax.value_or(0), spread};
}

int weightedShade(double t, const WeightedRange& range) {
    if (!range.spread) return 128;
    return ByteStretch(range.min, range.max).clampedEntry(t);
}

std::optional<int> legendShade(double t, double lo, double hi) {
    const int entry = ByteStretch(lo, hi).entry(t);
    if (entry == kNoEntry) return std::nullopt;
    return entry;
}

std::vector<Pixel> weightedRowPixels(std::span<const double> weights, std::span<const std::uint8_t> keep,
                                     int columnStep, const WeightedRange& range, const PixelPalette& colours) {
    std::vector<Pixel> out(weights.size());
    forLattice(keep.size(), columnStep, [&](std::size_t k, std::size_t i) {
        if (i >= out.size()) return;
        const double t = weights[i];
        if (!keep[k])
            out[i] = colours.constraint;
        else if (std::isnan(t))
            out[i] = colours.entries[0];
        else
            out[i] = colours.entries[static_cast<std::size_t>(weightedShade(t, range))];
    });
    return out;
}

std::vector<double> latticeWeights(std::span<const double> values, const std::optional<double>& nodata,
                                   std::span<const double> table, int columnStep) {
    std::vector<double> out(static_cast<std::size_t>(latticeColumns(static_cast<int>(values.size()), columnStep)));
    forLattice(values.size(), columnStep, [&](std::size_t k, std::size_t i) {
        out[i] = classifyFactorValue(values[k], nodata) == FactorValueKind::Valid
                     ? WeightAt(table, values[k])
                     : std::numeric_limits<double>::quiet_NaN();
    });
    return out;
}

}  // namespace vorda
