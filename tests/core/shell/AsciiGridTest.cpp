/*
 * Checks reading of text grids: header lines are told from cells by the first line that starts
 * with a number, and header values are taken by position. Nearly every test writes a small grid to
 * a scratch file, reads it and compares header and cells. The readers differ in how they meet bad
 * input, and the tests pin this: readAsciiGrid, AsciiGridReader and ReadRasterToArray throw, while
 * ReadRasterWithHeader, NoDataText and headerLineCount give a default. Cells are addressed as
 * column, then row, both from 1, with the northern row first.
 */
#include "core/shell/AsciiGrid.h"

#include "core/shell/FileReadError.h"
#include "core/shell/GridTestSupport.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace vorda {
namespace {

using testing_support::headerLineCount;
using testing_support::ScratchDirTest;

// A grid of 3 columns and 2 rows without a sixth line, so a reader of it finds no no-data value.
// Tests that append fewer than six cells do so to get a short grid.
const std::string kHeader5 =
    "ncols 3\r\nnrows 2\r\nxllcorner 100.5\r\nyllcorner -20\r\ncellsize 30\r\n";
const std::string kHeader6 = kHeader5 + "NODATA_value -9999\r\n";

class AsciiGridTest : public ScratchDirTest {};

TEST_F(AsciiGridTest, OneHeaderReaderForEveryGridReader) {
    std::string manyTexts;
    // 120 lines of text go past the 100 lines at which the search for the first number stops.
    for (int i = 0; i < 120; ++i) manyTexts += "text\r\n";
    struct Case {
        const char* name;
        std::string content;
        int minLines;
        int count;
        bool endsInHeader;
        std::vector<std::string> values;
    } cases[] = {
        {"six lines", kHeader6 + " 1 2 3\r\n", 0, 6, false, {"3", "2", "100.5", "-20", "30", "-9999"}},
        {"lone CR line ends", "ncols 2\rnrows 1\rx 0\ry 0\rc 1\r1 2\r", 0, 5, false, {"2", "1", "0", "0", "1"}},
        {"LF line ends", "ncols 2\nnrows 1\n1 2\n", 0, 2, false, {"2", "1"}},
        {"lines wanted beyond the header", "ncols 2\nnrows 1\n1 2\n", 3, 2, false, {"2", "1", "2"}},
        {"header only", "ncols 2\r\nnrows 1\r\n", 0, 2, true, {"2", "1"}},
        {"empty", "", 5, 0, true, {}},
        {"limit", manyTexts, 0, 100, false, std::vector<std::string>(100, "text")},
    };
    for (const Case& c : cases) {
        // minLines asks for lines beyond the header: with 3 wanted and 2 header lines, the cell
        // line "1 2" is kept as well and its value is 2, yet counted stays 2. An empty file gives
        // no lines even when 5 are wanted.
        const GridHeader h = readGridHeader(file("g.asc", c.content), c.minLines);
        EXPECT_EQ(h.counted, c.count) << c.name;
        EXPECT_EQ(h.endsInHeader, c.endsInHeader) << c.name;
        std::vector<std::string> values;
        for (std::size_t i = 0; i < h.lines.size(); ++i) values.emplace_back(h.value(i));
        EXPECT_EQ(values, c.values) << c.name;
        // lineCount() is 0 when the file ends before any cell line, although counted still holds
        // the number of lines met.
        EXPECT_EQ(h.lineCount(), c.endsInHeader ? 0 : c.count) << c.name;
    }
    // One row of cells is enough here although nrows says 2, because reading the header does not
    // check the cells.
    EXPECT_EQ(readGridHeader(file("g.asc", kHeader6 + "1 2 3\r\n")).nodata, -9999.0);
    EXPECT_FALSE(readGridHeader(file("g.asc", kHeader5 + "1 2 3\r\n")).nodata);
    EXPECT_THROW(readGridHeader(path("missing.asc")), FileReadError);
}

// A header made from five values as text: its lines give them back and its numbers are those a reader
// takes; an empty value is an empty line, not the keyword.
TEST(GridHeaderOfValues, GivesTheValuesBackAsAReadHeaderWould) {
    // The count 3.4 is used as 3 columns, but the written 3.4 is kept for ncolsAsWritten.
    const GridHeader h = gridHeaderOfValues("3.4", "2", "100.50", "-2.0E+3", "30.0");
    EXPECT_EQ(h.lines, (std::vector<std::string>{"ncols 3.4", "nrows 2", "xllcorner 100.50", "yllcorner -2.0E+3",
                                                 "cellsize 30.0"}));
    EXPECT_EQ(h.lineCount(), 5);
    EXPECT_EQ(h.ncols, 3);
    EXPECT_EQ(h.nrows, 2);
    EXPECT_EQ(h.xllcorner, 100.5);
    EXPECT_EQ(h.yllcorner, -2000);
    EXPECT_EQ(h.cellsize, 30);
    EXPECT_FALSE(h.nodata);
    EXPECT_EQ(h.geometry().ncolsAsWritten, 3.4);
    // Headers are compared as numbers and not as text, so 2 matches 2.0 and -2.0E+3 matches -2000.
    EXPECT_TRUE(h.mismatches(gridHeaderOfValues("3.4", "2.0", "100.5", "-2000", "30")).empty());
    // A line holding only "ncols" would give back the word ncols as its value, which is why the
    // line is left empty. Such a header still does not count as empty(); a default-made one does.
    EXPECT_EQ(gridHeaderOfValues("", "2", "0", "0", "1").value(0), "");
    EXPECT_FALSE(gridHeaderOfValues("", "2", "0", "0", "1").empty());
    EXPECT_TRUE(GridHeader{}.empty());
}

TEST_F(AsciiGridTest, HeaderLineCountCountsItemsBeforeTheFirstNumber) {
    std::string hundredTexts;
    for (int i = 0; i < 120; ++i) hundredTexts += "text line\r\n";
    struct Case {
        const char* name;
        std::string content;
        int count;
    } cases[] = {
        {"five", kHeader5 + " 1 2 3\r\n 4 5 6\r\n", 5},
        {"six", kHeader6 + " 1 2 3\r\n 4 5 6\r\n", 6},
        {"seventh text line", kHeader6 + "note here\r\n 1 2 3\r\n 4 5 6\r\n", 7},
        {"header only", kHeader6, 0},
        {"empty", "", 0},
        {"no number in 100 items", hundredTexts + "1\r\n", 100},
        {"no header", " 1 2 3\r\n", 0},
    };
    // A count of 0 has several causes: no header, an empty file, or a header with no cells after
    // it. A missing file also gives 0 here, where readGridHeader throws.
    for (const auto& c : cases) EXPECT_EQ(headerLineCount(file("g.asc", c.content)), c.count) << c.name;
    EXPECT_EQ(headerLineCount(path("missing.asc")), 0);
}

TEST_F(AsciiGridTest, HeaderLineValueIsTheLastWord) {
    struct Case {
        const char* line;
        const char* value;
    } cases[] = {
        {"ncols 4", "4"},
        {"ncols         4", "4"},
        {"cellsize 30 ", "30"},        // trailing blanks are not a value
        {"NODATA_value\t-9999", "-9999"},  // a tab separates like a blank
        {"yllcorner 5\t", "5"},
        {"ncols", "ncols"},
        {"", ""},
        {"   ", ""},
    };
    // With a single word on the line, that word is both first and last, so a bare keyword is
    // returned as its own value.
    for (const auto& c : cases) EXPECT_EQ(headerLineValue(c.line), c.value) << '"' << c.line << '"';
}

TEST_F(AsciiGridTest, ReadsHeaderByPositionAndCellsNorthernRowFirst) {
    // Keywords play no part: the lines are taken by position.
    auto g = readAsciiGrid<double>(file("g.asc", "a 3\r\nb 2\r\nc 100.5\r\nd -20\r\ne 30\r\nf -9999\r\n 1 2 3\r\n 4 -9999 6.5\r\n"));
    EXPECT_EQ(g.header.ncols, 3);
    EXPECT_EQ(g.header.nrows, 2);
    EXPECT_DOUBLE_EQ(g.header.xllcorner, 100.5);
    EXPECT_DOUBLE_EQ(g.header.yllcorner, -20);
    EXPECT_DOUBLE_EQ(g.header.cellsize, 30);
    ASSERT_TRUE(g.header.nodata.has_value());
    EXPECT_DOUBLE_EQ(*g.header.nodata, -9999);
    // The text is kept beside the number, so the no-data value can be written again as it was
    // spelled.
    EXPECT_EQ(g.header.nodataText, "-9999");
    EXPECT_EQ(g.header.lineCount(), 6);
    EXPECT_EQ(g.cells.at(1, 1), 1);
    EXPECT_EQ(g.cells.at(3, 1), 3);
    // No-data cells come back as the plain number; telling them from data is left to the caller.
    EXPECT_EQ(g.cells.at(2, 2), -9999);
    EXPECT_EQ(g.cells.at(3, 2), 6.5);
}

TEST_F(AsciiGridTest, CellsReadTheSameHoweverTheyAreSpreadOverLines) {
    const std::vector<double> expected{1, 2, 3, 4, 5, 6};
    // Cells are taken as one run of numbers, and ncols decides where a row ends, not the line
    // ends. Blanks, tabs, commas and each kind of line end separate them, and the last number
    // needs nothing after it.
    const std::string layouts[] = {
        kHeader5 + " 1 2 3\r\n 4 5 6\r\n",
        kHeader5 + "1\r\n2\r\n3\r\n4\r\n5\r\n6",
        kHeader5 + "1 2 3 4 5 6",
        kHeader5 + "1\t2\t3\r\n4\t5\t6\r\n",
        kHeader5 + "1,2,3\n4, 5 ,6\n",
        "ncols 3\rnrows 2\rxllcorner 100.5\ryllcorner -20\rcellsize 30\r 1 2 3\r 4 5 6\r",  // CR alone
        "ncols 3\nnrows 2\nxllcorner 100.5\nyllcorner -20\ncellsize 30\n1 2 3\n4 5 6\n",  // LF alone
        "ncols 3  \r\nnrows\t2\t\r\nxllcorner 100.5 \r\nyllcorner -20\r\ncellsize 30\t\r\n 1 2 3\r\n 4 5 6 \r\n",
    };
    for (const auto& content : layouts) {
        auto g = readAsciiGrid<float>(file("g.asc", content));
        EXPECT_EQ(g.header.ncols, 3);
        EXPECT_EQ(g.header.nrows, 2);
        EXPECT_DOUBLE_EQ(g.header.cellsize, 30);
        EXPECT_EQ(std::vector<double>(g.cells.cells().begin(), g.cells.cells().end()), expected) << content;
    }
}

TEST_F(AsciiGridTest, CellsTakeTheirLeadingNumberUnlessStrict) {
    // Without the strict option "2x" reads as 2, and a leading point, a plus sign and an exponent
    // are accepted.
    const std::string p = file("g.asc", kHeader5 + " 1 2x 3\r\n .5 +4 1e2\r\n");
    auto g = readAsciiGrid<double>(p);
    EXPECT_EQ(g.cells.cells(), (std::vector<double>{1, 2, 3, 0.5, 4, 100}));
    try {
        // Strict reading stops at the first bad cell. The message counts columns and rows from 1
        // and quotes the cell as written.
        readAsciiGrid<double>(p, {.strictNumbers = true});
        FAIL() << "no error";
    } catch (const FileReadError& e) {
        EXPECT_EQ(std::string(e.what()), "The grid \"" + p + "\" holds \"2x\" at column 2 of row 1, which is not a number.");
    }
}

TEST_F(AsciiGridTest, StreamsRowByRow) {
    AsciiGridReader reader(file("g.asc", kHeader6 + " 1 2 3\r\n 4 5 6\r\n 7 8 9\r\n"));
    std::vector<double> row(3);
    ASSERT_TRUE(reader.readRow(std::span<double>(row)));
    EXPECT_EQ(row, (std::vector<double>{1, 2, 3}));
    ASSERT_TRUE(reader.readRow(std::span<double>(row)));
    EXPECT_EQ(row, (std::vector<double>{4, 5, 6}));
    EXPECT_FALSE(reader.readRow(std::span<double>(row)));  // the extra line lies past nrows
    EXPECT_EQ(reader.rowsRead(), 2);
}

TEST_F(AsciiGridTest, LargeGridAcrossManyReadBlocks) {
    // Values of many widths, so numbers fall across the ends of the read blocks.
    const int ncols = 777, nrows = 613;
    std::string text = "ncols " + std::to_string(ncols) + "\r\nnrows " + std::to_string(nrows) +
                       "\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\n";
    std::vector<double> expected;
    for (int r = 0; r < nrows; ++r) {
        for (int c = 0; c < ncols; ++c) {
            const int k = r * ncols + c;
            // Every seventh value is negative or zero, other multiples of five are large, and the
            // rest are small fractions, so the length of the text changes from cell to cell.
            const double v = (k % 7 == 0) ? -k / 8.0 : (k % 5 == 0 ? k * 1000003.0 : k / 1024.0);
            expected.push_back(v);
            char buf[64];
            // Both formats write 17 significant digits, which is enough for a double to come back
            // unchanged.
            std::snprintf(buf, sizeof buf, (k % 3 == 0) ? " %.17g" : " %.16e", v);
            text += buf;
        }
        text += "\r\n";
    }
    // Guards the test itself: under 3 MiB the text might no longer span many read blocks.
    ASSERT_GT(text.size(), 3u << 20);
    auto g = readAsciiGrid<double>(file("big.asc", text));
    ASSERT_EQ(g.cells.cells().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_DOUBLE_EQ(g.cells.cells()[i], expected[i]) << "cell " << i;
}

TEST_F(AsciiGridTest, PlainDecimalsReadExactlyAsFromChars) {
    // The fixed seed makes the same numbers on every run, so a failing cell can be found again.
    std::uint64_t state = 7;
    auto next = [&] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<unsigned>(state >> 33);
    };
    const int ncols = 1000, nrows = 100;
    std::string text = "ncols 1000\r\nnrows 100\r\nx 0\r\ny 0\r\nc 1\r\n";
    std::vector<double> expected;
    for (int i = 0; i < ncols * nrows; ++i) {
        std::string token = (next() % 3 == 0) ? "-" : "";
        const unsigned digits = 1 + next() % 17;  // past the quick path's 15 digits too
        // A point at 0 or at the digit count is never written, which leaves whole numbers in the
        // mix. With 4 digits and point 2 the token looks like 12.34.
        const unsigned point = next() % (digits + 1);
        for (unsigned d = 0; d < digits; ++d) {
            if (d == point && d > 0) token += '.';
            token += static_cast<char>('0' + next() % 10);
        }
        double v = 0;
        // from_chars gives the correctly rounded value and serves as the yardstick. The comparison
        // below is exact, so an error in the last bit fails.
        std::from_chars(token.data(), token.data() + token.size(), v);
        expected.push_back(v);
        text += " " + token;
        if (i % ncols == ncols - 1) text += "\r\n";
    }
    auto g = readAsciiGrid<double>(file("p.asc", text));
    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(g.cells.cells()[i], expected[i]) << "cell " << i;
}

TEST_F(AsciiGridTest, ReadRasterWithHeaderPassesOverFailures) {
    Grid<double> cells;
    // A file that cannot be opened leaves a header of zeros and empty cells instead of an error,
    // so callers have to look at ncols or nrows.
    GridHeader h = ReadRasterWithHeader(cells, path("missing.asc"));
    EXPECT_EQ(h.ncols, 0);
    EXPECT_EQ(h.nrows, 0);
    EXPECT_EQ(h.cellsize, 0);
    EXPECT_FALSE(h.nodata.has_value());
    EXPECT_TRUE(cells.empty());

    // Five header lines: no no-data value.
    h = ReadRasterWithHeader(cells, file("g.asc", kHeader5 + " 1 2 3\r\n 4 5 6\r\n"));
    EXPECT_FALSE(h.nodata.has_value());
    EXPECT_EQ(h.nodataText, "");
    EXPECT_EQ(cells.at(3, 2), 6);

    // A seventh text line is a header line too; line 6 stays the no-data value.
    h = ReadRasterWithHeader(cells, file("g.asc", kHeader6 + "extra line\r\n 1 2 3\r\n 4 5 6\r\n"));
    EXPECT_EQ(h.lineCount(), 7);
    EXPECT_EQ(h.nodata, -9999);
    EXPECT_EQ(cells.at(1, 1), 1);

    // A file that ends early: the remaining cells take the last value read.
    h = ReadRasterWithHeader(cells, file("g.asc", kHeader5 + " 1 2 3\r\n 4\r\n"));
    // The fifth and sixth cells are missing and repeat the 4. Nothing in the result tells such
    // cells from real ones.
    EXPECT_EQ(cells.cells(), (std::vector<double>{1, 2, 3, 4, 4, 4}));

    // ncols beyond 16 bits stays 0 and no cells are read.
    h = ReadRasterWithHeader(cells, file("g.asc", "ncols 40000\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\n 1\r\n"));
    // 40000 is above 32767, the largest signed 16-bit number. Only ncols is lost; nrows is still
    // read as 2.
    EXPECT_EQ(h.ncols, 0);
    EXPECT_EQ(h.nrows, 2);
    EXPECT_TRUE(cells.empty());

    // Halves round to even.
    h = ReadRasterWithHeader(cells, file("g.asc", "ncols 2.5\r\nnrows 1.5\r\nx 0\r\ny 0\r\nc 1\r\n 7 8\r\n"));
    // 2.5 goes down to 2 and 1.5 goes up to 2, so the grid is 2 by 2.
    EXPECT_EQ(h.ncols, 2);
    EXPECT_EQ(h.nrows, 2);
    EXPECT_EQ(ReadRasterWithNoData(cells, file("g.asc", kHeader6 + " 1 2 3 4 5 6")), -9999);
}

TEST_F(AsciiGridTest, ReadRasterToArrayConvertsToTheCallersType) {
    // The caller sizes the array beforehand, 3 by 2 as in the header. On conversion 2.5 becomes 2,
    // again half to even.
    Grid<std::uint8_t> bytes(3, 2);
    ReadRasterToArray(file("c.asc", kHeader6 + " 1 0 1\r\n 0 255 2.5\r\n"), bytes);
    EXPECT_EQ(bytes.cells(), (std::vector<std::uint8_t>{1, 0, 1, 0, 255, 2}));

    // A negative no-data value does not fit a byte: the cells before it stay.
    Grid<std::uint8_t> mask(3, 2, 7);
    try {
        ReadRasterToArray(file("c.asc", kHeader6 + " 1 0 1\r\n 0 -9999 1\r\n"), mask);
        FAIL() << "no error";
    } catch (const FileReadError& e) {
        EXPECT_STREQ(e.what(), "Bad Constraint!");
    }
    // Cells are stored as they are read, so a failure leaves the array partly filled: four new
    // cells, then the 7s it was made with.
    EXPECT_EQ(mask.cells(), (std::vector<std::uint8_t>{1, 0, 1, 0, 7, 7}));

    Grid<float> floats(3, 2);
    // Unlike ReadRasterWithHeader, this reader treats missing cells as an error and does not
    // repeat the last value.
    EXPECT_THROW(ReadRasterToArray(file("c.asc", kHeader6 + " 1 0 1\r\n"), floats), FileReadError);
    EXPECT_THROW(ReadRasterToArray(path("missing.asc"), floats), FileReadError);
    // The same -9999 that a byte cannot hold is an ordinary value for a float array.
    ReadRasterToArray(file("c.asc", kHeader6 + " 1 0 1\r\n 0 -9999 1\r\n"), floats);
    EXPECT_EQ(floats.at(2, 2), -9999.0f);
}

TEST_F(AsciiGridTest, RasterRangeOverTheCellsThatAreNotNoData) {
    struct Case {
        const char* name;
        std::string content;
        bool scaled;
        double min, max;
    } cases[] = {
        {"all 7", kHeader6 + " 7 7 7\r\n 7 7 7\r\n", false, 7, 7.1},
        {"all no-data", kHeader6 + " -9999 -9999 -9999\r\n -9999 -9999 -9999\r\n", false, 0, 0.1},
        {"0 to 255 and no-data", kHeader6 + " 0 -9999 255\r\n 17 -9999 3\r\n", true, 0, 255},
        {"no sixth line counts every cell", kHeader5 + " 0 -9999 255\r\n 17 1 3\r\n", false, -9999, 255},
        {"0 to 254", kHeader6 + " 0 254 1\r\n 2 3 4\r\n", false, 0, 254},
        {"1 to 255", kHeader6 + " 1 255 1\r\n 2 3 4\r\n", false, 1, 255},
    };
    for (const auto& c : cases) {
        const std::string p = file("r.asc", c.content);
        // The opened grid gives the same range on the same open, and then reads its cells from the first.
        AsciiGridReader grid(p);
        // Both ways of asking must agree: by path, and on a grid that is already open.
        for (const RasterValueRange& r : {RasterRange(p), grid.valueRange()}) {
            EXPECT_EQ(r.Scaled, c.scaled) << c.name;
            EXPECT_DOUBLE_EQ(r.Min, c.min) << c.name;
            EXPECT_DOUBLE_EQ(r.Max, c.max) << c.name;
        }
        std::vector<double> row(3), first(3);
        ASSERT_TRUE(grid.readRow(std::span<double>(row))) << c.name;
        // A fresh reader supplies the first row for comparison, proving that valueRange() did not
        // use up any cells of the open grid.
        AsciiGridReader(p).readRow(std::span<double>(first));
        EXPECT_EQ(row, first) << c.name;
    }
    // The header declares only 6 cells, yet 256 values follow. The first six end at 5, so reaching
    // 255 shows that the range covers the numbers past nrows too.
    std::string every = kHeader6;
    for (int v = 0; v <= 255; ++v) every += " " + std::to_string(v);
    int yields = 0;
    // The callback has to run at least once during the scan; how often is left open.
    RasterValueRange r = RasterRange(file("r.asc", every), [&] { ++yields; });
    EXPECT_TRUE(r.Scaled);
    EXPECT_GT(yields, 0);
    EXPECT_THROW(RasterRange(path("missing.asc")), FileReadError);
}

TEST_F(AsciiGridTest, NoDataTextIsTheSixthLinesValue) {
    // An empty text means there is no sixth header line, and a missing file gives the same answer.
    EXPECT_EQ(NoDataText(file("g.asc", kHeader5 + " 1 2 3\r\n 4 5 6\r\n")), "");
    EXPECT_EQ(NoDataText(file("g.asc", kHeader6 + " 1 2 3\r\n 4 5 6\r\n")), "-9999");
    EXPECT_EQ(NoDataText(file("g.asc", kHeader5 + "NODATA_value -1.5e3\r\nmore text\r\n 1 2 3\r\n")), "-1.5e3");
    // No number is required: a sixth line of one word gives back that word.
    EXPECT_EQ(NoDataText(file("g.asc", kHeader5 + "nodata\r\n 1 2 3\r\n")), "nodata");
    EXPECT_EQ(NoDataText(path("missing.asc")), "");
}

}  // namespace
}  // namespace vorda
