/*
 * Reads a constraint grid cell by cell into two layers of the map's size, a mask of rounded values
 * and a marker for exact zeros, and paints the marked cells over an image. Checking and reading
 * share readFittingHeader, which leaves the reader at the first cell, so the header must be
 * consumed before the cell loop starts.
 */
#include "core/evaluation/AnalysisConstraint.h"

#include "core/shell/AsciiGrid.h"
#include "core/shell/ItemReader.h"
#include "core/shell/NumberText.h"
#include "core/shell/UserError.h"
#include "core/viewer/MapRenderer.h"

#include <algorithm>
#include <string_view>

namespace vorda {

namespace {

// Checks the grid by the grid rule and its header lines against the map; leaves in after them.
bool readFittingHeader(ItemReader& in, const std::string& path, const GridHeader& map) {
    return checkedGridHeader(path, readGridHeader(in)).geometry().fitsWholeSizeOf(map.geometry());
}

}  // namespace

bool constraintFitsMap(const std::string& path, const GridHeader& map) {
    ItemReader in(path);
    return readFittingHeader(in, path, map);
}

AnalysisConstraint readAnalysisConstraint(const std::string& path, const GridHeader& map) {
    ItemReader in(path);
    if (!readFittingHeader(in, path, map)) throw UserError(kConstraintMismatchMessage);
    AnalysisConstraint out;
    // Both layers start at 0, so when the items run out the early return leaves the remaining
    // cells masked out but not painted.
    out.mask.assign(map.ncols, map.nrows, 0);
    out.zeroCells.assign(map.ncols, map.nrows, 0);
    Item item;
    for (int r = 1; r <= map.nrows; ++r) {
        for (int c = 1; c <= map.ncols; ++c) {
            if (!in.nextItem(item)) return out;
            const double x = leadingNumber(item.text);
            const double v = roundHalfEven(x, 0);
            // The range test keeps the cast within a byte: 255.5 rounds to 256 and leaves the mask
            // at 0.
            if (v >= 0 && v <= 255) out.mask.at(c, r) = static_cast<std::uint8_t>(v);
            // Tests the unrounded value: 0.4 gives mask 0, yet its cell is not painted.
            if (x == 0) out.zeroCells.at(c, r) = 1;
        }
    }
    return out;
}

void paintConstraintCells(const Grid<std::uint8_t>& zeroCells, Pixel colour, Pixel* image, std::ptrdiff_t stride) {
    // A negative column count would turn into a huge width in the unsigned type.
    const auto width = static_cast<std::size_t>(std::max(zeroCells.ncols(), 0));
    for (int r = 1; r <= zeroCells.nrows(); ++r)
        renderRow(zeroCells.row(r), RowMask{}, 1, MarkRule{colour},
                  std::span<Pixel>(image + static_cast<std::ptrdiff_t>(r - 1) * stride, width));
}

}  // namespace vorda
