/*
 * Converts colours between a packed integer with red in the low byte, a pixel with red above green
 * above blue, and separate components, and expects the forms to agree in both directions.
 */
#include "core/shell/PackedColor.h"

#include <gtest/gtest.h>

namespace vorda {
namespace {

TEST(PackedColorTest, PackedPixelAndComponentsAgree) {
    const struct {
        PackedColor packed;
        Pixel pixel;
        Rgb rgb;
    } cases[] = {
        {0, 0xFF000000u, {0, 0, 0}},
        {255, 0xFFFF0000u, {255, 0, 0}},
        {256 * 128, 0xFF008000u, {0, 128, 0}},
        {65536 * 255, 0xFF0000FFu, {0, 0, 255}},
        {1 + 256 * 2 + 65536 * 3, 0xFF010203u, {1, 2, 3}},
        {kMaxPackedColor, 0xFFFFFFFFu, {255, 255, 255}},
    };
    // Unequal components expose swapped bytes: 197121 has to become 0xFF010203 and come back.
    for (const auto& c : cases) {
        EXPECT_EQ(pixelFromPacked(c.packed), c.pixel) << c.packed;
        EXPECT_EQ(packedFromPixel(c.pixel), c.packed) << c.packed;
        EXPECT_EQ(packedFromPixel(c.pixel & 0x00FFFFFFu), c.packed) << "alpha is ignored";
        EXPECT_EQ(SplitColor(c.packed), c.rgb) << c.packed;
        EXPECT_EQ(composeColor(c.rgb), c.packed) << c.packed;
    }
}

TEST(PackedColorTest, ComponentsOutsideTheirRangeAreHeldWithinIt) {
    // -5 is held at 0 and 300 at 255, so the sum is 65280 + 8388608 = 8453888.
    EXPECT_EQ(composeColor(-5, 300, 128), 256u * 255 + 65536u * 128);
    EXPECT_EQ(pixelFromPacked(0x01000000u | 0x0000FFu), 0xFFFF0000u) << "bits above the colour are ignored";
    // 16777216 / 65536 = 256, so the split does not cap blue at 255.
    EXPECT_EQ(SplitColor(0x01000000u).b, 256) << "blue takes what lies above 65535";
}

}  // namespace
}  // namespace vorda
