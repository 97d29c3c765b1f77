#pragma once
// A palette taken from the colours of a picture: the colours met along its rows, each listed again
// whenever it returns after a different one, brought to 256 palette entries.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "core/shell/PaletteFile.h"

namespace vorda {

// A picture's pixels as packed colours R + 256 * G + 65536 * B, row by row from the top.
struct PixelGrid {
    int width = 0;
    int height = 0;
    std::vector<PackedColor> pixels;  // width * height

    PackedColor at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

// No more colours than this are listed; the scan stops when the list is full.
inline constexpr std::size_t kMaxBitmapColors = 32767;

// The colours of the picture in reading order: the top-left pixel first, then along every row whose
// first pixel starts a colour that no earlier scanned row started with, each pixel whose colour differs
// from the colour listed last. Rows starting with an already seen colour are skipped, which bounds the
// work on pictures of bands. rowDone(y) follows every row, scanned or skipped, until the list is full.
// An empty picture lists nothing.
std::vector<PackedColor> listBitmapColors(const PixelGrid& picture,
                                          const std::function<void(int y)>& rowDone = {});

// The palette made of listed colours. Exactly 256 colours fill the entries in order. Fewer, scaled:
// the first colour on entry 0, the others spread up to entry 255 and the gaps filled; not scaled: in
// order from entry 0, the rest black. More, scaled: every entry takes the colour at its share of the
// list and the gaps are filled; not scaled: the first 256 colours.
Palette paletteFromBitmapColors(std::span<const PackedColor> colors, bool scale);

}  // namespace vorda
