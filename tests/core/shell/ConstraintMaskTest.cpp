/*
 * Checks how constraint grids become one mask of 0 and 1 cells. A file is first judged by its
 * values, whether it can serve as a constraint at all; the mask is then built from a list of
 * files, combined row by row. The tests also fix what is left in the mask when a file ends early
 * or does not fit. Each test writes its own small grids to a scratch folder.
 */
#include "core/shell/ConstraintMask.h"

#include "core/shell/FileReadError.h"
#include "core/shell/GridTestSupport.h"

namespace vorda {
namespace {

using testing_support::ScratchDirTest;

// Five header lines without a no-data value. The six-line header is built from this one, so this
// definition has to stay first.
const std::string kHeader5 = "ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\n";
const std::string kHeader6 = kHeader5 + "NODATA_value -9999\r\n";

class ConstraintMaskTest : public ScratchDirTest {
protected:
    // The default size matches the two headers above. Cells come back row by row, so index 3 is
    // the start of the second row. An unusable file throws out of this helper.
    std::vector<std::uint8_t> mask(const std::vector<std::string>& paths, int ncols = 3, int nrows = 2) {
        ConstraintMask m(ncols, nrows);
        BuildConstraintMask(m, paths);
        return m.cells();
    }
};

// The sixth header line decides about -9999: with it the value is accepted as no-data, without it
// the value is as foreign as a 2.
TEST_F(ConstraintMaskTest, IsConstraintFileAcceptsOnlyZeroOneAndNoData) {
    struct Case {
        const char* name;
        std::string content;
        bool accepted;
    } cases[] = {
        {"zeros and ones", kHeader5 + " 1 0 1\r\n 0 1 1\r\n", true},
        {"written as 1.0", kHeader5 + " 1.0 0.0 1\r\n 0 1 1\r\n", true},
        {"no-data -9999 with a sixth line", kHeader6 + " 1 -9999 1\r\n 0 1 1\r\n", true},
        {"no-data without a sixth line", kHeader5 + " 1 -9999 1\r\n 0 1 1\r\n", false},
        {"a 2", kHeader6 + " 1 0 1\r\n 0 2 1\r\n", false},
        {"a half", kHeader6 + " 1 0 1\r\n 0 0.5 1\r\n", false},
        {"text cell", kHeader6 + " 1 0 1\r\n 0 yes 1\r\n", false},
        {"tabs", kHeader6 + "1\t0\t1\r\n0\t1\t-9999\r\n", true},
    };
    for (const auto& c : cases) EXPECT_EQ(IsConstraintFile(file("c.asc", c.content)), c.accepted) << c.name;

    std::string longHeader;  // header lines beyond 100 still count (up to 1000 items)
    // Two words a line make 300 items, well under the limit, although the lines go past 100.
    for (int i = 0; i < 150; ++i) longHeader += "comment line\r\n";
    EXPECT_TRUE(IsConstraintFile(file("c.asc", longHeader + " 1 0\r\n")));

    // False means the file was read and holds other values. A file that is missing, has no header
    // or ends before its first number gives no basis for an answer and throws instead.
    EXPECT_THROW(IsConstraintFile(path("missing.asc")), FileReadError);
    EXPECT_THROW(IsConstraintFile(file("c.asc", kHeader6)), FileReadError);            // ends before a number
    EXPECT_THROW(IsConstraintFile(file("c.asc", " 1 0 1\r\n 0 1 1\r\n")), FileReadError);  // no header lines
}

// With nothing to combine the mask is 1 throughout, for 3 x 2 = 6 cells.
TEST_F(ConstraintMaskTest, NoConstraintKeepsEveryCell) {
    EXPECT_EQ(mask({}), (std::vector<std::uint8_t>(6, 1)));
}

// A cell stays 1 only if both files have 1 there. File a clears index 1 and file b index 5, and
// the order of the files makes no difference.
TEST_F(ConstraintMaskTest, ConstraintsCombineByAnd) {
    const std::string a = file("a.asc", kHeader6 + " 1 0 1\r\n 1 1 1\r\n");
    const std::string b = file("b.asc", kHeader6 + " 1 1 1\r\n 1 1 0\r\n");
    EXPECT_EQ(mask({a, b}), (std::vector<std::uint8_t>{1, 0, 1, 1, 1, 0}));
    EXPECT_EQ(mask({b, a}), (std::vector<std::uint8_t>{1, 0, 1, 1, 1, 0}));
}

// Values are separated by blanks, tabs or line ends, so the line layout need not match the grid
// rows. A no-data cell counts as 0 in the mask.
TEST_F(ConstraintMaskTest, CellsAreTakenByValueWhateverTheLayout) {
    // Reading one character per cell would misplace every cell after a -9999, a 1.0 or a tab.
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::uint8_t> expected;
    } cases[] = {
        {"one blank before each value", kHeader6 + " 1 0 1\r\n 0 1 1\r\n", {1, 0, 1, 0, 1, 1}},
        {"no-data -9999", kHeader6 + " -9999 1 1\r\n 1 -9999 1\r\n", {0, 1, 1, 1, 0, 1}},
        {"values written 1.0", kHeader6 + " 1.0 0.0 1.0\r\n 0.0 1.0 1.0\r\n", {1, 0, 1, 0, 1, 1}},
        {"tabs", kHeader6 + "1\t0\t1\r\n0\t1\t1\r\n", {1, 0, 1, 0, 1, 1}},
        {"no leading blank", kHeader6 + "1 0 1\r\n0 1 1\r\n", {1, 0, 1, 0, 1, 1}},
        {"trailing blank", kHeader6 + " 1 0 1 \r\n 0 1 1 \r\n", {1, 0, 1, 0, 1, 1}},
        {"one value per line", kHeader6 + "1\r\n0\r\n1\r\n0\r\n1\r\n1\r\n", {1, 0, 1, 0, 1, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(mask({file("c.asc", c.content)}), c.expected) << c.name;
}

TEST_F(ConstraintMaskTest, AConstraintThatCannotBeUsedIsABadConstraint) {
    const std::string good = file("good.asc", kHeader6 + " 1 1 1\r\n 1 1 1\r\n");
    const std::string shortOne = file("short.asc", kHeader6 + " 1 0 1\r\n");
    const std::string wider = file("wide.asc", "ncols 4\r\nnrows 2\r\nx 0\r\ny 0\r\nc 1\r\n 1 1 1 1\r\n 1 1 1 1\r\n");
    // The unusable file is placed first, last and alone, so a usable neighbour cannot hide it. The
    // wide grid has four columns where the mask has three.
    const std::vector<std::vector<std::string>> lists = {
        {path("missing.asc")}, {good, shortOne}, {shortOne, good}, {wider}, {good, wider},
    };
    for (const auto& list : lists) {
        // The mask starts filled with 7, a value no constraint can produce, so cells that were not
        // written stand out.
        ConstraintMask m(3, 2, 7);
        try {
            BuildConstraintMask(m, list);
            ADD_FAILURE() << "no error for " << list.back();
        } catch (const FileReadError& e) {
            EXPECT_STREQ(e.what(), "Bad Constraint!");
        }
    }
    // Rows before the first row some constraint cannot give are filled; later rows keep what they held.
    const std::string header4 = "ncols 3\r\nnrows 4\r\nx 0\r\ny 0\r\nc 1\r\n";
    const std::string ends3 = file("ends3.asc", header4 + " 1 1 1\r\n 1 1 0\r\n 1\r\n");
    const std::string bad2 = file("bad2.asc", header4 + " 0 1 1\r\n 1 1 1\r\n 1 1 1\r\n 1 1 1\r\n 1 x 1\r\n");
    const std::string ends2 = file("ends2.asc", header4 + " 0 1 1\r\n 1 1\r\n");
    const std::string all4 = file("all4.asc", header4 + " 1 1 1\r\n 1 1 1\r\n 1 1 1\r\n 1 1 1\r\n");
    struct Partial {
        std::vector<std::string> list;
        int nrows;
        std::vector<std::uint8_t> expected;
    };
    // A row is written only once each file has given it whole. With ends3 and ends2, the first row
    // is 1 1 1 and 0 1 1, giving 0 1 1. The second is complete in ends3 but cut short in ends2, so
    // it keeps its 7s, and so do the rows after it.
    const Partial partial[] = {
        {{good, shortOne}, 2, {1, 0, 1, 7, 7, 7}},
        {{all4, ends3}, 4, {1, 1, 1, 1, 1, 0, 7, 7, 7, 7, 7, 7}},
        {{ends3, ends2}, 4, {0, 1, 1, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
        {{ends2, ends3}, 4, {0, 1, 1, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
        {{bad2, all4}, 4, {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},  // text past the last row is not read
    };
    for (const Partial& c : partial) {
        ConstraintMask m(3, c.nrows, 7);
        // The error was checked above. Here the cells are compared whether or not the build threw,
        // since the last list fills the whole mask.
        try {
            BuildConstraintMask(m, c.list);
        } catch (const FileReadError&) {
        }
        EXPECT_EQ(m.cells(), c.expected) << c.list.front() << " " << c.list.back();
    }
}

}  // namespace
}  // namespace vorda
