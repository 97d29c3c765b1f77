#pragma once
// A small picture of pixels as text, one string per row: pixel 0 is '.', pixels 1 to 9 their digit and
// anything else '?'. Pictures in table tests are then written as they look.
#include "core/shell/PackedColor.h"

#include <cstddef>
#include <string>
#include <vector>

namespace vorda::testing_support {

inline std::vector<std::string> pixelText(const std::vector<Pixel>& pixels, int width, int height,
                                          std::ptrdiff_t stride) {
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            const Pixel p = pixels[static_cast<std::size_t>(y * stride + x)];
            row += p == 0 ? '.' : p <= 9 ? static_cast<char>('0' + p) : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace vorda::testing_support
