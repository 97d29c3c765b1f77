#include "core/viewer/MapImage.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace vorda {
namespace {

using Kind = CellPaint::Kind;

CellPaint entry(int e) { return {Kind::Entry, e}; }
constexpr CellPaint kConstraint{Kind::Constraint, 0};
constexpr CellPaint kUntouched{Kind::Untouched, 0};

TEST(PixelFromPacked, PackedRgbBecomesAnOpaquePixel) {
    EXPECT_EQ(pixelFromPacked(0), 0xFF000000u);
    EXPECT_EQ(pixelFromPacked(255), 0xFFFF0000u);          // red
    EXPECT_EQ(pixelFromPacked(256 * 255), 0xFF00FF00u);    // green
    EXPECT_EQ(pixelFromPacked(65536 * 255), 0xFF0000FFu);  // blue
    EXPECT_EQ(pixelFromPacked(1 + 256 * 2 + 65536 * 3), 0xFF010203u);
}

TEST(PaintForReadValue, ValuesAsPaletteIndices) {
    const MapColouring c = mapColouring(false, 0, 255, std::nullopt);
    const struct {
        double v;
        CellPaint paint;
    } cases[] = {
        {0, entry(0)},     {50, entry(50)},   {255, entry(255)},  {127.5, entry(128)}, {126.5, entry(126)},
        {-10, kConstraint}, {300, kConstraint}, {255.2, kConstraint}, {-0.4, kConstraint},
    };
    for (const auto& k : cases) EXPECT_EQ(paintForReadValue(k.v, c), k.paint) << k.v;
}

TEST(PaintForReadValue, StretchedToThePalette) {
    // Values 0 to 100: 100 takes entry 255, 50 entry 128 (127.5 rounds to the even 128).
    const MapColouring c = mapColouring(true, 0, 100, std::nullopt);
    EXPECT_EQ(c.Min, 0);
    EXPECT_EQ(c.Max, 100);
    EXPECT_EQ(paintForReadValue(100, c), entry(255));
    EXPECT_EQ(paintForReadValue(50, c), entry(128));
    EXPECT_EQ(paintForReadValue(0, c), entry(0));
    // Values outside the range leave the pixel as it is (white).
    EXPECT_EQ(paintForReadValue(-1, c), kUntouched);
    EXPECT_EQ(paintForReadValue(101, c), kUntouched);
    // -10 to 300 stretched: no constraint colour for being outside 0 to 255.
    const MapColouring wide = mapColouring(true, -10, 300, std::nullopt);
    EXPECT_EQ(paintForReadValue(-10, wide), entry(0));
    EXPECT_EQ(paintForReadValue(300, wide), entry(255));
}

TEST(PaintForReadValue, NoDataTakesTheConstraintColourStretchedOrNot) {
    const MapColouring plain = mapColouring(false, 3, 9, -9999.0);
    const MapColouring stretched = mapColouring(true, 3, 9, -9999.0);
    EXPECT_EQ(plain.Min, 0);
    EXPECT_EQ(plain.Max, 255);
    EXPECT_EQ(paintForReadValue(-9999, plain), kConstraint);
    EXPECT_EQ(paintForReadValue(-9999, stretched), kConstraint);
    // Without a no-data value no cell is no-data; 0 is a value like any other.
    EXPECT_EQ(paintForReadValue(0, mapColouring(false, 0, 255, std::nullopt)), entry(0));
}

TEST(PaintForRecolour, OutsideTheDisplayRangeTakesTheConstraintColour) {
    const MapColouring stretched = mapColouring(true, 0, 100, -1.0);
    EXPECT_EQ(paintForRecolour(50, stretched), entry(128));
    EXPECT_EQ(paintForRecolour(100, stretched), entry(255));
    EXPECT_EQ(paintForRecolour(-1, stretched), kConstraint);
    EXPECT_EQ(paintForRecolour(101, stretched), kConstraint);
    const MapColouring plain = mapColouring(false, 0, 0, std::nullopt);
    EXPECT_EQ(paintForRecolour(254.6, plain), entry(255));
    EXPECT_EQ(paintForRecolour(255.4, plain), kConstraint);
    // A range without width (values too large to widen by 0.1) cannot index the palette.
    MapColouring flat = mapColouring(true, 1e20, 1e20, std::nullopt);
    EXPECT_EQ(paintForRecolour(1e20, flat), kConstraint);
    EXPECT_EQ(paintForReadValue(1e20, flat), kUntouched);
}

TEST(DrawRows, RowsWriteThePaletteColoursAndLeaveUntouchedPixels) {
    Palette palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<PackedColor>(i);  // red ramp
    const PixelPalette p = pixelPalette(palette, 65536 * 255);
    const std::vector<double> values{0, 100, 50, -9999, 200};
    std::vector<Pixel> row(values.size(), kWhitePixel);
    drawReadRow(values, row.data(), mapColouring(true, 0, 100, -9999.0), p);
    EXPECT_EQ(row[0], 0xFF000000u);
    EXPECT_EQ(row[1], 0xFFFF0000u);
    EXPECT_EQ(row[2], 0xFF800000u);  // entry 128
    EXPECT_EQ(row[3], 0xFF0000FFu);  // constraint colour
    EXPECT_EQ(row[4], kWhitePixel);
    drawRecolourRow(values, row.data(), mapColouring(true, 0, 100, -9999.0), p);
    EXPECT_EQ(row[4], 0xFF0000FFu);
}

TEST(DrawRows, RowLoopsAgreeWithTheCellRules) {
    Palette palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<PackedColor>(i);
    const PixelPalette p = pixelPalette(palette, 65536 * 255);
    std::vector<double> values;
    for (double v = -3; v <= 305; v += 0.125) values.push_back(v);
    for (double v : {-9999.0, 0.5, 1.5, 2.5, 254.5, 255.5, -0.5, 1e300, -1e300, 127.49999999999999})
        values.push_back(v);
    const MapColouring colourings[] = {
        mapColouring(false, 0, 255, std::nullopt), mapColouring(false, 0, 255, -9999.0),
        mapColouring(true, 0, 100, std::nullopt),  mapColouring(true, -3, 300, 7.0),
        mapColouring(true, 0.1, 0.2, std::nullopt), mapColouring(true, 5, 5, std::nullopt),
    };
    auto expected = [&](const CellPaint& paint) {
        switch (paint.kind) {
        case Kind::Entry: return p.entries[static_cast<std::size_t>(paint.entry)];
        case Kind::Constraint: return p.constraint;
        case Kind::Untouched: break;
        }
        return kWhitePixel;
    };
    for (const MapColouring& c : colourings) {
        std::vector<Pixel> read(values.size(), kWhitePixel), recoloured(values.size(), kWhitePixel);
        drawReadRow(values, read.data(), c, p);
        drawRecolourRow(values, recoloured.data(), c, p);
        for (std::size_t i = 0; i < values.size(); ++i) {
            EXPECT_EQ(read[i], expected(paintForReadValue(values[i], c))) << values[i] << " min " << c.Min;
            EXPECT_EQ(recoloured[i], expected(paintForRecolour(values[i], c))) << values[i] << " min " << c.Min;
        }
    }
}

TEST(ScaleBar, PenWidthFollowsTheBarHeight) {
    EXPECT_EQ(scaleBarPenWidth(4455), 18);
    EXPECT_EQ(scaleBarPenWidth(4275), 17);
    EXPECT_EQ(scaleBarPenWidth(100), 1);
    EXPECT_EQ(scaleBarPenWidth(0), 1);
}

TEST(ScaleBar, LaterEntriesPaintOverEarlierOnes) {
    Palette palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<PackedColor>(i);
    const PixelPalette p = pixelPalette(palette, 0);
    const int width = 3, height = 256;  // one pixel row per entry
    std::vector<Pixel> bar(static_cast<std::size_t>(width * height), kWhitePixel);
    drawScaleBar(p, bar.data(), width, height, width, 255 * 3.0);  // pen 4 pixels
    // The line of entry k is centred at row 256 - k; the pen reaches 2 rows up and down, so row y shows
    // the highest entry whose line reaches it.
    EXPECT_EQ(bar[static_cast<std::size_t>(255 * width)] >> 16 & 0xFFu, 2u);  // bottom row: entries 0..2 reach it
    EXPECT_EQ(bar[static_cast<std::size_t>(100 * width + 2)] >> 16 & 0xFFu, 157u);
    EXPECT_EQ(bar[0] >> 16 & 0xFFu, 255u);  // top row
}

TEST(ScaleBar, ShownEndsKeepEntryZeroAtTheBottomAndEntry255AtTheTop) {
    Palette palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<PackedColor>(i);
    const PixelPalette p = pixelPalette(palette, 0);
    // Strips whose pen is taken from their height in pixels, from one row to taller than the pen
    // keeps up with: as painted, short ones lose entry 0 under the later lines and tall ones leave
    // their top rows unpainted.
    struct Case {
        int height;
        int bottomAsPainted;  // the entry the bottom row shows without the ends kept; -1 unpainted
        int topAsPainted;
    };
    for (const Case c : {Case{1, 255, 255}, Case{2, 127, 255}, Case{3, 85, 255}, Case{103, 2, 255},
                         Case{255, 1, 255}, Case{300, 1, 255}, Case{553, 0, -1}, Case{1000, 0, -1}}) {
        SCOPED_TRACE(c.height);
        for (const ScaleBarEnds ends : {ScaleBarEnds::AsPainted, ScaleBarEnds::Shown}) {
            std::vector<Pixel> bar(static_cast<std::size_t>(c.height), kWhitePixel);
            drawScaleBar(p, bar.data(), 1, c.height, 1, c.height, ends);
            // The entry a row shows (palette entry k is red k); -1 where nothing painted it.
            const auto entry = [&](int row) {
                const Pixel px = bar[static_cast<std::size_t>(row)];
                return px == kWhitePixel ? -1 : static_cast<int>(px >> 16 & 0xFFu);
            };
            if (ends == ScaleBarEnds::AsPainted) {
                EXPECT_EQ(entry(c.height - 1), c.bottomAsPainted);
                EXPECT_EQ(entry(0), c.topAsPainted);
                continue;
            }
            EXPECT_EQ(entry(c.height - 1), 0);
            if (c.height > 1) {
                EXPECT_EQ(entry(0), 255);
            }
            // Every row painted, the entries rising from the bottom up.
            for (int row = c.height - 2; row >= 0; --row) {
                ASSERT_NE(entry(row), -1) << row;
                EXPECT_GE(entry(row), entry(row + 1)) << row;
            }
        }
    }
}

TEST(ProgressText, OneDecimalHalvesToEven) {
    EXPECT_EQ(progressText(100.0 * 10 / 60), "16.7%");
    EXPECT_EQ(progressText(100), "100%");
    EXPECT_EQ(progressText(0.25), "0.2%");
    EXPECT_EQ(progressText(50), "50%");
}

TEST(PaletteStrip, ColumnsAtTheirUnitLaterEntriesOver) {
    PixelPalette numbered;
    for (std::size_t i = 0; i < numbered.entries.size(); ++i) numbered.entries[i] = static_cast<Pixel>(1000 + i);
    struct Case {
        int width;
        std::vector<std::pair<int, Pixel>> columns;  // pixel column and the entry it shows
    } cases[] = {
        // A pen of 1: entries 0 to 63 all start at column 0, the last of them stays.
        {4, {{0, 1063}, {1, 1127}, {2, 1191}, {3, 1255}}},
        // A pen of 2 (300 / 255 + 1): entry k from k x 300 / 256; 254 starts at 297 and 255 at 298.
        {300, {{0, 1000}, {1, 1001}, {2, 1002}, {296, 1253}, {297, 1254}, {298, 1255}, {299, 1255}}},
    };
    for (const Case& c : cases) {
        // Two rows with a pixel past the strip's width that stays.
        const std::ptrdiff_t stride = c.width + 1;
        std::vector<Pixel> image(static_cast<std::size_t>(2 * stride), 7);
        drawPaletteStrip(numbered, image.data(), c.width, 2, stride);
        for (const auto& [x, pixel] : c.columns)
            for (int y = 0; y < 2; ++y) EXPECT_EQ(image[static_cast<std::size_t>(y * stride + x)], pixel) << c.width << ": " << x;
        EXPECT_EQ(image[static_cast<std::size_t>(c.width)], 7u);
        EXPECT_EQ(image[static_cast<std::size_t>(2 * stride - 1)], 7u);
    }
}

}  // namespace
}  // namespace vorda
