#include "core/shell/SplashSurface.h"

#include <gtest/gtest.h>

namespace vorda {
namespace {

TEST(SplashSurfaceTest, RedIsTheSurfacesHeightCutGreenFallsWithIt) {
    // 4 x 2 pixels: (x, y) lies at (x / 4, y / 2) of the surface.
    const std::vector<Pixel> pixels = splashSurface(4, 2);
    ASSERT_EQ(pixels.size(), 8u);
    struct Case {
        int x, y;
        Pixel pixel;
    } cases[] = {
        // s = 0.5 + 0.25 sin 1 = 0.7104: red 181.14 cut to 181, green 200 - 543 / 4 = 65.
        {0, 0, 0xFFB54128u},
        // red 142.84 is cut to 142, not rounded to 143.
        {2, 0, 0xFF8E5E28u},
        {3, 1, 0xFF7F6928u},
    };
    for (const Case& c : cases) EXPECT_EQ(pixels[static_cast<std::size_t>(c.y * 4 + c.x)], c.pixel) << c.x << "," << c.y;
    EXPECT_TRUE(splashSurface(0, 5).empty());
    EXPECT_TRUE(splashSurface(5, 0).empty());
}

}  // namespace
}  // namespace vorda
