#include "core/viewer/MapRenderer.h"

#include "support/PixelText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace vorda {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr Pixel kDropped = 999;
constexpr Pixel kOld = 777;  // a pixel already in the picture

// Entry i is the pixel i + 1: every pixel tells which entry it came from.
std::array<Pixel, 256> numberedEntries() {
    std::array<Pixel, 256> e{};
    for (std::size_t i = 0; i < e.size(); ++i) e[i] = static_cast<Pixel>(i + 1);
    return e;
}
constexpr Pixel entry(int i) { return static_cast<Pixel>(i + 1); }

TEST(MapRendererTest, RowsAlongTheLattice) {
    const std::array<Pixel, 256> entries = numberedEntries();
    const EntryRule rule{&entries};
    const std::vector<double> values = {0.5, 1.5, 254.5, -0.6, 255.6, kNaN, 40};
    const std::vector<std::uint8_t> keep = {1, 1, 1, 1, 0, 1, 0};
    const Pixel K = kKeepPixel;
    struct Case {
        const char* name;
        bool masked;
        int columnStep;
        std::vector<Pixel> expected;
    } cases[] = {
        {"every cell", false, 1, {entry(0), entry(2), entry(254), K, K, K, entry(40)}},
        {"masked", true, 1, {entry(0), entry(2), entry(254), K, kDropped, K, kDropped}},
        // Columns 1, 4 and 7; a step below 1 is a step of 1.
        {"every third", false, 3, {entry(0), K, entry(40)}},
        {"every third masked", true, 3, {entry(0), K, kDropped}},
        {"step 0", false, 0, {entry(0), entry(2), entry(254), K, K, K, entry(40)}},
        {"one step past the row", false, 7, {entry(0)}},
    };
    for (const Case& c : cases) {
        const RowMask mask = c.masked ? RowMask{keep, kDropped} : RowMask{};
        EXPECT_EQ(renderRow(std::span<const double>(values), mask, c.columnStep, rule), c.expected) << c.name;
    }
}

TEST(MapRendererTest, KeptPixelsStayAndOutputIsNeverOverrun) {
    const std::array<Pixel, 256> entries = numberedEntries();
    const std::vector<double> values = {3, -5, 300, 4};
    // Into a picture row that already holds pixels: cells without an entry leave them.
    std::vector<Pixel> row(4, kOld);
    renderRow(std::span<const double>(values), RowMask{}, 1, EntryRule{&entries}, std::span<Pixel>(row));
    EXPECT_EQ(row, (std::vector<Pixel>{entry(3), kOld, kOld, entry(4)}));
    // A mask without a colour of its own leaves dropped cells too.
    const std::vector<std::uint8_t> keep = {0, 1, 1, 0};
    row.assign(4, kOld);
    renderRow(std::span<const double>(values), RowMask{keep, kKeepPixel}, 1, EntryRule{&entries},
              std::span<Pixel>(row));
    EXPECT_EQ(row, (std::vector<Pixel>(4, kOld)));
    // Room for two pixels: two are written, the rest of the buffer is not touched.
    std::vector<Pixel> buffer(4, kOld);
    renderRow(std::span<const double>(values), RowMask{}, 1, EntryRule{&entries},
              std::span<Pixel>(buffer.data(), 2));
    EXPECT_EQ(buffer, (std::vector<Pixel>{entry(3), kOld, kOld, kOld}));
}

TEST(MapRendererTest, GreyLevels) {
    const GreyRule grey{-9999.0};
    struct Case {
        double v;
        Pixel pixel;
    } cases[] = {
        {0, 0xFF000000u},         {255, 0xFFFFFFFFu},  {127.5, 0xFF808080u},  // halves to even: 128
        {126.5, 0xFF7E7E7Eu},     {0.4, 0xFF000000u},  {254.6, 0xFFFFFFFFu},
        {-0.1, 0xFF000000u},      {255.1, 0xFF000000u},  // outside 0 to 255: black, not the nearest end
        {-9999, 0xFF000000u},     {kNaN, 0xFF000000u},
    };
    for (const Case& c : cases) EXPECT_EQ(grey(c.v), c.pixel) << c.v;
    EXPECT_EQ((GreyRule{std::nullopt})(17), 0xFF111111u);
    EXPECT_EQ((GreyRule{17.0})(17), 0xFF000000u);  // the no-data value, within 0 to 255
}

TEST(MapRendererTest, ConstraintOverlayColoursOnlyDroppedCells) {
    const Pixel K = kKeepPixel;
    struct Case {
        std::vector<std::uint8_t> keep;
        int columnStep;
        std::vector<Pixel> expected;
    } cases[] = {
        {{1, 0, 0, 1, 0}, 1, {K, kDropped, kDropped, K, kDropped}},
        {{1, 0, 0, 1, 0}, 2, {K, kDropped, kDropped}},  // columns 1, 3, 5
        {{0, 1, 1}, 5, {kDropped}},
        {{}, 1, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(constraintOverlayRow(c.keep, c.columnStep, kDropped), c.expected);
    // Marked cells of a row (any value but 0) in the colour.
    const std::vector<std::uint8_t> marks = {0, 1, 2, 0};
    EXPECT_EQ(renderRow(std::span<const std::uint8_t>(marks), RowMask{}, 1, MarkRule{kDropped}),
              (std::vector<Pixel>{K, kDropped, kDropped, K}));
    // The values of the lattice columns, as the lattice's pictures take them.
    const std::vector<double> values = {1, 2, 3, 4, 5, 6, 7};
    std::vector<double> copied(4, -1);
    copyLatticeValues(std::span<const double>(values), 3, copied.data());
    EXPECT_EQ(copied, (std::vector<double>{1, 4, 7, -1}));
    EXPECT_EQ(latticeColumns(7, 2), 4);
    EXPECT_EQ(latticeColumns(7, 3), 3);
    EXPECT_EQ(latticeColumns(0, 2), 0);
    EXPECT_EQ(latticeColumns(-1, 2), 0);
}

using testing_support::pixelText;
using Picture = std::vector<std::string>;

TEST(MapRendererTest, SquaresAreClippedToThePicture) {
    // A picture of 5 x 4 pixels in rows of 6: the sixth pixel of each row is not the picture's.
    struct Case {
        const char* name;
        int left, top, size;
        Picture expected;
    } cases[] = {
        {"inside", 1, 1, 2, {".....", ".77..", ".77..", "....."}},
        {"over the upper-left corner", -1, -1, 3, {"77...", "77...", ".....", "....."}},
        {"over the lower-right corner", 4, 3, 3, {".....", ".....", ".....", "....7"}},
        {"past the right edge", 5, 0, 2, {".....", ".....", ".....", "....."}},
        {"below the picture", 0, 4, 2, {".....", ".....", ".....", "....."}},
        {"no size", 2, 2, 0, {".....", ".....", ".....", "....."}},
    };
    for (const Case& c : cases) {
        std::vector<Pixel> image(6 * 4, 0);
        fillSquare(image.data(), 5, 4, 6, c.left, c.top, c.size, 7);
        EXPECT_EQ(pixelText(image, 5, 4, 6), c.expected) << c.name;
        for (int y = 0; y < 4; ++y) EXPECT_EQ(image[static_cast<std::size_t>(y * 6 + 5)], 0u) << c.name;
    }
}

TEST(MapRendererTest, ReplacingAColourComparesWithoutAlpha) {
    // 3 x 2 pixels in rows of 4; the fourth pixel of each row is not the picture's and keeps its colour.
    std::vector<Pixel> image = {0xFF000001u, 0x00000001u, 2, 1,  //
                                1,           3,           0xAA000001u, 1};
    replaceColour(image.data(), 3, 2, 4, 0xFF000001u, 9);
    EXPECT_EQ(image, (std::vector<Pixel>{9, 9, 2, 1, 9, 3, 9, 1}));
}

}  // namespace
}  // namespace vorda
