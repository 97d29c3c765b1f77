/*
 * Checks how a picture's colours become a 256-entry palette. Small PixelGrids are built from a
 * colour function, listBitmapColors scans them row by row into a list, and paletteFromBitmapColors
 * fits such a list to the palette, either scaled over all entries or copied in order. The list
 * records colour changes along a row, not distinct colours, and its length may be below or above
 * 256.
 */
#include "core/viewer/BitmapPalette.h"

#include "core/viewer/PaletteTools.h"

#include <gtest/gtest.h>
#include <vector>

namespace vorda {
namespace {

// Stores the pixels row by row with x running fastest, so pixel (x, y) is at index y * width + x.
PixelGrid picture(int width, int height, const std::function<PackedColor(int x, int y)>& colorAt) {
    PixelGrid p{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p.pixels.push_back(colorAt(x, y));
    return p;
}

// For k from 0 to 15 every component stays within a byte, from (5, 255, 0) to (155, 105, 45), and
// no two bands are equal.
PackedColor band(int k) { return composeColor(10 * k + 5, 255 - 10 * k, 3 * k); }

TEST(BitmapColors, SixteenBandsListSixteenColours) {
    // Each band is four rows high. Its first row adds the colour, and the other three begin with a
    // colour already listed and add nothing.
    const PixelGrid bands = picture(40, 64, [](int, int y) { return band(y / 4); });
    std::vector<int> rows;
    const auto list = listBitmapColors(bands, [&](int y) { rows.push_back(y); });
    ASSERT_EQ(list.size(), 16u);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(list[k], band(k)) << k;
    // Every row reports, scanned or skipped.
    ASSERT_EQ(rows.size(), 64u);
    EXPECT_EQ(rows.front(), 0);
    EXPECT_EQ(rows.back(), 63);
}

// Row 1 holds 1, 102, 103, so reading it would add 102 and 103. The skip trades such colours for
// speed.
TEST(BitmapColors, RowsStartingWithAKnownColourAreSkipped) {
    // Every row starts with the same colour, so only the first row is read.
    const PixelGrid p = picture(3, 4, [](int x, int y) { return x == 0 ? 1u : PackedColor(100 * y + x + 1); });
    EXPECT_EQ(listBitmapColors(p), (std::vector<PackedColor>{1, 2, 3}));
}

// A pixel is compared with its neighbour to the left, not with the whole list: 7 7 8 7 7 9 9 7 has
// four changes and so gives five entries.
TEST(BitmapColors, AColourIsListedAgainWhenItReturns) {
    const std::vector<PackedColor> row{7, 7, 8, 7, 7, 9, 9, 7};
    const PixelGrid p{8, 1, row};
    EXPECT_EQ(listBitmapColors(p), (std::vector<PackedColor>{7, 8, 7, 9, 7}));
}

// Neighbouring pixels always differ, so the first row alone would list 40000 colours. The callback
// runs when a row is done, and here no row gets that far.
TEST(BitmapColors, ListStopsAtItsLimit) {
    const PixelGrid p = picture(40000, 2, [](int x, int y) { return PackedColor(x % 2 + 2 * y + 1); });
    int rows = 0;
    const auto list = listBitmapColors(p, [&](int) { ++rows; });
    EXPECT_EQ(list.size(), kMaxBitmapColors);
    EXPECT_EQ(rows, 0);  // the scan ended inside the first row
}

// The second picture claims 16 pixels but has 3, and it must be refused as a whole rather than
// read past its end.
TEST(BitmapColors, EmptyOrShortPictureListsNothing) {
    EXPECT_TRUE(listBitmapColors(PixelGrid{}).empty());
    EXPECT_TRUE(listBitmapColors(PixelGrid{4, 4, {1, 2, 3}}).empty());
}

TEST(BitmapColors, TwoHalvesScaledSpanThePalette) {
    const PackedColor left = composeColor(200, 0, 0), right = composeColor(0, 0, 200);
    const PixelGrid p = picture(10, 5, [&](int x, int) { return x < 5 ? left : right; });
    const auto list = listBitmapColors(p);
    ASSERT_EQ(list, (std::vector<PackedColor>{left, right}));
    const Palette palette = paletteFromBitmapColors(list, true);
    EXPECT_EQ(palette[0], left);
    EXPECT_EQ(palette[255], right);
    // From red to blue, the red part may never rise and the blue part never fall. Equal neighbours
    // are allowed, since 200 levels are spread over 255 steps.
    for (std::size_t i = 1; i < 255; ++i) {
        const Rgb c = SplitColor(palette[i]);
        EXPECT_LE(c.r, SplitColor(palette[i - 1]).r) << i;
        EXPECT_GE(c.b, SplitColor(palette[i - 1]).b) << i;
    }
}

// The 300 colours are all different, so each entry shows which list position it came from.
TEST(BitmapPalette, ListBroughtTo256Entries) {
    std::vector<PackedColor> colors(300);
    for (std::size_t i = 0; i < colors.size(); ++i) colors[i] = PackedColor(1000 + i);

    Palette p = paletteFromBitmapColors(std::span(colors).first(256), false);
    for (std::size_t i = 0; i < 256; ++i) EXPECT_EQ(p[i], colors[i]) << i;
    EXPECT_EQ(paletteFromBitmapColors(std::span(colors).first(256), true), p);  // full: no scaling

    p = paletteFromBitmapColors(std::span(colors).first(3), false);
    EXPECT_EQ(p[0], 1000u);
    EXPECT_EQ(p[2], 1002u);
    for (std::size_t i = 3; i < 256; ++i) EXPECT_EQ(p[i], 0u) << i;

    // Three colours scaled: on entries 0, 127 and 255.
    const std::vector<PackedColor> three{composeColor(0, 0, 9), composeColor(100, 0, 0), composeColor(0, 100, 0)};
    p = paletteFromBitmapColors(three, true);
    EXPECT_EQ(p[0], three[0]);
    EXPECT_EQ(p[127], three[1]);
    EXPECT_EQ(p[255], three[2]);
    // Entry 64 lies between the first two colours, so a non-zero value shows that the gaps are
    // filled.
    EXPECT_NE(p[64], 0u);

    // More than 256, scaled: entry k takes colour floor(k * 300 / 256).
    p = paletteFromBitmapColors(colors, true);
    // The step is above 1, so some colours are passed over: entry 5 takes colour 5 and entry 6
    // takes colour 7. The last entry takes 298, so colour 299 is not used.
    for (std::size_t k = 0; k < 256; ++k) EXPECT_EQ(p[k], colors[k * 300 / 256]) << k;
    // Not scaled: the first 256.
    p = paletteFromBitmapColors(colors, false);
    for (std::size_t k = 0; k < 256; ++k) EXPECT_EQ(p[k], colors[k]) << k;

    // One colour scaled sits on entry 0 and fades to black.
    p = paletteFromBitmapColors(std::span(three).first(1), true);
    EXPECT_EQ(p[0], three[0]);
    EXPECT_EQ(p[255], 0u);
}

}  // namespace
}  // namespace vorda
