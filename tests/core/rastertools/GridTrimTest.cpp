// Trimming grids to a common extent: the bounds of each mode, the written grids byte for byte, the
// snapping of offsets, and headers that cannot describe a grid.
#include <gtest/gtest.h>

#include "core/rastertools/GridTrim.h"
#include "core/shell/UserError.h"
#include "support/TestFiles.h"

namespace vorda {
namespace {

using testing_support::ScratchDirTest;
using testing_support::slurp;

// A grid of ncols x nrows with cells base + 10 x row + column (both from 1).
std::string gridText(int ncols, int nrows, double xll, double yll, int base, bool nodataLine = true,
                     double cellsize = 10) {
    // std::to_string gives six decimals, so 20 becomes "20.000000"; the point stops the stripping
    // of zeros, leaving "20." and then "20", never "2".
    auto num = [](double v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        return s;
    };
    std::string t = "ncols " + std::to_string(ncols) + "\nnrows " + std::to_string(nrows) + "\nxllcorner " + num(xll) +
                    "\nyllcorner " + num(yll) + "\ncellsize " + num(cellsize) + "\n";
    if (nodataLine) t += "NODATA_value -9999\n";
    // Row 1 is written first and so is the northernmost; with base 100, row 2 and column 3 give
    // 123, so a value in the output tells which cell it came from, as long as there are at most
    // nine columns.
    for (int r = 1; r <= nrows; ++r) {
        for (int c = 1; c <= ncols; ++c) t += (c > 1 ? " " : "") + std::to_string(base + 10 * r + c);
        t += "\n";
    }
    return t;
}

// The header as writeTrimmed lays it out, with CRLF line ends and padded labels. The corners and
// the no-data value are passed as text so that their formatting is compared too; the cell size is
// fixed at 10, so only grids of that size can be checked with it.
std::string header(int ncols, int nrows, const char* xll, const char* yll, const char* nodata = "-9999") {
    return "ncols          " + std::to_string(ncols) + "\r\nnrows          " + std::to_string(nrows) +
           "\r\nxllcorner      " + xll + "\r\nyllcorner      " + yll + "\r\ncellsize       10\r\nNO_DATA value  " +
           nodata + "\r\n";
}

// Runs the whole sequence on files in the scratch directory: bounds of each grid, one common
// extent, then one output per grid.
class GridTrimTest : public ScratchDirTest {
protected:
    // Trims the grids (name, text) by mode into "out_<name>".
    TrimExtent trim(const std::vector<std::pair<std::string, std::string>>& grids, TrimMode mode, std::size_t chosen = 0) {
        std::vector<TrimBounds> bounds;
        std::vector<std::string> paths;
        for (const auto& [name, text] : grids) {
            paths.push_back(file(name, text));
            bounds.push_back(readTrimBounds(paths.back()));
        }
        // The extent depends on every grid, so all bounds must be read before the first grid is
        // written. Bounds and paths share their index, which is also what chosen refers to.
        const TrimExtent e = commonExtent(bounds, paths, mode, chosen);
        for (std::size_t j = 0; j < grids.size(); ++j) writeTrimmed(paths[j], path("out_" + grids[j].first), bounds[j], e);
        return e;
    }
};

TEST_F(GridTrimTest, IntersectionOfTwoOverlappingGrids) {
    const TrimExtent e = trim({{"a.asc", gridText(5, 4, 0, 0, 0)}, {"b.asc", gridText(5, 4, 20, 10, 100)}},
                              TrimMode::Intersection);
    // Right and top are the lower-left corner of the last column and of the top row, not the outer
    // edges: a's columns start at 0 to 40 and b's at 20 to 60, so the overlap runs from 20 to 40,
    // which is (40 - 20) / 10 + 1 = 3 columns.
    EXPECT_EQ(e.left, 20);
    EXPECT_EQ(e.bottom, 10);
    EXPECT_EQ(e.right, 40);
    EXPECT_EQ(e.top, 30);
    // Output rows lie at y 30, 20 and 10. Those are rows 1 to 3 of a, whose top row is at 30, but
    // rows 2 to 4 of b, whose top row is at 40.
    EXPECT_EQ(slurp(path("out_a.asc")), header(3, 3, "20", "10") + " 13 14 15\r\n 23 24 25\r\n 33 34 35\r\n");
    EXPECT_EQ(slurp(path("out_b.asc")), header(3, 3, "20", "10") + " 121 122 123\r\n 131 132 133\r\n 141 142 143\r\n");
}

TEST_F(GridTrimTest, UnionFillsWhatAGridDoesNotCover) {
    const TrimExtent e =
        trim({{"a.asc", gridText(5, 4, 0, 0, 0)}, {"b.asc", gridText(5, 4, 20, 10, 100)}}, TrimMode::Union);
    EXPECT_EQ(e.ncols, 7);
    EXPECT_EQ(e.nrows, 5);
    const std::string nd = " -9999 -9999 -9999 -9999 -9999 -9999 -9999\r\n";
    // The union's top row is at y 40, above a's top row at 30, so a begins with a filled row; b
    // starts at y 10 and therefore ends with one.
    EXPECT_EQ(slurp(path("out_a.asc")), header(7, 5, "0", "0") + nd + " 11 12 13 14 15 -9999 -9999\r\n" +
                                            " 21 22 23 24 25 -9999 -9999\r\n 31 32 33 34 35 -9999 -9999\r\n" +
                                            " 41 42 43 44 45 -9999 -9999\r\n");
    EXPECT_EQ(slurp(path("out_b.asc")), header(7, 5, "0", "0") + " -9999 -9999 111 112 113 114 115\r\n" +
                                            " -9999 -9999 121 122 123 124 125\r\n -9999 -9999 131 132 133 134 135\r\n" +
                                            " -9999 -9999 141 142 143 144 145\r\n" + nd);
}

TEST_F(GridTrimTest, SingleFactorTakesTheChosenGridsExtent) {
    // The chosen index counts from 0, so 1 is b, whose top row lies at 10 + 3 x 10 = 40.
    const TrimExtent e = trim({{"a.asc", gridText(5, 4, 0, 0, 0)}, {"b.asc", gridText(5, 4, 20, 10, 100)}},
                              TrimMode::SingleFactor, 1);
    EXPECT_EQ(e.left, 20);
    EXPECT_EQ(e.top, 40);
    EXPECT_EQ(slurp(path("out_b.asc")), header(5, 4, "20", "10") + " 111 112 113 114 115\r\n" +
                                            " 121 122 123 124 125\r\n 131 132 133 134 135\r\n 141 142 143 144 145\r\n");
}

TEST_F(GridTrimTest, SingleFactorFarFromAnotherGridFillsItsOutput) {
    // The other grid lies a vast number of cells away, in each direction.
    for (const std::string far : {"1e300", "-1e300"}) {
        // An offset of about 1e299 cells fits no integer type, so it has to be bounded before it
        // is converted; the output must still have the chosen grid's size, with fill in every
        // cell.
        SCOPED_TRACE(far);
        const std::string other = "ncols 2\nnrows 2\nxllcorner " + far + "\nyllcorner " + far +
                                  "\ncellsize 10\nNODATA_value -9999\n1 2\n3 4\n";
        trim({{"a.asc", gridText(2, 2, 0, 0, 0)}, {"b.asc", other}}, TrimMode::SingleFactor, 0);
        EXPECT_EQ(slurp(path("out_b.asc")), header(2, 2, "0", "0") + " -9999 -9999\r\n -9999 -9999\r\n");
    }
}

TEST_F(GridTrimTest, TouchingGridsHaveNoCommonOverlap) {
    // The grids share only the edge at x = 50: the larger left is 50 and the smaller right is 40,
    // so no column is common. With c starting at 40 both are 40, which leaves one column.
    const std::string a = file("a.asc", gridText(5, 4, 0, 0, 0)), b = file("b.asc", gridText(5, 4, 50, 0, 100));
    try {
        commonExtent({readTrimBounds(a), readTrimBounds(b)}, {a, b}, TrimMode::Intersection);
        // Without this the test would pass silently if nothing were thrown.
        ADD_FAILURE() << "no error";
    } catch (const UserError& e) {
        EXPECT_STREQ(e.what(), "Factors have no common overlap");
    }
    // One column in common is an extent.
    const std::string c = file("c.asc", gridText(5, 4, 40, 0, 100));
    EXPECT_EQ(commonExtent({readTrimBounds(a), readTrimBounds(c)}, {a, c}, TrimMode::Intersection).ncols, 1);
}

TEST_F(GridTrimTest, OffsetsSnapToTheNearestCellHalvesToEven) {
    // One-row grids whose xllcorner lies 2.5 and 3.5 cells left of the extent's Left.
    TrimExtent e;
    // The extent is set by hand so that only the snapping in writeTrimmed is tested; ncols and
    // nrows have to agree with the edges, here (10 - 0) / 10 + 1 = 2 columns.
    e.left = 0;
    e.right = 10;
    e.bottom = 0;
    e.top = 0;
    e.cellsize = 10;
    e.ncols = 2;
    e.nrows = 1;
    e.nodata = -1;
    // 2.5 snaps to 2, so two columns are skipped and output starts at 13; 3.5 snaps to 4 and
    // starts at 15. Rounding halves up would start the first at 14.
    for (auto [xll, expected] : {std::pair{-25.0, " 13 14\r\n"}, std::pair{-35.0, " 15 16\r\n"}}) {
        const std::string in = file("g.asc", gridText(7, 1, xll, 0, 0));
        writeTrimmed(in, path("out.asc"), readTrimBounds(in), e);
        const std::string text = slurp(path("out.asc"));
        // Searching from size - 3 passes over the final line end and finds the one before it, so
        // the substring is the last row with its own line end.
        EXPECT_EQ(text.substr(text.rfind("\r\n", text.size() - 3) + 2), expected) << xll;
    }
}

TEST_F(GridTrimTest, LastGridWithoutNoDataGivesZeroFill) {
    // Only b lacks the no-data line, yet both outputs get 0 as fill and in the header, although a
    // declares -9999.
    trim({{"a.asc", gridText(2, 1, 0, 0, 0)}, {"b.asc", gridText(2, 1, 10, 0, 100, false)}}, TrimMode::Union);
    EXPECT_EQ(slurp(path("out_a.asc")), header(3, 1, "0", "0", "0") + " 11 12 0\r\n");
    EXPECT_EQ(slurp(path("out_b.asc")), header(3, 1, "0", "0", "0") + " 0 111 112\r\n");
}

TEST_F(GridTrimTest, AGridTrimmedHereTrimsAgain) {
    trim({{"a.asc", gridText(2, 2, 0, 0, 0)}, {"b.asc", gridText(2, 2, 0, 0, 100)}}, TrimMode::Intersection);
    // The written label is "NO_DATA value", two words where the input had one, and the reader must
    // still find -9999 behind it.
    const TrimBounds again = readTrimBounds(path("out_a.asc"));
    EXPECT_EQ(again.nodata, -9999);
    EXPECT_EQ(again.ncols, 2);
    EXPECT_EQ(again.left, 0);
}

TEST_F(GridTrimTest, ShortLinesAndMissingLinesReadAsZeros) {
    // The no-data value is -1 so that zeros put in for absent or unreadable values can be told
    // from fill. Numbers are written anew, not copied: 1.50 becomes 1.5 and 007 becomes 7.
    const std::string in = file("s.asc", "ncols 3\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 10\nNODATA_value -1\n"
                                         "1.50 007\n4 x5 6\n");
    const TrimBounds b = readTrimBounds(in);
    const TrimExtent e = commonExtent({b}, {in}, TrimMode::Union);
    // Input and output are the same path, so the cells must be read before the file is
    // overwritten.
    writeTrimmed(in, in, b, e);
    EXPECT_EQ(slurp(in), header(3, 3, "0", "0", "-1") + " 1.5 7 0\r\n 4 0 6\r\n 0 0 0\r\n");
}

TEST_F(GridTrimTest, GridsOfDifferentCellSizesAreRefused) {
    const std::string a = file("a.asc", gridText(2, 2, 0, 0, 0)), b = file("b.asc", gridText(2, 2, 0, 0, 0, true, 20));
    try {
        commonExtent({readTrimBounds(a), readTrimBounds(b)}, {a, b}, TrimMode::Union);
        ADD_FAILURE() << "no error";
    } catch (const UserError& e) {
        EXPECT_NE(std::string(e.what()).find("\"" + b + "\" has the cell size 20"), std::string::npos) << e.what();
    }
}

TEST_F(GridTrimTest, AnExtentBeyondTheGridLimitIsRefused) {
    // Both grids are tiny, but their union would span (1000010 - 0) / 10 + 1 = 100002 columns.
    const std::string a = file("a.asc", gridText(2, 2, 0, 0, 0)), b = file("b.asc", gridText(2, 2, 1e6, 0, 0));
    EXPECT_THROW(commonExtent({readTrimBounds(a), readTrimBounds(b)}, {a, b}, TrimMode::Union), UserError);
}

TEST_F(GridTrimTest, HeadersThatCannotDescribeAGridNameTheGrid) {
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"header only", "ncols 3\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 10\n", "holds no cell values"},
        {"one header line", "ncols 3\n1 2 3\n", "it has 1 header line, and a grid needs five"},
        {"ncols 0", "ncols 0\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 10\n1\n", "gives ncols as \"0\""},
        {"nrows not whole", "ncols 1\nnrows 1.5\nxllcorner 0\nyllcorner 0\ncellsize 10\n1\n", "gives nrows as \"1.5\""},
        {"cellsize 0", "ncols 1\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 0\n1\n", "gives cellsize as \"0\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same file; the error must name its path as well as the faulty
        // header value.
        const std::string p = file("bad.asc", c.text);
        try {
            readTrimBounds(p);
            ADD_FAILURE() << "no error";
        } catch (const UserError& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find(p), std::string::npos) << m;
            EXPECT_NE(m.find(c.message), std::string::npos) << m;
        }
    }
    EXPECT_THROW(readTrimBounds(path("missing.asc")), UserError);
}

}  // namespace
}  // namespace vorda
