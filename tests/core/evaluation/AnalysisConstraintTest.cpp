/*
 * Writes small ASCII grids to a scratch folder, reads them as the constraint of a 3 x 2 map and
 * checks the two grids that come back: a mask of cell values and the flags of the cells to paint.
 * Such flags then drive the painting test, which needs no file. The header test holds the fit
 * check and the reader to the same verdict, as both get the path and the map's header.
 */
#include "core/evaluation/AnalysisConstraint.h"

#include "core/shell/FileReadError.h"
#include "core/shell/UserError.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorda {
namespace {

using testing_support::failureText;
using testing_support::ScratchDirTest;

// 0.3 has no exact binary form, so a file's cellsize equals this one only when its text parses to
// the very same double.
GridHeader map3x2() {
    GridHeader h;
    h.ncols = 3;
    h.nrows = 2;
    h.xllcorner = 100;
    h.yllcorner = 200;
    h.cellsize = 0.3;
    return h;
}

const std::string kHeader = "ncols 3\nnrows 2\nxllcorner 100\nyllcorner 200\ncellsize 0.3\n";

// Widening to int lets 8-bit cells be compared with plain int lists and printed as numbers, not
// characters, when a check fails. The order is row by row, top row first.
template <class T>
std::vector<int> cells(const Grid<T>& g) {
    return {g.cells().begin(), g.cells().end()};
}

class AnalysisConstraintFile : public ScratchDirTest {};

TEST_F(AnalysisConstraintFile, MaskAndPaintedCells) {
    const struct {
        const char* name;
        // Follows kHeader directly, so a NODATA_value line at its start becomes the sixth header
        // line.
        std::string body;
        std::vector<int> mask;
        // 1 marks a cell to paint. That is narrower than a mask of 0: -9999, 0.4 and 256 all end
        // as mask 0 unpainted, while abc counts as a plain 0 and is painted.
        std::vector<int> zero;
    } cases[] = {
        {"0, 1 and the no-data value", "NODATA_value -9999\n0 1 -9999\n1 0 -9999\n", {0, 1, 0, 1, 0, 0}, {1, 0, 0, 0, 1, 0}},
        {"no-data 255 is kept and not painted", "NODATA_value 255\n0 1 255\n255,1,0\n", {0, 1, 255, 255, 1, 0},
         {1, 0, 0, 0, 0, 1}},
        {"halves round to even, fractions near 0 are not painted", "2.5 0.4 -0.4\n256 1.5 abc\n", {2, 0, 0, 0, 2, 0},
         {0, 0, 0, 0, 0, 1}},
        {"a short file leaves the remaining cells 0", "1 1\n", {1, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {"items past the last cell are ignored", "1 1 1 1 1 1 0 0\n", {1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const auto path = file("c.asc", kHeader + c.body);
        EXPECT_TRUE(constraintFitsMap(path, map3x2())) << c.name;
        const AnalysisConstraint got = readAnalysisConstraint(path, map3x2());
        EXPECT_EQ(cells(got.mask), c.mask) << c.name;
        EXPECT_EQ(cells(got.zeroCells), c.zero) << c.name;
    }
}

TEST(AnalysisConstraintPaint, ZeroCellsTakeTheColourOverTheMap) {
    constexpr Pixel kColour = 0xFF0000FFu, kMap = 5, kPad = 9;
    // Three columns, two rows; the image has one pixel more each row, which stays.
    Grid<std::uint8_t> zero(3, 2);
    // Cells are addressed as (column, row) from 1. With four pixels a row, (2, 1) is pixel 1, (1,
    // 2) is pixel 4 and (3, 2) is pixel 6.
    zero.at(2, 1) = 1;
    zero.at(1, 2) = 1;
    zero.at(3, 2) = 1;
    std::vector<Pixel> image = {kMap, kMap, kMap, kPad, kMap, kMap, kMap, kPad};
    // The stride of 4 is wider than the grid's 3 columns; stepping by the grid width instead would
    // shift the second row and overwrite a kPad pixel.
    paintConstraintCells(zero, kColour, image.data(), 4);
    EXPECT_EQ(image, (std::vector<Pixel>{kMap, kColour, kMap, kPad, kColour, kMap, kColour, kPad}));
}

TEST_F(AnalysisConstraintFile, HeaderValuesMustEqualTheMapsExactly) {
    const struct {
        const char* name;
        std::string header;
        bool fits;
    } cases[] = {
        {"same", kHeader, true},
        {"written otherwise", "ncols 3.0\nnrows   2\nxllcorner 1e2\nyllcorner 200\ncellsize .3\n", true},
        {"cellsize differs in its last digit", "ncols 3\nnrows 2\nxllcorner 100\nyllcorner 200\ncellsize 0.30000000000001\n",
         false},
        {"other columns", "ncols 2\nnrows 2\nxllcorner 100\nyllcorner 200\ncellsize 0.3\n", false},
        {"other corner", "ncols 3\nnrows 2\nxllcorner 100\nyllcorner 201\ncellsize 0.3\n", false},
    };
    for (const auto& c : cases) {
        const auto path = file("c.asc", c.header + "1 1 1\n1 1 1\n");
        EXPECT_EQ(constraintFitsMap(path, map3x2()), c.fits) << c.name;
        if (!c.fits) {
            try {
                readAnalysisConstraint(path, map3x2());
                // Reached only when the reader returns instead of throwing; it records the failure
                // and lets the remaining cases run.
                ADD_FAILURE() << c.name;
            } catch (const UserError& e) {
                EXPECT_EQ(std::string(e.what()), "Constraint and Map have Different Specifications!");
            }
        }
    }
    // Fewer header lines than a grid needs: no grid, named as such (it fitted on the lines it had).
    const auto two = file("two.asc", "ncols 3\nnrows 2\n1 1 1\n1 1 1\n");
    const std::string message = "The file \"" + two +
                                "\" is not a grid: it has 2 header lines, and a grid needs five (ncols, nrows, "
                                "xllcorner, yllcorner and cellsize).";
    EXPECT_EQ(failureText<FileReadError>([&] { constraintFitsMap(two, map3x2()); }), message);
    EXPECT_EQ(failureText<FileReadError>([&] { readAnalysisConstraint(two, map3x2()); }), message);
}

}  // namespace
}  // namespace vorda
