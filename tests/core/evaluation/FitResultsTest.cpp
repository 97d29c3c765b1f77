/*
 * Covers what follows once a fit has its weights. computeFitMaps sums the weighted factors,
 * stretches the sums to 0 to 255 as the best fit and takes the distance to the true map as the
 * difference. Those unrounded maps are then either painted, each kind with its own rule for values
 * beyond the palette, or exported as text under a copied header. The weights themselves become
 * text lines, scaled in one of two ways.
 */
#include "core/evaluation/FitGrids.h"
#include "core/evaluation/FitResults.h"

#include "core/shell/FileWriter.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vorda {
namespace {

using testing_support::slurp;

class FitResultsTest : public testing_support::ScratchDirTest {};

// Needs at least one map, and all of the same length, because the width comes from the first.
// Factors are numbered from 1, hence the shift from the list index.
FactorValues oneRow(const std::vector<std::vector<double>>& maps) {
    FactorValues F(static_cast<int>(maps.size()), static_cast<int>(maps.front().size()), 1);
    for (std::size_t f = 0; f < maps.size(); ++f) std::ranges::copy(maps[f], F.factor(static_cast<int>(f) + 1).begin());
    return F;
}

TEST(FitResults, WeightListsScaleToTheLargestOrTheSmallestWeight) {
    struct Case {
        const char* name;
        bool alternative;
        std::vector<double> weights;
        int decimals;
        std::vector<std::string> lines;
    };
    const std::vector<std::string> titles{"slope", "roads", "water"};
    // The normal list divides by the largest absolute weight and keeps signs: 0.3 / 2 x 100 = 15
    // beside -100. The alternative divides by the smallest absolute weight that is not 0, so -2 /
    // 0.5 = -4. If all weights are 0 there is nothing to divide by and the lines show 0.
    const std::vector<Case> cases{
        {"LargestPositive", false, {0.5, -0.25, 2}, 2, {"slope: 25", "roads: -12.5", "water: 100"}},
        {"LargestNegative", false, {0.5, -2, 0.3}, 2, {"slope: 25", "roads: -100", "water: 15"}},
        {"AllZero", false, {0, 0, 0}, 2, {"slope: 0", "roads: 0", "water: 0"}},
        {"HalvesToEven", false, {0.125, 0.375, 1}, 0, {"slope: 12", "roads: 38", "water: 100"}},
        {"NoDecimals", false, {1, 2, 3}, 0, {"slope: 33", "roads: 67", "water: 100"}},
        {"SmallestNonZero", true, {0.5, -2, 0}, 2, {"slope: 1", "roads: -4", "water: 0"}},
        {"AlternativeAllZero", true, {0, 0, 0}, 2, {"slope: 0", "roads: 0", "water: 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.alternative ? alternativeWeightLines(titles, c.weights, c.decimals)
                                : normalWeightLines(titles, c.weights, c.decimals),
                  c.lines);
    }
    // Rounds to four decimals. -0.0 equals 0.0 in the comparison, so the sign of that zero is not
    // checked.
    EXPECT_EQ(roundFitWeights(std::vector<double>{1.23456, -0.00004, 2}), (std::vector<double>{1.2346, -0.0, 2}));
}

TEST(FitResults, ConstantSumGivesAFlatBestFitAndTheTrueMapAsDifference) {
    // Each sum is 4 x 0.5 = 2, so the range to stretch over is empty and dividing by it would give
    // no number; the fit is 0 instead.
    const FitMaps maps = computeFitMaps(oneRow({{4, 4, 4, 4}}), std::vector<double>{0.5}, std::vector<double>{10, -3, 0, 300});
    EXPECT_EQ(maps.bestFit, (std::vector<double>{0, 0, 0, 0}));
    // With a fit of 0, the difference is the absolute true value: -3 gives 3, and 300 is not cut
    // to 255.
    EXPECT_EQ(maps.difference, (std::vector<double>{10, 3, 0, 300}));
}

TEST(FitResults, SumsAreStretchedFromSmallestToLargest) {
    // Sums 2 x F1 - F2: -2, 0, 6, 8 -> 0, 51, 204, 255 (negative weights and sums stretch like any others).
    const FitMaps maps =
        computeFitMaps(oneRow({{0, 1, 4, 5}, {2, 2, 2, 2}}), std::vector<double>{2, -1}, std::vector<double>{0, 51, 0, 300});
    EXPECT_EQ(maps.bestFit, (std::vector<double>{0, 51, 204, 255}));
    // Absolute distances between true map and fit: 0 to 204 gives 204, and 300 to 255 gives 45.
    EXPECT_EQ(maps.difference, (std::vector<double>{0, 0, 204, 45}));
    // Stretched values of 127.5 and 126.5 stay as they are; only the drawing rounds them.
    const FitMaps halves = computeFitMaps(oneRow({{0, 255, 510, 253}}), std::vector<double>{1}, std::vector<double>(4, 0.0));
    EXPECT_EQ(halves.bestFit, (std::vector<double>{0, 127.5, 255, 126.5}));
}

TEST(FitResults, PaletteEntriesOfBestFitAndDifference) {
    EXPECT_EQ(bestFitPaletteIndex(127.5), 128);
    EXPECT_EQ(bestFitPaletteIndex(126.5), 126);
    EXPECT_EQ(bestFitPaletteIndex(0), 0);
    EXPECT_EQ(bestFitPaletteIndex(255), 255);
    // Too large a difference stays at the top entry, where trueMapPaletteIndex would fall back to
    // 0, so the worst cells do not look like perfect ones.
    EXPECT_EQ(differencePaletteIndex(300), 255);
    EXPECT_EQ(differencePaletteIndex(254.5), 254);
    EXPECT_EQ(differencePaletteIndex(0.5), 0);
    EXPECT_EQ(differencePaletteIndex(1e300), 255);
}

TEST(FitResults, MapPicturesTakeEachCellsEntry) {
    Palette palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<PackedColor>(i);  // red ramp
    // The entry sits in the low byte of the packed colour and moves to bits 16 to 23 of the pixel,
    // below a full top byte.
    auto red = [](Pixel e) { return 0xFF000000u | (e << 16); };
    constexpr Pixel kPad = 7;  // the pixel past each row's end: never written
    // Two rows of two cells: 127.5 (halves to even), below and above the palette, no number.
    const std::vector<double> cells = {127.5, -3, 300, std::nan("")};
    // The kinds part ways in the second row: 300 takes entry 0 for the true map and 255 for the
    // others, while a cell without a number takes 255 only as a difference.
    struct Case {
        FitMapKind kind;
        std::vector<Pixel> expected;  // three pixels a row
    } cases[] = {
        {FitMapKind::True, {red(128), red(0), kPad, red(0), red(0), kPad}},
        {FitMapKind::BestFit, {red(128), red(0), kPad, red(255), red(0), kPad}},
        {FitMapKind::Difference, {red(128), red(0), kPad, red(255), red(255), kPad}},
    };
    for (const Case& c : cases) {
        std::vector<Pixel> image(6, kPad);
        // Two columns but a stride of 3, so the pixels at index 2 and 5 must stay kPad.
        paintFitMap(cells, 2, 2, c.kind, palette, image.data(), 3);
        EXPECT_EQ(image, c.expected) << static_cast<int>(c.kind);
    }
}

TEST_F(FitResultsTest, MapExportCopiesTheHeaderTextAndWritesShortestValues) {
    const std::string header = "NCOLS  3\r\nnrows 2\r\nxllcorner 0.5 \r\nyllcorner 0\r\ncellsize 10";
    const std::string p = path("best.asc");
    std::vector<int> rows;
    // The row callback gets row numbers from 1, one call for each row written.
    writeFitMap(p, header, std::vector<double>{0, 127.5, 255, 1.0 / 3, 300, -2.25}, 3, 2, [&](int r) { rows.push_back(r); });
    // The writer ends the header with CR LF itself and puts a blank before each value. 1/3 is
    // written with 15 digits, so reading it back gives 0.333333333333333 and not the original
    // double.
    EXPECT_EQ(slurp(p), header + "\r\n 0 127.5 255\r\n 0.333333333333333 300 -2.25\r\n");
    EXPECT_EQ(rows, (std::vector<int>{1, 2}));
    // Read back as a grid of the same shape.
    std::vector<double> back(6);
    readFitGrid(p, 3, 2, back);
    EXPECT_EQ(back, (std::vector<double>{0, 127.5, 255, 0.333333333333333, 300, -2.25}));
    // A true map of four header lines leaves an empty fifth.
    writeFitMap(p, "a 3\r\nb 2\r\nc 0\r\nd 0\r\n", std::vector<double>{1, 2, 3, 4, 5, 6}, 3, 2);
    EXPECT_EQ(slurp(p), "a 3\r\nb 2\r\nc 0\r\nd 0\r\n\r\n 1 2 3\r\n 4 5 6\r\n");
}

TEST_F(FitResultsTest, WeightListIsItsLinesWithCrLf) {
    // The old content is longer than the new list; without truncation its tail would remain after
    // the last line.
    const std::string p = file("w.txt", "old content that is longer than the new one\r\n");
    writeWeightList(p, {"slope: 100", "roads: -12.5"});
    EXPECT_EQ(slurp(p), "slope: 100\r\nroads: -12.5\r\n");
}

TEST_F(FitResultsTest, ExportsIntoAMissingFolderFailWithoutAFile) {
    // The parent folders do not exist, and the exports have to fail rather than create them.
    const std::string p = path("no/such/folder/out.asc");
    EXPECT_THROW(writeFitMap(p, "h", std::vector<double>{1}, 1, 1), FileWriteError);
    EXPECT_THROW(writeWeightList(p, {"a: 1"}), FileWriteError);
    EXPECT_FALSE(std::filesystem::exists(p));
}

}  // namespace
}  // namespace vorda
