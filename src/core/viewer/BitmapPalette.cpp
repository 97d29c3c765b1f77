/*
 * Reduces a picture to a list of colour changes along its rows, and stretches, thins or copies
 * such a list into the fixed-size palette.
 */
#include "core/viewer/BitmapPalette.h"

#include "core/viewer/PaletteTools.h"

#include <algorithm>
#include <unordered_set>

namespace vorda {

std::vector<PackedColor> listBitmapColors(const PixelGrid& picture, const std::function<void(int y)>& rowDone) {
    std::vector<PackedColor> list;
    // PixelGrid::at checks no bounds, so a pixel vector shorter than width times height is refused
    // here.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() < static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height)) {
        return list;
    }
    list.push_back(picture.at(0, 0));
    std::unordered_set<PackedColor> rowStarts;
    bool full = false;
    for (int y = 0; y < picture.height; ++y) {
        if (!full && rowStarts.insert(picture.at(0, y)).second) {
            for (int x = 0; x < picture.width; ++x) {
                const PackedColor c = picture.at(x, y);
                // The comparison carries across rows: rows A B and B A list A, B, A.
                if (c != list.back()) list.push_back(c);
                if (list.size() >= kMaxBitmapColors) {
                    full = true;
                    break;
                }
            }
        }
        if (full) break;
        if (rowDone) rowDone(y);
    }
    return list;
}

Palette paletteFromBitmapColors(std::span<const PackedColor> colors, bool scale) {
    Palette palette{};
    const std::size_t n = colors.size();
    const std::size_t size = palette.size();
    if (n == 0) return palette;
    if (n == size || !scale) {
        std::copy_n(colors.begin(), std::min(n, size), palette.begin());
        return palette;
    }
    if (n < size) {
        palette[0] = colors[0];
        // Three colours land on entries 0, 127 and 255; a single colour skips the loop, so n - 1
        // is never zero here.
        for (std::size_t i = 1; i < n; ++i) palette[size * i / (n - 1) - 1] = colors[i];
    } else {
        // With 512 colours entry k takes colour 2k, ending at 510.
        for (std::size_t k = 0; k < size; ++k) palette[k] = colors[k * n / size];
    }
    AutoFillPalette(palette);
    return palette;
}

}  // namespace vorda
