// Map algebra: the cell operations, the output grid of a pair byte for byte with its no-data rules,
// output names, progress, and pairs that cannot be combined.
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>

#include "core/rastertools/MapAlgebra.h"
#include "core/shell/FileReadError.h"
#include "core/shell/FileWriter.h"
#include "core/shell/UserError.h"
#include "core/shell/WriteFaultScope.h"
#include "support/TestFiles.h"

namespace vorda {
namespace {

using testing_support::ScratchDirTest;
using testing_support::slurp;
using Op = AlgebraOperation;

class MapAlgebraTest : public ScratchDirTest {};

// An empty result means the cell is written as no-data. That covers division by 0, including 0 /
// 0, a negative base with a fractional power, 0 to a negative power, and results beyond the range
// of a double: 1e200 x 1e200 would be 1e400, while the largest double is about 1.8e308. 0 to the
// power 0 is computable and gives 1.
TEST(CellOperationTest, FollowsTheTableAndGivesNoDataForWhatCannotBeComputed) {
    const std::optional<double> none;
    struct Case {
        double a, b;
        Op op;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {3, 1, Op::Add, 4},
        {3, 1, Op::Subtract, 2},  // the left map is the left operand
        {3, 1, Op::Multiply, 3},
        {3, 1, Op::Divide, 3},
        {1, 4, Op::Divide, 0.25},
        {6, 0, Op::Divide, none},
        {0, 0, Op::Divide, none},
        {-8, 0.5, Op::Power, none},
        {0, -1, Op::Power, none},
        {1e200, 1e200, Op::Multiply, none},
        {1e308, 1e308, Op::Add, none},
        {-1e308, 1e308, Op::Subtract, none},
        {10, 400, Op::Power, none},
        {-2, 3, Op::Power, -8},
        {0, 0, Op::Power, 1},
        {4, 0.5, Op::Power, 2},
    };
    // Exact comparison works because the expected results, such as 0.25, -8 and 2, have exact
    // binary forms. An empty optional equals only another empty one, so an infinity or NaN
    // returned as a value would fail here.
    for (const Case& k : cases)
        EXPECT_EQ(CellOperation(k.a, k.b, k.op), k.expected) << k.a << " op " << static_cast<int>(k.op) << " " << k.b;
}

// The name is folder, prefix, root of the input name, suffix and ".asc". Only the last extension
// is cut, so "roads.old.asc" keeps "roads.old", and a folder that already ends in a slash gets no
// second one. A slash inside the prefix or suffix becomes "_": "../x" before "a" gives
// ".._xa.asc", a plain file name that cannot climb out of the folder.
TEST(MapAlgebraNamesTest, OutputNamesStayInsideTheFolder) {
    struct Case {
        const char* folder;
        const char* prefix;
        const char* root;
        const char* suffix;
        const char* expected;
    };
    const Case cases[] = {
        {"/out", "sum_", "/in/roads.old.asc", "", "/out/sum_roads.old.asc"},
        {"/out/", "", "/in/a.asc", "_x", "/out/a_x.asc"},
        {"/", "", "/in/a.asc", "", "/a.asc"},
        {"/out", "../x", "/in/a.asc", "", "/out/.._xa.asc"},
        {"/out", "", "/in/a.asc", "/../../etc", "/out/a_.._.._etc.asc"},
    };
    for (const Case& k : cases) EXPECT_EQ(algebraOutputPath(k.folder, k.prefix, k.root, k.suffix), k.expected) << k.prefix;
}

// The arguments are the rows done, the rows of the pair, the pair's number counted from 1, and the
// number of pairs. The fraction is rounded to tenths with halves going to the even tenth, hence 20
// for a quarter but 80 for three quarters.
TEST(MapAlgebraProgressTest, MovesInStepsOfTen) {
    EXPECT_EQ(algebraProgress(10, 40, 1, 1), 20);    // 0.25 rounds to 0.2
    EXPECT_EQ(algebraProgress(30, 40, 1, 1), 80);    // 0.75 rounds to 0.8
    EXPECT_EQ(algebraProgress(40, 40, 1, 1), 100);
    EXPECT_EQ(algebraProgress(10, 20, 2, 3), 50);    // (0.5 + 1) / 3 = 0.5
    EXPECT_EQ(algebraProgress(20, 20, 3, 3), 100);
    // A pair with no rows reports 0 instead of dividing by 0.
    EXPECT_EQ(algebraProgress(10, 0, 1, 1), 0);
}

// A 3 x 2 grid without a sixth line, so it declares no no-data value. Cases that need one append
// their own line.
const std::string kHeader5 = "ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\n";

// The output takes its shape and header from the left grid. Each value is preceded by a space and
// each line ends in CR LF, whatever line ends and line breaks the inputs use.
TEST_F(MapAlgebraTest, PairsAreWrittenByteForByteWithTheirNoDataRules) {
    struct Case {
        const char* what;
        std::string left, right;
        Op op;
        std::string expected;
    };
    // In the fourth case 4 / 7 is written to 15 significant digits, "7x" counts as 7, and the
    // right's -9999 comes out as the left's marker -1. In the last case the right grid claims 9 x
    // 9 cells but holds 7 values; that is enough, because only the first 6 are paired with the
    // left's cells, from 3 - 1 = 2 to 3 - 6 = -3.
    const Case cases[] = {
        {"left sixth line -9999, five-line right: a right -9999 is an operand",
         kHeader5 + "NODATA_value -9999\r\n-9999 1 2\r\n3 4 5\r\n", kHeader5 + "5 -9999 0\r\n1 1 1\r\n", Op::Add,
         kHeader5 + "NODATA_value -9999\r\n -9999 -9998 2\r\n 4 5 6\r\n"},
        {"neither has a sixth line: the default line, and division by 0 as -9999",
         kHeader5 + "6 1 3\r\n8 -8 0\r\n", kHeader5 + "0 4 1\r\n2 0 0\r\n", Op::Divide,
         kHeader5 + "NODATA      -9999\r\n -9999 0.25 3\r\n 4 -9999 -9999\r\n"},
        {"five-line left, right no-data 0: the right's line, every right 0 written as 0",
         kHeader5 + "1 2 3\r\n4 5 6\r\n", kHeader5 + "NODATA_value  0\r\n0 1 0\r\n2 0.5 0\r\n", Op::Multiply,
         kHeader5 + "NODATA_value  0\r\n 0 2 0\r\n 8 2.5 0\r\n"},
        {"left header copied as it stands, values unrounded, items by their leading number",
         "ncols   3\nnrows 2\nxllcorner 0.5\nyllcorner 0\ncellsize 1\nNODATA_value -1\nextra line\n1 2 3 4 5 6\n",
         kHeader5 + "NODATA_value -9999\r\n3 3 3\r\n7x 1e300 -9999\r\n", Op::Divide,
         "ncols   3\r\nnrows 2\r\nxllcorner 0.5\r\nyllcorner 0\r\ncellsize 1\r\nNODATA_value -1\r\nextra line\r\n"
         " 0.333333333333333 0.666666666666667 1\r\n 0.571428571428571 5E-300 -1\r\n"},
        {"power: negative base with a fractional power, 0 to a negative power",
         kHeader5 + "NODATA_value -9999\r\n-8 0 -2\r\n0 2 -9999\r\n", kHeader5 + "0.5 -1 3\r\n0 10 2\r\n", Op::Power,
         kHeader5 + "NODATA_value -9999\r\n -9999 -9999 -8\r\n 1 1024 -9999\r\n"},
        {"subtraction keeps the left operand left", kHeader5 + "3 3 3\r\n3 3 3\r\n",
         "ncols 9\nnrows 9\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 2 3 4 5 6 7\n", Op::Subtract,
         kHeader5 + "NODATA      -9999\r\n 2 1 0\r\n -1 -2 -3\r\n"},
    };
    for (const Case& k : cases) {
        const std::string out = path("out.asc");
        // Collects the progress calls as row x 10 + rows, so 12 and 22 stand for rows 1 and 2 of
        // 2: one call after another, counted from 1.
        std::vector<int> rows;
        writeAlgebraPair(file("l.asc", k.left), file("r.asc", k.right), out, k.op,
                         [&](int r, int nrows) { rows.push_back(r * 10 + nrows); });
        EXPECT_EQ(slurp(out), k.expected) << k.what;
        EXPECT_EQ(rows, (std::vector<int>{12, 22})) << k.what;
        // Removed so that a case which writes nothing cannot be compared with the previous case's
        // file.
        std::filesystem::remove(out);
    }
}

// A short left grid is measured against its own header, a short right grid against the left's cell
// count, so the same file gives two different messages depending on its side.
TEST_F(MapAlgebraTest, APairThatCannotBeCombinedNamesItsGridAndWritesNothing) {
    const std::string good = file("good.asc", kHeader5 + "1 2 3\r\n4 5 6\r\n");
    const std::string shortOne = file("short.asc", kHeader5 + "1 2 3\r\n4 5\r\n");
    const std::string text = file("text.asc", "just words\r\n");
    const std::string missing = path("missing.asc");
    struct Case {
        std::string left, right, message;
    };
    const Case cases[] = {
        {missing, good, "Cannot open \"" + missing + "\": No such file or directory"},
        {good, missing, "Cannot open \"" + missing + "\": No such file or directory"},
        {shortOne, good, "The grid \"" + shortOne + "\" ends after 5 of its 6 cells."},
        {good, shortOne, "The grid \"" + shortOne + "\" holds fewer cells than the 6 cells of the grid \"" + good + "\"."},
        {good, text, "The grid \"" + text + "\" holds no cell values."},
        {text, good, "The grid \"" + text + "\" holds no cell values."},
        {file("zero.asc", "ncols 0\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\n1 2\r\n"), good,
         "The grid \"" + path("zero.asc") + "\" gives ncols as \"0\"; it must be a whole number from 1 to 32767."},
    };
    const std::string out = path("out.asc");
    for (const Case& k : cases) {
        try {
            writeAlgebraPair(k.left, k.right, out, Op::Add);
            // Reached only when nothing was thrown. It records the failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << k.message;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), k.message);
        }
        // All cases share one output path, which must not exist after any of them.
        EXPECT_FALSE(std::filesystem::exists(out)) << k.message;
    }
    // A full disk: nothing appears, the failure is reported.
    for (auto fault : {1, 3}) {
        // The named variable keeps the fault in force until the end of the loop body, so it covers
        // the call below. The valid grid serves as both operands, which leaves the writing as the
        // only thing that can fail.
        const auto scope = WriteFaultScope::failingWrite(fault);
        EXPECT_THROW(writeAlgebraPair(good, good, out, Op::Add), FileWriteError);
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

}  // namespace
}  // namespace vorda
