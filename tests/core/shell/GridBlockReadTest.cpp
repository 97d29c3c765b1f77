// A whole grid is parsed in blocks side by side; whatever a file holds, the cells and the message must be
// the ones the reader gives taking the cells one row at a time. The grids here are large enough (about
// half a megabyte of text) to be cut into many blocks, with the faults placed in early and late ones.
#include "core/shell/AsciiGrid.h"
#include "core/shell/FileReadError.h"
#include "core/shell/GridTestSupport.h"

#include <charconv>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace vorda {
namespace {

using testing_support::ScratchDirTest;

// 240 columns by 320 rows make 76,800 cells, a number that appears in the expected messages, so
// changing either size means changing those too.
constexpr int kCols = 240;
constexpr int kRows = 320;

// The cells of a grid as text, one item each, in file order.
struct GridText {
    std::vector<std::string> items;
    int rows = kRows;               // as the header gives it
    std::string separator = " ";    // between the cells of a line
    std::string lineEnd = "\r\n";
    int cellsPerLine = kCols;       // 0: every cell on one line
    std::string after;              // after the last cell

    GridText() : items(plainItems()) {}
    static const std::vector<std::string>& plainItems() {
        static const std::vector<std::string> plain = [] {
            std::vector<std::string> all;
            for (int k = 0; k < kCols * kRows; ++k) {
                char buf[32];
                // k = 11 gives -11, k = 1 gives 79.19 and k = 13 gives 2947 / 100 = 29.47. These
                // have at most five significant digits, so %g, which keeps six, writes them
                // without loss. The largest product, 76799 * 7919, is about 608 million and fits
                // an int.
                const double v = (k % 11 == 0) ? -(k % 97) : ((k * 7919) % 100000) / 100.0;
                std::snprintf(buf, sizeof buf, "%g", v);
                all.emplace_back(buf);
            }
            return all;
        }();
        return plain;
    }
    // Row and column count from 1, as in the messages: cell(300, 17) is item 299 * 240 + 16 =
    // 71776. After an erase the later items sit one place further forward, so change cells first.
    std::string& cell(int row, int col) { return items[static_cast<std::size_t>((row - 1) * kCols + (col - 1))]; }

    std::string text() const {
        std::string t;
        t.reserve(items.size() * 8);
        t += "ncols " + std::to_string(kCols) + "\r\nnrows " + std::to_string(rows) +
                        "\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\nNODATA_value -9999\r\n";
        for (std::size_t i = 0; i < items.size(); ++i) {
            t += items[i];
            // Lines are cut by item count, not by column, so they need not match rows. With seven
            // to a line, 76,800 leaves 3 over, and the last cell is followed by a separator, not a
            // line end.
            const bool lineDone = cellsPerLine > 0 && (i + 1) % static_cast<std::size_t>(cellsPerLine) == 0;
            t += lineDone ? lineEnd : separator;
        }
        return t + after;
    }
};

// Holds cells or an error, not both, so rows handed out before a failure do not make a row-wise
// reading differ from a whole one.
struct Outcome {
    std::vector<float> cells;
    std::string error;
};

Outcome wholeGrid(const std::string& path, GridReadOptions options) {
    try {
        return {readAsciiGrid<float>(path, options).cells.cells(), ""};
    } catch (const FileReadError& e) {
        return {{}, e.what()};
    }
}

// One row per readRow, or rowsAtATime per readRows.
Outcome rowByRow(const std::string& path, GridReadOptions options, int rowsAtATime) {
    Outcome out;
    try {
        AsciiGridReader reader(path, options);
        std::vector<float> rows(static_cast<std::size_t>(kCols * rowsAtATime));
        // Every pass reads a row or more, or ends: a reader that keeps giving rows past the grid's is a fault.
        for (int pass = 0;; ++pass) {
            if (pass > kRows + 1) {
                ADD_FAILURE() << "rows read past the end of the grid";
                break;
            }
            int got = 0;
            if (rowsAtATime == 1)
                got = reader.readRow(std::span<float>(rows)) ? 1 : 0;
            else
                got = reader.readRows(std::span<float>(rows));
            if (got == 0) break;
            // Only the rows just read are taken: at 37 a time, eight calls give 296 rows and the
            // ninth gives 24, with older values left behind them in the buffer.
            out.cells.insert(out.cells.end(), rows.begin(), rows.begin() + got * kCols);
        }
    } catch (const FileReadError& e) {
        return {{}, e.what()};
    }
    return out;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    // Compares bits because NaN is unequal to itself; this also tells -0 from 0. Empty vectors are
    // settled first, as their data pointers may be null, which memcmp must not be given.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

struct Case {
    const char* name;
    std::function<void(GridText&)> change;
    GridReadOptions options;
    std::string error;  // after "The grid "<path>" "; empty: the grid reads
};

class GridBlockReadTest : public ScratchDirTest {};

TEST_F(GridBlockReadTest, EveryFileReadsAsRowByRow) {
    const GridReadOptions strict{.strictNumbers = true};
    const GridReadOptions asNaN{.strictNumbers = true, .unreadableAsNaN = true};
    const Case cases[] = {
        {"plain", [](GridText&) {}, {}, ""},
        {"a bad item late", [](GridText& g) { g.cell(300, 17) = "7x"; }, strict,
         "holds \"7x\" at column 17 of row 300, which is not a number."},
        {"a bad item in the first row", [](GridText& g) { g.cell(1, 3) = "3x"; }, strict,
         "holds \"3x\" at column 3 of row 1, which is not a number."},
        {"the first fault in file order wins",
         [](GridText& g) {
             // Changed in a different order from that of the file, with two later faults beside
             // the earliest: row 120 must win even if a block further on meets its fault first.
             g.cell(310, 9) = "2z";
             g.cell(120, 5) = "4q";
             g.cell(121, 5) = "1e39";
         },
         strict, "holds \"4q\" at column 5 of row 120, which is not a number."},
        {"out of range for the cells", [](GridText& g) { g.cell(280, 1) = "1e39"; }, {},
         "holds \"1e39\" at column 1 of row 280, which is out of range."},
        {"a short row", [](GridText& g) { g.items.erase(g.items.begin() + 250 * kCols - 1); }, {},
         "ends after 76799 of its 76800 cells."},
        {"too few rows", [](GridText& g) { g.items.resize(317 * kCols); }, {},
         "ends after 76080 of its 76800 cells."},
        {"a short row before a bad item", [](GridText& g) {
             // Item 314 * 240 + 1 moves one place forward when an earlier item goes, from column 2
             // to column 1 of row 315. The grid also ends a cell short, but the bad item comes
             // first.
             g.cell(315, 2) = "9bad";
             g.items.erase(g.items.begin() + 10);
         },
         strict, "holds \"9bad\" at column 1 of row 315, which is not a number."},
        {"unreadable items as NaN",
         [](GridText& g) {
             g.cell(3, 3) = "5a";
             g.cell(200, 100) = "1.2.3";
             g.cell(320, 240) = "1-2";
         },
         asNaN, ""},
        {"leading numbers", [](GridText& g) {
             // Without strictNumbers an item may go on after its leading number. Every 997th item
             // spreads 78 of these over the grid.
             for (std::size_t i = 0; i < g.items.size(); i += 997) g.items[i] = "+12kg";
         },
         {}, ""},
        {"empty items between commas", [](GridText& g) { g.cell(250, 10) = "7,,"; }, {}, ""},
        {"a quoted item over many lines",
         [](GridText& g) {
             // One item of 70,000 characters between its quotes, full of digits and line ends: a
             // block cut inside it must not take these for cells.
             std::string quoted = "\"";
             for (int i = 0; i < 10000; ++i) quoted += "1 2 3\r\n";
             g.cell(200, 1) = quoted + "\"";
         },
         {}, ""},
        {"a quoted item over many lines, strict", [](GridText& g) { g.cell(200, 1) = "\"9\r\n9\r\n9\""; }, strict,
         "holds \"9\r\n9\r\n9\" at column 1 of row 200, which is not a number."},
        {"text after the last cell", [](GridText& g) { g.after = "end of grid\r\n\"open"; }, strict, ""},
        {"line feeds alone", [](GridText& g) { g.lineEnd = "\n"; }, {}, ""},
        {"carriage returns alone", [](GridText& g) { g.lineEnd = "\r"; }, {}, ""},
        {"commas between cells", [](GridText& g) { g.separator = ", "; }, strict, ""},
        {"seven cells to a line, commas between",
         [](GridText& g) {
             g.cellsPerLine = 7;
             g.separator = ",";
         },
         strict, ""},
        {"every cell on one line", [](GridText& g) { g.cellsPerLine = 0; }, strict, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridText g;
        c.change(g);
        const std::string p = file("g.asc", g.text());
        // A smaller file might not be cut into many blocks, and the comparison would then say
        // little about them.
        ASSERT_GT(testing_support::fs::file_size(p), std::uintmax_t{400} << 10);
        const Outcome whole = wholeGrid(p, c.options);
        EXPECT_EQ(whole.error, c.error.empty() ? "" : "The grid \"" + p + "\" " + c.error);
        if (c.error.empty()) {
            EXPECT_EQ(whole.cells.size(), std::size_t{kCols * kRows});
        }
        for (int rowsAtATime : {1, 37}) {
            const Outcome rows = rowByRow(p, c.options, rowsAtATime);
            EXPECT_EQ(rows.error, whole.error) << rowsAtATime << " rows at a time";
            EXPECT_TRUE(sameBits(rows.cells, whole.cells)) << rowsAtATime << " rows at a time";
        }
    }
}

TEST_F(GridBlockReadTest, CellsAreTheNumbersWritten) {
    GridText g;
    g.cellsPerLine = 13;
    const auto grid = readAsciiGrid<float>(file("g.asc", g.text()));
    ASSERT_EQ(grid.cells.cells().size(), g.items.size());
    for (std::size_t i = 0; i < g.items.size(); ++i) {
        double v = 0;
        // The expected value is parsed from the item's own text and then narrowed to float, so
        // this checks the numbers themselves, where the test above only checks that the readings
        // agree.
        std::from_chars(g.items[i].data(), g.items[i].data() + g.items[i].size(), v);
        ASSERT_EQ(grid.cells.cells()[i], static_cast<float>(v)) << "cell " << i;
    }
}

}  // namespace
}  // namespace vorda
