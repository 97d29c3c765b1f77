/*
 * Turns a grid of event counts into a picture and into a table by map value. For the picture,
 * countRange finds the smallest and largest count and paintCellFrequency stretches that range over
 * the 256 palette entries, so the range must come from the same grid. The table instead pairs each
 * count with the map value at the same cell and adds it up under the rounded value.
 */
#include "core/evaluation/CellFrequency.h"

#include <gtest/gtest.h>
#include <vector>

namespace vorda {
namespace {

// A palette whose entry k is the packed colour k, so a pixel tells its entry.
Palette indexPalette() {
    Palette p{};
    for (int k = 0; k < 256; ++k) p[static_cast<std::size_t>(k)] = static_cast<PackedColor>(k);
    return p;
}

Grid<std::int16_t> row(std::vector<std::int16_t> counts) {
    // The width is taken from the counts before they are moved into the grid, which keeps its size
    // and its cells in step.
    Grid<std::int16_t> g(static_cast<int>(counts.size()), 1);
    g.cells() = std::move(counts);
    return g;
}

TEST(CellFrequency, CountsSpreadOverThePalette) {
    struct Case {
        std::vector<std::int16_t> counts;
        std::vector<int> entries;
    };
    // The entry is (count - smallest) x 255 / (largest - smallest), rounded. With counts 0 to 4,
    // count 1 gives 63.75, so 64, and count 3 gives 191.25, so 191.
    const Case cases[] = {
        {{0, 1, 2, 3}, {0, 85, 170, 255}},
        {{0, 1, 2}, {0, 128, 255}},             // 127.5 rounds to even
        {{0, 1, 2, 3, 4}, {0, 64, 128, 191, 255}},
        {{2, 3, 4}, {0, 128, 255}},             // the smallest count takes entry 0
        {{0, 32767}, {0, 255}},
    };
    for (const auto& c : cases) {
        const auto g = row(c.counts);
        const auto range = countRange(g);
        ASSERT_TRUE(range);
        std::vector<Pixel> image(c.counts.size(), 1);
        // Without a zero colour, a count of 0 is painted from the palette like the others.
        paintCellFrequency(g, *range, indexPalette(), std::nullopt, image.data(), static_cast<std::ptrdiff_t>(image.size()));
        std::vector<int> entries;
        for (Pixel p : image) entries.push_back(static_cast<int>((p >> 16) & 0xFF));  // red holds the entry
        EXPECT_EQ(entries, c.entries);
    }
}

TEST(CellFrequency, ZeroCountsTakeTheZeroColourAndAnEmptyRangePaintsNothingElse) {
    const Pixel untouched = 7;
    const Pixel zero = pixelFromPacked(0x0000FF);
    {
        const auto g = row({0, 1, 2});
        std::vector<Pixel> image(3, untouched);
        // The zero colour replaces entry 0 for the first cell, while the largest count still
        // reaches entry 255.
        paintCellFrequency(g, *countRange(g), indexPalette(), PackedColor{0x0000FF}, image.data(), 3);
        EXPECT_EQ(image[0], zero);
        EXPECT_EQ(image[2], pixelFromPacked(255));
    }
    {
        const auto g = row({0, 0, 0});
        // Equal smallest and largest counts leave nothing to stretch over, so no entry exists and
        // the pixels keep their old value. The zero colour does not depend on the range and is
        // still painted.
        EXPECT_EQ(countRange(g), (CountRange{0, 0}));
        EXPECT_EQ(countEntry(0, *countRange(g)), std::nullopt);
        std::vector<Pixel> image(3, untouched);
        paintCellFrequency(g, *countRange(g), indexPalette(), std::nullopt, image.data(), 3);
        EXPECT_EQ(image, std::vector<Pixel>(3, untouched));
        paintCellFrequency(g, *countRange(g), indexPalette(), PackedColor{0x0000FF}, image.data(), 3);
        EXPECT_EQ(image, std::vector<Pixel>(3, zero));
    }
    // A grid without cells has no range at all, unlike the range 0 to 0 of an all-zero grid.
    EXPECT_EQ(countRange(Grid<std::int16_t>()), std::nullopt);
}

TEST(CellFrequency, TheTableSumsCountsByRoundedMapValue) {
    Grid<float> values(5, 1);
    values.cells() = {253.5f, 254.5f, 255.5f, -0.4f, 7.0f};
    const auto counts = row({1, 2, 4, 8, 16});
    const auto table = frequencyTable(counts, values);
    EXPECT_EQ(table[254], 3);  // 253.5 and 254.5 both round to 254
    EXPECT_EQ(table[0], 8);    // -0.4
    EXPECT_EQ(table[7], 16);
    std::int64_t total = 0;
    for (auto n : table) total += n;
    // The counts add up to 31; the 4 events at 255.5 drop out because it rounds to 256, past the
    // last table entry.
    EXPECT_EQ(total, 27);  // 255.5 is left out

    // Cells the constraint excludes are left out; a mask of another size covers no cell.
    ConstraintMask mask(5, 1, 1);
    // Column 5 is the cell with value 7 and count 16, so only that entry may change.
    mask.at(5, 1) = 0;
    EXPECT_EQ(frequencyTable(counts, values, &mask)[7], 0);
    EXPECT_EQ(frequencyTable(counts, values, &mask)[254], 3);
    ConstraintMask other(4, 1, 1);
    EXPECT_EQ(frequencyTable(counts, values, &other), FrequencyTable{});
}

TEST(CellFrequency, TableEntriesDoNotWrapPast16Bits) {
    Grid<float> values(3, 1, 100.0f);
    const auto counts = row({32767, 32767, 32767});
    // The sum is 98301, more than even an unsigned 16-bit entry could hold.
    EXPECT_EQ(frequencyTable(counts, values)[100], 3 * 32767);
}

}  // namespace
}  // namespace vorda
