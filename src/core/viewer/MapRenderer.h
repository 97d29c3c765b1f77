#pragma once
// The one walk from a map's cells to a picture's pixels. A row of cells is taken along the picture's
// lattice, the columns 1, 1 + columnStep, ... (one pixel per lattice column, west to east; a step of 1
// is one pixel per cell), and each lattice cell is coloured by a rule. A rule is a callable from a cell's
// value to a pixel; kKeepPixel leaves the picture's pixel as it was. Cells the constraint mask drops take
// the mask's colour before any rule sees them. Windows copy the rows to the screen and draw their own
// markers and labels on top.
#include "core/shell/ByteStretch.h"
#include "core/shell/PaletteFile.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vorda {

// A pixel the picture keeps as it was. No colour of a palette is this pixel: those are opaque.
inline constexpr Pixel kKeepPixel = 0;

// The lattice columns of a row of ncols cells.
inline int latticeColumns(int ncols, int columnStep) {
    return ncols < 1 ? 0 : (ncols - 1) / std::max(columnStep, 1) + 1;
}

// Copies the values of a row's lattice columns to out (latticeColumns of them), west to east.
template <typename T>
void copyLatticeValues(std::span<const T> values, int columnStep, T* out) {
    const std::size_t step = static_cast<std::size_t>(std::max(columnStep, 1));
    for (std::size_t k = 0; k < values.size(); k += step) *out++ = values[k];
}

// The constraint mask's row: a dropped cell (0) takes the colour dropped. Empty: every cell is kept.
struct RowMask {
    std::span<const std::uint8_t> keep;
    Pixel dropped = kKeepPixel;
};

// A rule that colours every cell (never kKeepPixel) says so with static constexpr bool kPaintsEveryCell
// = true: its pixels are stored without that test, which a picture's hottest loops feel.
template <typename Rule>
inline constexpr bool kRulePaintsEveryCell = requires { requires Rule::kPaintsEveryCell; };

// Writes the pixels of the lattice cells of a row of ncols cells into out, at most out.size() of them.
// valueAt(k, i) gives the value of cell k (0-based) at lattice column i.
template <typename ValueAt, typename Rule>
void renderCells(std::size_t ncols, const RowMask& mask, int columnStep, ValueAt valueAt, Rule rule,
                 std::span<Pixel> out) {
    // The rule is taken by value: a local copy that the pixel writes cannot alias stays in registers.
    const std::size_t step = static_cast<std::size_t>(std::max(columnStep, 1));
    const std::size_t n = std::min(out.size(), ncols == 0 ? std::size_t{0} : (ncols - 1) / step + 1);
    auto put = [&](std::size_t i, Pixel p) {
        if (p != kKeepPixel) out[i] = p;
    };
    if (mask.keep.empty()) {
        if constexpr (kRulePaintsEveryCell<Rule>) {
            for (std::size_t i = 0, k = 0; i < n; ++i, k += step) out[i] = rule(valueAt(k, i));
        } else {
            for (std::size_t i = 0, k = 0; i < n; ++i, k += step) put(i, rule(valueAt(k, i)));
        }
        return;
    }
    for (std::size_t i = 0, k = 0; i < n; ++i, k += step)
        put(i, mask.keep[k] ? rule(valueAt(k, i)) : mask.dropped);
}

// A row of values, one per cell, into out.
template <typename Value, typename Rule>
void renderRow(std::span<const Value> values, const RowMask& mask, int columnStep, Rule rule, std::span<Pixel> out) {
    renderCells(values.size(), mask, columnStep, [&](std::size_t k, std::size_t) { return values[k]; }, rule, out);
}

// The same into a new row of latticeColumns pixels, each kKeepPixel until a rule or the mask colours it.
template <typename Value, typename Rule>
std::vector<Pixel> renderRow(std::span<const Value> values, const RowMask& mask, int columnStep, Rule rule) {
    std::vector<Pixel> out(static_cast<std::size_t>(latticeColumns(static_cast<int>(values.size()), columnStep)),
                           kKeepPixel);
    renderRow(values, mask, columnStep, rule, std::span<Pixel>(out));
    return out;
}

// --- Rules shared by several pictures ---

// The value itself, rounded (halves to even), is the palette entry; a value that rounds outside 0 to 255
// (or is no number) keeps its pixel.
struct EntryRule {
    const std::array<Pixel, 256>* entries;
    Pixel operator()(double v) const {
        const int e = byteEntry(v);
        return e == kNoEntry ? kKeepPixel : (*entries)[static_cast<std::size_t>(e)];
    }
};

// The constraint overlay: the mask's dropped cells only; every kept cell keeps its pixel.
struct OverlayRule {
    Pixel operator()(double) const { return kKeepPixel; }
};

// Grey: a value of 0 to 255 is its own grey level, rounded (halves to even); no-data and values outside
// 0 to 255 are black, and so is a value that is no number.
struct GreyRule {
    static constexpr bool kPaintsEveryCell = true;
    std::optional<double> nodata;
    Pixel operator()(double v) const {
        if ((nodata && v == *nodata) || v > 255 || v < 0) return 0xFF000000u;
        const int e = byteEntry(v);
        const Pixel g = e == kNoEntry ? 0u : static_cast<Pixel>(e);
        return 0xFF000000u | g << 16 | g << 8 | g;
    }
};

// Marked cells (any value but 0) take the colour; the others keep their pixel.
struct MarkRule {
    Pixel colour;
    Pixel operator()(double marked) const { return marked != 0 ? colour : kKeepPixel; }
};

// The dropped cells of a mask row along the lattice, in colour; kKeepPixel elsewhere.
inline std::vector<Pixel> constraintOverlayRow(std::span<const std::uint8_t> keep, int columnStep, Pixel colour) {
    std::vector<Pixel> out(static_cast<std::size_t>(latticeColumns(static_cast<int>(keep.size()), columnStep)),
                           kKeepPixel);
    renderCells(keep.size(), RowMask{keep, colour}, columnStep, [](std::size_t, std::size_t) { return 0.0; },
                OverlayRule{}, std::span<Pixel>(out));
    return out;
}

// --- Dots and pixels of a picture held as rows of pixels (row y starts at image + y x stride) ---

// Fills the rectangle of w x h pixels whose upper-left pixel is (left, top), as far as it lies on the
// picture of width x height pixels.
inline void fillRect(Pixel* image, int width, int height, std::ptrdiff_t stride, int left, int top, int w, int h,
                     Pixel colour) {
    const int x0 = std::max(left, 0), x1 = std::min(left + w, width);
    const int y0 = std::max(top, 0), y1 = std::min(top + h, height);
    if (x0 >= x1) return;
    for (int y = y0; y < y1; ++y) std::fill(image + y * stride + x0, image + y * stride + x1, colour);
}

// The square of side size at (left, top), as fillRect.
inline void fillSquare(Pixel* image, int width, int height, std::ptrdiff_t stride, int left, int top, int size,
                       Pixel colour) {
    fillRect(image, width, height, stride, left, top, size, size, colour);
}

// Every pixel whose colour (alpha aside) is target takes the colour with.
inline void replaceColour(Pixel* image, int width, int height, std::ptrdiff_t stride, Pixel target, Pixel with) {
    for (int y = 0; y < height; ++y) {
        Pixel* line = image + y * stride;
        for (int x = 0; x < width; ++x)
            if ((line[x] & 0xFFFFFFu) == (target & 0xFFFFFFu)) line[x] = with;
    }
}

}  // namespace vorda
