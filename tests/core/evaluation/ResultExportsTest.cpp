/*
 * Pins the text of two exports: a grid of counts per cell, written plain or scaled to 0..255, and
 * a table of 256 value counts. The fixture supplies a header and a count grid of matching size;
 * the grid goes to a scratch file and is read back for comparison. The table is compared as text
 * without a file.
 */
#include "core/evaluation/ResultExports.h"
#include "core/shell/FileWriter.h"
#include "core/shell/WriteFaultScope.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vorda {
namespace {

using testing_support::slurp;

class ResultExportsTest : public testing_support::ScratchDirTest {
protected:
    static GridHeader header(int ncols, int nrows) {
        GridHeader h;
        h.ncols = ncols;
        h.nrows = nrows;
        h.xllcorner = 500000.5;
        h.yllcorner = 0;
        h.cellsize = 10;
        h.nodata = -9999;  // never written
        return h;
    }
    static Grid<std::int16_t> counts(int ncols, int nrows, std::vector<std::int16_t> cells) {
        Grid<std::int16_t> g(ncols, nrows);
        g.cells() = std::move(cells);
        return g;
    }
};

TEST_F(ResultExportsTest, CountGridByteForByte) {
    const std::string out = path("counts.asc");
    // Without weighting the counts stay whole numbers, and the 2 decimals asked for have no
    // effect.
    writeCellFrequencyGrid(out, header(3, 2), counts(3, 2, {0, 1, 0, 2, 0, 0}), false, 2);
    EXPECT_EQ(slurp(out),
              "ncols         3\r\nnrows         2\r\nxllcorner     500000.5\r\nyllcorner     0\r\n"
              "cellsize      10\r\n 0 1 0\r\n 2 0 0\r\n");
}

// A weight is (count - smallest) / (largest - smallest) * 255: among 0..4 a count of 1 gives
// 63.75, or 64 without decimals. Among 2..4 a count of 3 gives 127.5, written as 128.
TEST_F(ResultExportsTest, WeightedGridScalesTheCountRangeToTheDecimals) {
    const struct {
        std::vector<std::int16_t> cells;
        int decimals;
        const char* line;
    } cases[] = {
        {{0, 1, 2, 3, 4}, 2, " 0 63.75 127.5 191.25 255\r\n"},
        {{0, 1, 2, 3, 4}, 0, " 0 64 128 191 255\r\n"},
        {{2, 3, 4, 3, 2}, 0, " 0 128 255 128 0\r\n"},  // the smallest count is 0, also when not 0 itself
        {{3, 3, 3, 3, 3}, 2, " 0 0 0 0 0\r\n"},        // no range: every cell 0
    };
    for (const auto& c : cases) {
        const std::string out = path("w.asc");
        writeCellFrequencyGrid(out, header(5, 1), counts(5, 1, c.cells), true, c.decimals);
        const std::string text = slurp(out);
        // The first 10 followed by CRLF ends the cellsize line, so adding its 4 characters lands
        // on the first grid row.
        EXPECT_EQ(text.substr(text.find("10\r\n") + 4), c.line);
    }
}

TEST_F(ResultExportsTest, AFailedWriteKeepsTheOldGrid) {
    const std::string out = file("keep.asc", "old");
    {
        // A grid written straight into keep.asc would already have lost the old text by the time
        // the commit fails.
        const auto fault = WriteFaultScope::failingCommit();
        EXPECT_THROW(writeCellFrequencyGrid(out, header(3, 2), counts(3, 2, {0, 1, 0, 2, 0, 0}), false, 0),
                     FileWriteError);
    }
    EXPECT_EQ(slurp(out), "old");
}

TEST_F(ResultExportsTest, FrequencyTableHas256Lines) {
    FrequencyTable table{};
    table[12] = 5;
    table[255] = 3;
    const std::string text = frequencyTableCsv(table);
    EXPECT_EQ(text.substr(0, 10), "0,0\r\n1,0\r\n");
    // The leading CRLF ties the match to the line of 12; 112 and 212 end in the same digits.
    EXPECT_NE(text.find("\r\n12,5\r\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 7), "255,3\r\n");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 256);
}

}  // namespace
}  // namespace vorda
