/*
 * Turns a grid of event counts into a count range, a coloured image and a table of events per map
 * value. The range scales both single palette lookups and the image, while the table pairs each
 * count with the map value at the same cell index.
 */
#include "core/evaluation/CellFrequency.h"

#include "core/shell/ByteStretch.h"
#include "core/viewer/MapRenderer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vorda {

std::optional<CountRange> countRange(const Grid<std::int16_t>& counts) {
    const auto& cells = counts.cells();
    // minmax_element returns end iterators for an empty grid, which must not be dereferenced.
    if (cells.empty()) return std::nullopt;
    const auto [lo, hi] = std::minmax_element(cells.begin(), cells.end());
    return CountRange{*lo, *hi};
}

// With a range of 0 to 10, count 5 lands on 127.5 and gives entry 128.
std::optional<int> countEntry(int c, const CountRange& range) {
    // An empty range divides by zero: no entry.
    const int k = ByteStretch(range.CountMin, range.CountMax).entry(c);
    if (k == kNoEntry) return std::nullopt;
    return k;
}

void paintCellFrequency(const Grid<std::int16_t>& counts, const CountRange& range, const Palette& palette,
                        std::optional<PackedColor> zeroColor, Pixel* image, std::ptrdiff_t stride) {
    // The entry of every possible count, once: the image has many cells and few distinct counts.
    const int span = range.CountMax - range.CountMin;
    std::vector<Pixel> byCount;
    if (span > 0) {
        // Both ends of the range need a slot: counts 2 to 5 have span 3 and four entries.
        byCount.resize(static_cast<std::size_t>(span) + 1);
        // The counter is an int because a 16-bit one could not step past a CountMax of 32767.
        // Within a non-empty range countEntry has a value, so it is dereferenced directly.
        for (int c = range.CountMin; c <= range.CountMax; ++c)
            byCount[static_cast<std::size_t>(c - range.CountMin)] = pixelFromPacked(palette[static_cast<std::size_t>(*countEntry(c, range))]);
    }
    const bool paintZero = zeroColor.has_value();
    const Pixel zero = paintZero ? pixelFromPacked(*zeroColor) : kKeepPixel;
    auto rule = [&](double count) {
        const int c = static_cast<int>(count);
        // Tested before the table, so zeroColor wins over the palette entry of 0 and still applies
        // when the range is empty.
        if (c == 0 && paintZero) return zero;
        if (span > 0 && c >= range.CountMin && c <= range.CountMax)
            return byCount[static_cast<std::size_t>(c - range.CountMin)];
        return kKeepPixel;
    };
    const auto width = static_cast<std::size_t>(std::max(counts.ncols(), 0));
    for (int r = 1; r <= counts.nrows(); ++r)
        renderRow(counts.row(r), RowMask{}, 1, rule,
                  std::span<Pixel>(image + static_cast<std::ptrdiff_t>(r - 1) * stride, width));
}

FrequencyTable frequencyTable(const Grid<std::int16_t>& counts, const Grid<float>& values, const ConstraintMask* mask) {
    if (counts.ncols() != values.ncols() || counts.nrows() != values.nrows())
        throw std::invalid_argument("frequencyTable: counts and values differ in size");
    FrequencyTable table{};
    if (mask && (mask->ncols() != counts.ncols() || mask->nrows() != counts.nrows())) return table;
    const auto& c = counts.cells();
    const auto& v = values.cells();
    const std::uint8_t* keep = mask ? mask->cells().data() : nullptr;
    // One index addresses the same cell in all three grids, which holds only because their sizes
    // were compared above.
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (c[i] == 0 || (keep && keep[i] == 0)) continue;
        const float value = v[i];
        // Written as a negation so that NaN is skipped too, and so that lrint gets no value too
        // large for a long.
        if (!(value >= -0.5f && value <= 255.5f)) continue;
        const long r = std::lrint(value);  // halves to even
        // The bounds let both halves through: -0.5 rounds to 0 and is counted, 255.5 rounds to 256
        // and is dropped here.
        if (r >= 0 && r <= 255) table[static_cast<std::size_t>(r)] += c[i];
    }
    return table;
}

}  // namespace vorda
