#include "core/mapgen/GeneratorPaint.h"

#include "MapgenTestSupport.h"
#include "support/PixelText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace vorda {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Entry i is the pixel i + 1, the constraint 999: every pixel tells where it came from.
PixelPalette numberedColours() {
    PixelPalette p;
    for (std::size_t i = 0; i < p.entries.size(); ++i) p.entries[i] = static_cast<Pixel>(i + 1);
    p.constraint = 999;
    return p;
}

constexpr Pixel entry(int i) { return static_cast<Pixel>(i + 1); }

TEST(GeneratorPaintTest, FactorCellsTakeTheirEntryTheConstraintOrEntryZero) {
    const std::vector<double> values = {12.5, 13.5, -9999, 300, kNaN, 7, 255};
    const std::vector<std::uint8_t> keep = {1, 1, 1, 1, 1, 0, 1};
    const std::vector<Pixel> expected = {entry(12), entry(14), entry(0), entry(0), entry(0), 999, entry(255)};
    EXPECT_EQ(factorRowPixels(values, keep, -9999.0, 1, numberedColours()), expected);
    // Every third column of seven: columns 1, 4 and 7.
    EXPECT_EQ(factorRowPixels(values, keep, -9999.0, 3, numberedColours()),
              (std::vector<Pixel>{entry(12), entry(0), entry(255)}));
    // Without a no-data value -9999 is merely out of range: entry 0 too.
    EXPECT_EQ(factorRowPixels(values, keep, std::nullopt, 1, numberedColours())[2], entry(0));
}

TEST(GeneratorPaintTest, CompositeCellsOutsideThePaletteKeepTheirPixel) {
    const std::vector<float> values = {0.5f, 1.5f, 254.5f, -0.6f, 255.6f, std::nanf(""), 40};
    const std::vector<std::uint8_t> keep = {1, 1, 1, 1, 1, 1, 0};
    const std::vector<Pixel> expected = {entry(0), entry(2), entry(254), kKeepPixel, kKeepPixel, kKeepPixel, 999};
    EXPECT_EQ(compositeRowPixels(values, keep, 1, numberedColours()), expected);
    EXPECT_EQ(latticeColumns(7, 2), 4);
    EXPECT_EQ(latticeColumns(0, 2), 0);
}

TEST(GeneratorPaintTest, WeightedShadeSpreadsTheRangeOverThePalette) {
    const WeightedRange range{10, 20, true};
    const struct {
        double t;
        int shade;
    } cases[] = {
        {10, 0},    {20, 255},  {15, 128},  // 127.5: halves to even
        {14.9, 125}, {5, 0},    {25, 255},  // beyond the range: held within the palette
    };
    for (const auto& c : cases) EXPECT_EQ(weightedShade(c.t, range), c.shade) << c.t;
    EXPECT_EQ(weightedShade(3, WeightedRange{4, 4, false}), 128) << "one value throughout: the middle entry";

    // The legend leaves out what the weighted view holds within the palette.
    EXPECT_EQ(legendShade(10, 10, 20), 0);
    EXPECT_EQ(legendShade(20, 10, 20), 255);
    EXPECT_EQ(legendShade(15, 10, 20), 128);
    EXPECT_EQ(legendShade(9.99, 10, 20), 0) << "-0.255 rounds to 0";
    EXPECT_FALSE(legendShade(9.9, 10, 20));
    EXPECT_FALSE(legendShade(20.1, 10, 20));
    EXPECT_FALSE(legendShade(std::nan(""), 10, 20));

    FactorPass pass;
    EXPECT_FALSE(weightedRangeOf(pass).spread);
    pass.weightedMin = 2;
    pass.weightedMax = 2;
    EXPECT_FALSE(weightedRangeOf(pass).spread);
    pass.weightedMax = 6;
    const WeightedRange found = weightedRangeOf(pass);
    EXPECT_TRUE(found.spread);
    EXPECT_EQ(found.min, 2);
    EXPECT_EQ(found.max, 6);
}

TEST(GeneratorPaintTest, WeightedViewOfALatticeRow) {
    std::vector<double> table(256);
    for (int v = 0; v < 256; ++v) table[static_cast<std::size_t>(v)] = v / 10.0;  // weights 0 to 25.5
    const std::vector<double> values = {0, 10, 255, -9999, 300, 100};
    const std::vector<double> weights = latticeWeights(values, -9999.0, table, 1);
    ASSERT_EQ(weights.size(), values.size());
    EXPECT_EQ(weights[2], 25.5);
    EXPECT_TRUE(std::isnan(weights[3])) << "no-data";
    EXPECT_TRUE(std::isnan(weights[4])) << "out of range";

    const std::vector<std::uint8_t> keep = {1, 1, 1, 1, 1, 0};
    const WeightedRange range{0, 25.5, true};
    const std::vector<Pixel> expected = {entry(0), entry(10), entry(255), entry(0), entry(0), 999};
    EXPECT_EQ(weightedRowPixels(weights, keep, 1, range, numberedColours()), expected);
    // Every second column: the weights are already the lattice's.
    const std::vector<double> lattice = latticeWeights(values, -9999.0, table, 2);
    EXPECT_EQ(weightedRowPixels(lattice, keep, 2, range, numberedColours()),
              (std::vector<Pixel>{entry(0), entry(255), entry(0)}));
}

TEST(GeneratorPaintTest, DotsAreSquaresCentredOnTheirCells) {
    const Pixel K = kKeepPixel;
    struct Case {
        const char* name;
        int ncols, nrows, width, height, pen, columnStep, row;
        std::vector<Pixel> rowPixels;
        std::vector<std::string> expected;
    } cases[] = {
        // Centres at x = 0, 2, 4 and y = 2: a pen of 2 starts one pixel up and left of each.
        {"pen 2", 3, 2, 6, 4, 2, 1, 2, {2, K, 5}, {"......", "2..55.", "2..55.", "......"}},
        // Edges at -1.5 and 0.5 round away from zero, to -2 and 1.
        {"pen 3", 3, 2, 6, 4, 3, 1, 1, {1, 4, K}, {"1444..", "......", "......", "......"}},
        // Columns 1, 3 and 5 centred on x = 0, 2, 4: edges -0.5, 1.5, 3.5 round to -1 (off), 2 and 4.
        {"every second column, pen 1", 5, 4, 5, 4, 1, 2, 3, {1, 2, 3}, {".....", ".....", "..2.3", "....."}},
        {"a picture wider than the grid", 2, 1, 4, 2, 2, 1, 1, {6, 7}, {"677.", "...."}},
    };
    for (const Case& c : cases) {
        std::vector<Pixel> image(static_cast<std::size_t>(c.width * c.height), 0);
        paintDotRow(c.rowPixels, c.row, c.columnStep, c.ncols, c.nrows, c.pen, image.data(), c.width, c.height,
                    c.width);
        EXPECT_EQ(testing_support::pixelText(image, c.width, c.height, c.width), c.expected) << c.name;
    }
}

TEST(GeneratorPaintTest, CurveLegendSegments) {
    std::array<Pixel, 256> entries{};
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = static_cast<Pixel>(1000 + i);
    // The values themselves: 255 segments down the diagonal, segment i in entry i.
    const CurveLegend values = valueCurveLegend(entries);
    EXPECT_EQ(values.lo, 0);
    EXPECT_EQ(values.hi, 255);
    ASSERT_EQ(values.segments.size(), 255u);
    EXPECT_EQ(values.segments.front(), (LegendSegment{0, 255, 1, 254, 1000}));
    EXPECT_EQ(values.segments.back(), (LegendSegment{254, 1, 255, 0, 1254}));

    // A curve from -10 to 30 on a scale of -10 to 30: entry 255 x (w + 10) / 40; w(1) = 40 lies above the
    // scale, so segment 1 is left out (segment 0 still ends there).
    std::vector<double> table(256, 30.0);
    table[0] = -10;
    table[1] = 40;
    table[2] = 10;
    const CurveLegend curve = weightedCurveLegend(table, -10.0, 30.0, entries);
    EXPECT_EQ(curve.segments.size(), 254u);
    EXPECT_EQ(curve.segments[0], (LegendSegment{0, 40, 1, -10, 1000}));
    EXPECT_EQ(curve.segments[1], (LegendSegment{2, 20, 3, 0, 1000 + 128}));  // 127.5 to even
    EXPECT_EQ(curve.segments[2], (LegendSegment{3, 0, 4, 0, 1255}));

    // One weight throughout: the scale is widened by 1 either way; unknown ends are 0 and 255.
    const CurveLegend flat = weightedCurveLegend(std::vector<double>(256, 7.0), 7.0, 7.0, entries);
    EXPECT_EQ(flat.lo, 6);
    EXPECT_EQ(flat.hi, 8);
    EXPECT_EQ(flat.segments.front(), (LegendSegment{0, 1, 1, 1, 1000 + 128}));
    const CurveLegend unknown = weightedCurveLegend(table, std::nullopt, std::nullopt, entries);
    EXPECT_EQ(unknown.lo, 0);
    EXPECT_EQ(unknown.hi, 255);
}

class FactorGridPaintTest : public mapgen_test::ScratchTest {};

TEST_F(FactorGridPaintTest, LatticeRowsGiveTheFactorAndWeightedPictures) {
    // Columns 1 and 3 of rows 1 and 3; cell (3, 3) is constrained.
    const std::string g = grid("f.asc", 3, {"1 300 -9999", "2 3 4", "5.5 6.5 7"}, "-9999");
    ConstraintMask mask(3, 3, 1);
    mask.at(3, 3) = 0;
    std::vector<double> table(256);
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = 2.0 * static_cast<double>(i);
    const WeightedRange range{0, 510, true};  // a weight t takes entry t / 2
    for (const bool withTable : {true, false}) {
        AsciiGridReader reader(g);
        std::vector<int> rows;
        std::vector<FactorRowPictures> pictures;
        paintFactorGrid(reader, mask, 2, 2, numberedColours(), withTable ? std::span<const double>(table)
                                                                         : std::span<const double>(),
                        range, [&](int r, const FactorRowPictures* p) {
                            rows.push_back(r);
                            if (p) pictures.push_back(*p);
                        });
        EXPECT_EQ(rows, (std::vector<int>{1, 2, 3}));
        ASSERT_EQ(pictures.size(), 2u);
        // No-data is entry 0; 5.5 rounds to 6, and its weight 11 (between 10 and 12) to entry 6 as well.
        EXPECT_EQ(pictures[0].factor, (std::vector<Pixel>{entry(1), entry(0)}));
        EXPECT_EQ(pictures[1].factor, (std::vector<Pixel>{entry(6), 999}));
        if (withTable) {
            EXPECT_EQ(pictures[0].weighted, (std::vector<Pixel>{entry(1), entry(0)}));
            EXPECT_EQ(pictures[1].weighted, (std::vector<Pixel>{entry(6), 999}));
        } else {
            EXPECT_TRUE(pictures[0].weighted.empty());
        }
    }
}

}  // namespace
}  // namespace vorda
