/*
 * Checks the arithmetic that frames a preview and colours its raster background. Extents are
 * merged into bounds with a margin, bounds become a box with a fixed longer side, and grid values
 * become palette entries or the constraint colour. The colour rule is tested for a single value,
 * then for a row of pixels, then for a whole grid read from a file, so a failure in the later
 * tests alone points to the row or grid handling.
 */
#include "core/vector/PreviewBounds.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <vector>

namespace vorda {
namespace {

using Extents = std::vector<std::optional<ShapeExtent>>;

// The margin is 5 % of the merged size on each side: 0 to 300 by 0 to 75 grows by 15 and 3.75. A
// single point has no size; its 1.1 fits a box widened by 1 each way, to 2, plus 5 % of that. When
// an extent with an east edge of 0 is replaced, its west edge of -10 goes too, so the result
// starts at -0.5.
TEST(PreviewBoundsTest, BoundsOfExtents) {
    struct Case {
        const char* what;
        Extents extents;
        std::optional<GlobBounds> bounds;
    } cases[] = {
        {"one point", {ShapeExtent{500000, 4000000, 500000, 4000000}},
         GlobBounds{499998.9, 3999998.9, 500001.1, 4000001.1}},
        {"two boxes", {ShapeExtent{0, 0, 100, 50}, ShapeExtent{50, 25, 300, 75}}, GlobBounds{-15, -3.75, 315, 78.75}},
        {"failed extents skipped", {std::nullopt, ShapeExtent{0, 0, 100, 50}, std::nullopt},
         GlobBounds{-5, -2.5, 105, 52.5}},
        {"none", {std::nullopt}, std::nullopt},
        {"an east edge of 0 counts as nothing found", {ShapeExtent{-10, -10, 0, 0}}, std::nullopt},
        {"an east edge of 0 is replaced by the next", {ShapeExtent{-10, -10, 0, 0}, ShapeExtent{0, 0, 10, 10}},
         GlobBounds{-0.5, -0.5, 10.5, 10.5}},
        // Corners projected one by one cross when they fall on either side of the equator or of a zone
        // boundary: the box is the one they span.
        {"crossed corners", {ShapeExtent{300, 90, 100, 10}}, GlobBounds{90, 6, 310, 94}},
        {"crossed corners widen the others", {ShapeExtent{0, 0, 100, 50}, ShapeExtent{200, 60, 150, 40}},
         GlobBounds{-10, -3, 210, 63}},
    };
    for (const Case& c : cases) {
        const auto got = SetGlobBounds(c.extents);
        // Must be an assertion that ends the test, as the lines below dereference both optionals.
        ASSERT_EQ(got.has_value(), c.bounds.has_value()) << c.what;
        if (!got) continue;
        EXPECT_NEAR(got->Xmin, c.bounds->Xmin, 1e-6) << c.what;
        EXPECT_NEAR(got->Ymin, c.bounds->Ymin, 1e-6) << c.what;
        EXPECT_NEAR(got->Xmax, c.bounds->Xmax, 1e-6) << c.what;
        EXPECT_NEAR(got->Ymax, c.bounds->Ymax, 1e-6) << c.what;
    }
}

TEST(PreviewBoundsTest, PreviewBoxFollowsTheExtent) {
    // The longer side becomes 7575 and the other keeps the proportion: 330 by 82.5 gives 7575 x
    // 82.5 / 330 = 1893.75.
    const PreviewBox wide = previewBox({-15, -3.75, 315, 78.75});
    EXPECT_DOUBLE_EQ(wide.width, 7575);
    EXPECT_DOUBLE_EQ(wide.height, 1893.75);
    const PreviewBox tall = previewBox({0, 0, 50, 100});
    EXPECT_DOUBLE_EQ(tall.width, 3787.5);
    EXPECT_DOUBLE_EQ(tall.height, 7575);
    const PreviewBox square = previewBox({499998.9, 3999998.9, 500001.1, 4000001.1});
    EXPECT_NEAR(square.width, square.height, 1e-3);  // the edges round differently at 4000000 and 500000
    // Columns, rows, lower left corner and cell size: 1000 + 200 x 30 = 7000 and 2000 + 100 x 30 =
    // 5000.
    EXPECT_EQ(rasterBounds({200, 100, 1000, 2000, 30}), (GlobBounds{1000, 2000, 7000, 5000}));
}

TEST(PreviewBoundsTest, RasterBackgroundColours) {
    Palette palette{};
    // Each entry holds 1000 plus its index, so an expected colour shows which entry was picked.
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<PackedColor>(1000 + i);
    const PackedColor constraint = 0xFF00FF;
    const RasterBackgroundScale off{};
    // Stretches 0 to 100 over entries 0 to 255: 50 gives 127.5, entry 128. Without stretching the
    // value itself is the index, and one outside the palette gets the constraint colour, as nodata
    // does in both modes.
    const RasterBackgroundScale on{true, 0, 100};
    struct Case {
        double value;
        std::optional<double> nodata;
        RasterBackgroundScale scale;
        PackedColor colour;
    } cases[] = {
        {100, std::nullopt, off, 1100}, {100, std::nullopt, on, 1255}, {50, std::nullopt, on, 1128},
        {-3, std::nullopt, off, constraint}, {300, std::nullopt, off, constraint}, {2.5, std::nullopt, off, 1002},
        {255, std::nullopt, off, 1255}, {-9999, -9999.0, on, constraint}, {-9999, -9999.0, off, constraint},
        {0, std::nullopt, on, 1000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rasterBackgroundColor(c.value, c.nodata, c.scale, palette, constraint), c.colour) << c.value;
}

TEST(PreviewBoundsTest, RasterBackgroundRows) {
    Palette palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<PackedColor>(i);  // red ramp
    // A palette colour keeps red in its low byte, a pixel in bits 16 to 23 under an opaque alpha
    // byte.
    auto red = [](Pixel e) { return 0xFF000000u | (e << 16); };
    const PackedColor constraint = 0xFF00FF;
    const Pixel kConstraint = 0xFFFF00FFu, kPad = 7;
    // A map of one value is stretched over min..min + 1.
    const RasterBackgroundScale flat{true, 5, 5};
    const RasterBackgroundScale off{};
    struct Case {
        RasterBackgroundScale scale;
        std::vector<double> values;
        std::vector<Pixel> expected;
    } cases[] = {
        {flat, {5, 5.5, 6, 4.9, -9999}, {red(0), red(128), red(255), kConstraint, kConstraint}},
        {off, {2.5, 255, 300, -1, -9999}, {red(2), red(255), kConstraint, kConstraint, kConstraint}},
    };
    for (const Case& c : cases) {
        // The extra pixel lies outside the span handed over and must keep its value, which shows
        // that nothing is written past the row's end.
        std::vector<Pixel> row(c.values.size() + 1, kPad);
        rasterBackgroundRow(c.values, -9999.0, c.scale, palette, constraint,
                            std::span<Pixel>(row.data(), c.values.size()));
        std::vector<Pixel> expected = c.expected;
        expected.push_back(kPad);
        EXPECT_EQ(row, expected);
    }
}

class RasterBackgroundTest : public testing_support::ScratchDirTest {};

TEST_F(RasterBackgroundTest, RowsAreDrawnAsTheGridIsRead) {
    Palette palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<PackedColor>(i);  // red i
    const Pixel kConstraint = 0xFFFF00FFu, kPad = 7;
    auto red = [](Pixel e) { return 0xFF000000u | (e << 16); };
    AsciiGridReader grid(file("b.asc", "ncols 2\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\n"
                                        "NODATA_value -1\n10 20\n-1 300\n"));
    // Rows of 3 pixels, the third not the picture's.
    std::vector<Pixel> image(6, kPad);
    std::vector<int> rows;
    // The stride of 3 exceeds the 2 columns, so the third pixel of each row stays untouched. The
    // callback gets the number of rows done, counted from 1.
    drawRasterBackground(grid, RasterBackgroundScale{}, palette, 0xFF00FF, image.data(), 3,
                         [&](int r) { rows.push_back(r); });
    EXPECT_EQ(image, (std::vector<Pixel>{red(10), red(20), kPad, kConstraint, kConstraint, kPad}));
    EXPECT_EQ(rows, (std::vector<int>{1, 2}));
    // Stretched over 10 to 300: 20 is 255 x 10 / 290 = 8.79, entry 9.
    AsciiGridReader again(path("b.asc"));
    // Draws over the same image, so every grid pixel has to be overwritten. Here 300 is the top of
    // the range and takes entry 255, where unstretched it fell outside the palette.
    drawRasterBackground(again, RasterBackgroundScale{true, 10, 300}, palette, 0xFF00FF, image.data(), 3);
    EXPECT_EQ(image, (std::vector<Pixel>{red(0), red(9), kPad, kConstraint, red(255), kPad}));
}

}  // namespace
}  // namespace vorda
