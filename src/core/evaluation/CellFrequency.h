#pragma once
// What a count of events tells per cell and per suitability value: the range of the cell counts, the
// cell-frequency image (every cell coloured by its count through the palette) and the frequency table
// (events per suitability value 0 to 255).
#include "core/shell/ConstraintMask.h"
#include "core/shell/Grid.h"
#include "core/shell/PaletteFile.h"
#include "core/viewer/MapImage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace vorda {

struct CountRange {
    std::int16_t CountMin = 0;
    std::int16_t CountMax = 0;
    friend bool operator==(const CountRange&, const CountRange&) = default;
};

// The smallest and largest count over all cells; nullopt for a grid without cells.
std::optional<CountRange> countRange(const Grid<std::int16_t>& counts);

// The palette entry of a count: 255 x (c - CountMin) / (CountMax - CountMin) rounded half to even;
// nullopt when the range is empty (CountMax = CountMin), which colours no cell, and for a count outside it.
std::optional<int> countEntry(int c, const CountRange& range);

// Paints the cell-frequency image, ncols x nrows pixels (stride pixels from one row to the next): each
// cell in the palette entry of its count, a cell of count 0 in zeroColor when given. With an empty range
// only the zero-count cells are painted (when zeroColor is given); the other pixels keep theirs.
void paintCellFrequency(const Grid<std::int16_t>& counts, const CountRange& range, const Palette& palette,
                        std::optional<PackedColor> zeroColor, Pixel* image, std::ptrdiff_t stride);

// Events per suitability value: entry v sums the counts of the cells whose map value rounds (half to
// even) to v; values rounding outside 0 to 255 are left out, and so are the cells that mask excludes
// when it is given (a mask of another size excludes every cell). 64-bit, so no sum can wrap.
using FrequencyTable = std::array<std::int64_t, 256>;
FrequencyTable frequencyTable(const Grid<std::int16_t>& counts, const Grid<float>& values,
                              const ConstraintMask* mask = nullptr);

}  // namespace vorda
