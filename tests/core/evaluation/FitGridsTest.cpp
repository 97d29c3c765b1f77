/*
 * Covers the grid input of a fit: reading factor grids into buffers the caller owns, clearing
 * cells by a constraint, keeping the header text for later exports, choosing palette entries and
 * estimating memory. The grids must have the shape of the current map, and a grid that cannot be
 * read whole is refused with its path. The header line count matters throughout, because it
 * decides whether a no-data value applies.
 */
#include "core/evaluation/FitGrids.h"

#include "core/shell/FileReadError.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>
#include <vector>

namespace vorda {
namespace {

class FitGridsTest : public testing_support::ScratchDirTest {};

// Five lines for a 3 x 2 grid; what a case appends decides whether the header grows to six or
// seven lines.
const std::string kHeader5 = "ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\n";

// The buffer must have its full size before the call, as the reader fills it in place. Starting at
// -1 makes a cell that was never written show up in the comparison.
std::vector<double> read(const std::string& path, int ncols = 3, int nrows = 2) {
    std::vector<double> cells(static_cast<std::size_t>(ncols * nrows), -1);
    readFitGrid(path, ncols, nrows, cells);
    return cells;
}

TEST_F(FitGridsTest, NoDataCountsOnlyWithExactlySixHeaderLines) {
    struct Case {
        const char* name;
        std::string content;
        std::vector<double> cells;
    };
    // Only the six-line file turns -9999 into 0. With seven lines the extra ones are still skipped
    // as header, but -9999 stays an ordinary value.
    const std::vector<Case> cases{
        {"Six", kHeader5 + "NODATA_value -9999\r\n1 -9999 3\r\n4 5 -9999\r\n", {1, 0, 3, 4, 5, 0}},
        {"Five", kHeader5 + "1 -9999 3\r\n4 5 6\r\n", {1, -9999, 3, 4, 5, 6}},
        {"Seven", kHeader5 + "NODATA_value -9999\r\nextra line\r\n1 -9999 3\r\n4 5 6\r\n", {1, -9999, 3, 4, 5, 6}},
        // Cells by their leading numbers, split by blanks, commas or line ends.
        {"Items", kHeader5 + "1,2.5 3x\n4\n5 6\n", {1, 2.5, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(file(std::string(c.name) + ".asc", c.content)), c.cells);
    }
}

TEST_F(FitGridsTest, GridsThatCannotBeReadWholeAreRefusedWithTheirName) {
    struct Case {
        const char* name;
        std::string content;
        std::string message;  // after the path
    };
    const std::vector<Case> cases{
        {"short", kHeader5 + "1 2 3\r\n4 5\r\n", "ends after 5 of its 6 cells"},
        {"wide", "ncols 4\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\n1 2 3 4\r\n5 6 7 8\r\n",
         " Does Not Fit the Current Map Specifications!"},
        {"headless", "1 2 3\r\n4 5 6\r\n", "is not a grid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string p = file(std::string(c.name) + ".asc", c.content);
        try {
            read(p);
            ADD_FAILURE() << "no error";
        } catch (const FileReadError& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find(p), std::string::npos) << text;
            EXPECT_NE(text.find(c.message), std::string::npos) << text;
        }
    }
    EXPECT_THROW(read(path("missing.asc")), FileReadError);
}

TEST_F(FitGridsTest, ConstraintZeroClearsEveryInputAtItsCells) {
    // Two factors of 3 columns by 2 rows; factors are numbered from 1.
    FactorValues F(2, 3, 2);
    std::ranges::fill(F.factor(1), 7.0);
    std::ranges::fill(F.factor(2), 8.0);
    std::vector<double> target(6, 9.0);
    // 0 clears; 1, the no-data value and anything else leave the cell.
    applyFitConstraint(file("c.asc", kHeader5 + "NODATA_value -9999\r\n0 1 -9999\r\n2 0.5 0\r\n"), F, target);
    EXPECT_EQ(std::vector<double>(F.factor(1).begin(), F.factor(1).end()), (std::vector<double>{0, 7, 7, 7, 7, 0}));
    EXPECT_EQ(std::vector<double>(F.factor(2).begin(), F.factor(2).end()), (std::vector<double>{0, 8, 8, 8, 8, 0}));
    EXPECT_EQ(target, (std::vector<double>{0, 9, 9, 9, 9, 0}));
}

TEST_F(FitGridsTest, HeaderTextKeepsFiveLinesAsWritten) {
    struct Case {
        const char* name;
        std::string content;
        std::string text;
    };
    // Line ends become CR LF while spacing, tabs and letter case stay. The fifth line has no line
    // end, since the export adds it; with four lines the text ends in CR LF, which stands for an
    // empty fifth.
    const std::vector<Case> cases{
        {"Five", "NCOLS  3\nnrows\t2\r\nxllcorner 0.5 \r\nyllcorner 0\r\ncellsize 10\r\n1 2 3\r\n4 5 6\r\n",
         "NCOLS  3\r\nnrows\t2\r\nxllcorner 0.5 \r\nyllcorner 0\r\ncellsize 10"},
        {"Six", kHeader5 + "NODATA_value -9999\r\n1 2 3\r\n4 5 6\r\n",
         "ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10"},
        {"Four", "ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\n1 2 3\r\n4 5 6\r\n",
         "ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fitHeaderText(file(std::string(c.name) + ".asc", c.content)), c.text);
    }
    EXPECT_THROW(fitHeaderText(path("missing.asc")), FileReadError);
}

TEST(FitGrids, TrueMapValuesOutsideThePaletteDrawWithEntryZero) {
    // Halves go to the even neighbour, so 126.5 gives 126. 255.5 rounds to 256 and falls back to
    // entry 0 instead of stopping at 255.
    const std::vector<std::pair<double, int>> cases{{0, 0},     {127.5, 128}, {126.5, 126}, {255, 255}, {255.4, 255},
                                                    {255.5, 0}, {300, 0},     {-5, 0},      {-0.5, 0},  {1e300, 0}};
    for (const auto& [value, entry] : cases) EXPECT_EQ(trueMapPaletteIndex(value), entry) << value;
}

TEST(FitGrids, MemoryCountsFactorsAndThreeMaps) {
    // Ten factors and three more maps, each with one 8-byte double per cell: 13 x 8 bytes a cell.
    EXPECT_EQ(fitMemoryBytes(10, 1000, 1000), 13ull * 1000 * 1000 * 8);
    // About 885 billion bytes, so the product has to be formed in 64 bits; 32-bit arithmetic would
    // wrap to a small need.
    EXPECT_EQ(fitMemoryBytes(100, 32767, 32767), 103ull * 32767 * 32767 * 8);
}

}  // namespace
}  // namespace vorda
