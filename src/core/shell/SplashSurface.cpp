/*
 * Computes a coloured picture from a formula of sines, row by row into one vector; the same size
 * always gives the same pixels.
 */
#include "core/shell/SplashSurface.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vorda {

std::vector<Pixel> splashSurface(int width, int height) {
    std::vector<Pixel> pixels;
    if (width < 1 || height < 1) return pixels;
    // Widened before multiplying, so a large picture does not overflow int.
    pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = static_cast<double>(x) / width;
            const double v = static_cast<double>(y) / height;
            const double s = 0.5 + 0.25 * std::sin(6 * u + 1) * std::cos(5 * v) + 0.25 * std::sin(3 * (u + v));
            const int red = std::clamp(static_cast<int>(s * 255), 0, 255);
            // Stays within 9 to 200 and so fits its eight bits: red 255 gives 200 - 191 = 9.
            const int green = 200 - red * 3 / 4;
            pixels.push_back(0xFF000000u | static_cast<Pixel>(red) << 16 | static_cast<Pixel>(green) << 8 | 40u);
        }
    }
    return pixels;
}

}  // namespace vorda
