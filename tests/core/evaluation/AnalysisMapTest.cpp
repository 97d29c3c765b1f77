/*
 * Follows a map from its text file to values in memory and on to pixels. Reading takes a memory
 * limit and an optional row callback, and keeps the numbers as floats without rounding them;
 * rounding and the choice between palette and no-data colour happen only in the painting. The
 * other tests cover refusals: malformed text must name its reason, and a map over the memory limit
 * must be turned down from its header.
 */
#include "core/evaluation/AnalysisMap.h"

#include "core/shell/FileReadError.h"
#include "core/shell/UserError.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace vorda {
namespace {

using testing_support::ScratchDirTest;

// The largest 64-bit value as memory limit, so that the size check cannot be what refuses a map.
constexpr std::uint64_t kPlenty = std::numeric_limits<std::uint64_t>::max();

class AnalysisMapTest : public ScratchDirTest {};

// Entry k is the packed colour k, so an expected pixel can be written as pixelFromPacked(entry).
Palette indexPalette() {
    Palette p{};
    for (int k = 0; k < 256; ++k) p[static_cast<std::size_t>(k)] = static_cast<PackedColor>(k);
    return p;
}

TEST_F(AnalysisMapTest, ValuesAreKeptAsReadAndPaintedByPaletteOrNoDataColour) {
    const auto p = file("m.asc",
                        "ncols 3\r\nnrows 2\r\nxllcorner 100\r\nyllcorner 200 \r\ncellsize 10\r\n"
                        " 254.5 255.5 -0.2\r\n 0 255 7.5\r\n");
    // Collects the callback's pairs of current row and row count; a map of two rows gives a single
    // call, (2, 2).
    std::vector<std::pair<int, int>> rows;
    const AnalysisMap map = readAnalysisMap(p, kPlenty, [&](int r, int n) { rows.emplace_back(r, n); });
    EXPECT_EQ(map.header.ncols, 3);
    EXPECT_EQ(map.header.yllcorner, 200);  // a header line ending in a blank gives its value
    EXPECT_EQ(map.header.cellsize, 10);
    EXPECT_FALSE(map.header.nodata);
    EXPECT_EQ(map.values.cells(), (std::vector<float>{254.5f, 255.5f, -0.2f, 0, 255, 7.5f}));
    EXPECT_EQ(rows, (std::vector<std::pair<int, int>>{{2, 2}}));

    std::vector<Pixel> image(6, 1);
    const PackedColor white = 0xFFFFFF;
    paintAnalysisMap(map, indexPalette(), white, image.data(), 3);
    const Pixel nd = pixelFromPacked(white);
    // 254.5 rounds to the even 254 and 7.5 to 8. 255.5 would round to 256, past the palette, and
    // takes the no-data colour. So does -0.2, although it would round to 0: for painting, a
    // negative value is outside before rounding.
    EXPECT_EQ(image, (std::vector<Pixel>{pixelFromPacked(254), nd, nd, pixelFromPacked(0), pixelFromPacked(255),
                                         pixelFromPacked(8)}));
}

TEST_F(AnalysisMapTest, TheNoDataValueTakesTheNoDataColour) {
    const auto p = file("m.asc", "ncols 2\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value 3\n3 4\n");
    const AnalysisMap map = readAnalysisMap(p, kPlenty);
    ASSERT_TRUE(map.header.nodata);
    // The no-data value stays among the values as 3; painting has to compare each cell with the
    // header to find it.
    EXPECT_EQ(map.values.cells(), (std::vector<float>{3, 4}));
    std::vector<Pixel> image(2, 1);
    paintAnalysisMap(map, indexPalette(), 0x00FF00, image.data(), 2);
    EXPECT_EQ(image, (std::vector<Pixel>{pixelFromPacked(0x00FF00), pixelFromPacked(4)}));
}

TEST_F(AnalysisMapTest, MalformedMapsAreRefusedWithTheirReason) {
    struct Case {
        const char* name;
        std::string content;
        // A fragment of the message, enough to tell which check refused the file.
        std::string says;
    };
    const std::vector<Case> cases = {
        {"four header lines", "ncols 2\nnrows 1\nxllcorner 0\nyllcorner 0\n1 2\n", "it has 4 header lines"},
        {"no header", "1 2 3\n", "does not start with header lines"},
        {"ncols 0", "ncols 0\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1\n1\n", "ncols"},
        {"nrows too large", "ncols 1\nnrows 40000\nxllcorner 0\nyllcorner 0\ncellsize 1\n1\n", "nrows"},
        {"too few items", "ncols 2\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 2 3\n", "ends after 3 of its 4 cells"},
        {"empty file", "", "holds no cell values"},
        {"header only", "ncols 2\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\n", "holds no cell values"},
        {"value beyond a float", "ncols 1\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1\n1e300\n", "out of range"},
    };
    for (const auto& c : cases) {
        const auto p = file("bad.asc", c.content);
        try {
            readAnalysisMap(p, kPlenty);
            ADD_FAILURE() << c.name << ": read";
        } catch (const FileReadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.name << ": " << e.what();
        } catch (const UserError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.name << ": " << e.what();
        }
    }
    EXPECT_THROW(readAnalysisMap(path("missing.asc"), kPlenty), FileReadError);
}

TEST_F(AnalysisMapTest, AMapTooLargeForTheMemoryIsRefusedBeforeItIsRead) {
    // One number and 20000 blanks: long enough for 10000 one-digit cells, yet holding a single
    // item. Had the cells been parsed first, the error would be about missing cells instead of
    // memory.
    const auto p = file("m.asc", "ncols 100\nnrows 100\nxllcorner 0\nyllcorner 0\ncellsize 1\n1" +
                                     std::string(100 * 100 * 2, ' ') + "\n");
    try {
        // One byte below the need of 100 x 100 x 18 = 180000 bytes, so this also pins the limit's
        // exact edge.
        readAnalysisMap(p, analysisMemoryBytes(100, 100) - 1);
        ADD_FAILURE() << "read";
    } catch (const UserError& e) {
        EXPECT_EQ(std::string(e.what()), "There is not enough memory to evaluate a map of 100 x 100 cells.");
    }
    EXPECT_EQ(analysisMemoryBytes(100, 100), 100u * 100u * 18u);
}

}  // namespace
}  // namespace vorda
