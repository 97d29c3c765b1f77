// Malformed grids, constraint files, palettes and bitmaps: each ends in a result or a clear error.
#include "core/shell/AsciiGrid.h"
#include "core/shell/ConstraintMask.h"
#include "core/shell/FileReadError.h"
#include "core/shell/GridTestSupport.h"
#include "core/shell/MapStatistics.h"
#include "core/shell/PaletteFile.h"
#include "core/shell/cDIB.h"

namespace vorda {
namespace {

using testing_support::ScratchDirTest;

class GridBadInputTest : public ScratchDirTest {};

const std::string kHeader = "ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\n";

TEST_F(GridBadInputTest, GridReaderGivesAClearError) {
    std::string longLine(3 << 20, 'x');  // one item longer than a read block
    std::string binary;
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 131) & 0xFF);
    struct Case {
        const char* name;
        std::string content;  // "<missing>": no file at all
        std::string error;    // expected message, with @ for the path
    } cases[] = {
        {"missing file", "<missing>", "Cannot open \"@\": No such file or directory"},
        {"empty file", "", "The grid \"@\" holds no cell values."},
        {"header only", kHeader, "The grid \"@\" holds no cell values."},
        {"no header", " 1 2 3\r\n 4 5 6\r\n", "The file \"@\" is not a grid: it does not start with header lines."},
        {"fewer cells", kHeader + " 1 2 3\r\n 4 5\r\n", "The grid \"@\" ends after 5 of its 6 cells."},
        {"huge ncols", "ncols 40000\r\nnrows 2\r\nx 0\r\ny 0\r\nc 1\r\n 1\r\n",
         "The grid \"@\" gives ncols as \"40000\"; it must be a whole number from 1 to 32767."},
        {"negative ncols", "ncols -5\r\nnrows 2\r\nx 0\r\ny 0\r\nc 1\r\n 1\r\n",
         "The grid \"@\" gives ncols as \"-5\"; it must be a whole number from 1 to 32767."},
        {"astronomic nrows", "ncols 5\r\nnrows 1e300\r\nx 0\r\ny 0\r\nc 1\r\n 1\r\n",
         "The grid \"@\" gives nrows as \"1e300\"; it must be a whole number from 1 to 32767."},
        {"zero nrows", "ncols 5\r\nnrows 0\r\nx 0\r\ny 0\r\nc 1\r\n 1\r\n",
         "The grid \"@\" gives nrows as \"0\"; it must be a whole number from 1 to 32767."},
        {"keyword without value", "ncols\r\nnrows 2\r\nx 0\r\ny 0\r\nc 1\r\n 1\r\n",
         "The grid \"@\" gives ncols as \"ncols\"; it must be a whole number from 1 to 32767."},
        {"largest header, few cells", "ncols 32767\r\nnrows 32767\r\nx 0\r\ny 0\r\nc 1\r\n 1 2 3\r\n",
         "The grid \"@\" is too short to hold the 1073676289 cells its header gives."},
        {"float overflow", kHeader + " 1 2 3\r\n 4 1e39 6\r\n",
         "The grid \"@\" holds \"1e39\" at column 2 of row 2, which is out of range."},
        {"one endless item", kHeader + longLine, "The grid \"@\" holds no cell values."},
        {"binary bytes", binary, ""},  // any clear error will do
    };
    for (const auto& c : cases) {
        const std::string p = c.content == "<missing>" ? path("missing.asc") : file("bad.asc", c.content);
        try {
            readAsciiGrid<float>(p);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const FileReadError& e) {
            if (c.error.empty()) continue;
            std::string expected = c.error;
            expected.replace(expected.find('@'), 1, p);
            EXPECT_EQ(std::string(e.what()), expected) << c.name;
        }
    }
}

TEST_F(GridBadInputTest, SharedReadersPassOverOrReportFailures) {
    const std::string inputs[] = {"", kHeader, kHeader + " 1 2", "ncols 32767\r\nnrows 32767\r\nx 0\r\ny 0\r\nc 1\r\n 1\r\n",
                                  "ncols -3\r\nnrows -3\r\n 1 2\r\n", "\r\r\r\n\n", "\"unclosed quote 1 2 3",
                                  std::string(5000, ',')};
    for (const auto& content : inputs) {
        const std::string p = file("bad.asc", content);
        Grid<double> cells;
        RasterHeader h = ReadRasterWithHeader(cells, p);
        EXPECT_LE(cells.cells().size(), content.size());
        EXPECT_GE(HeaderLineCount(p), 0);
        EXPECT_NO_THROW(NoDataText(p));
        EXPECT_NO_THROW(RasterRange(p));
        EXPECT_NO_THROW(GetMapStats(p, p));
        Grid<std::uint8_t> bytes(3, 2);
        try {
            ReadRasterToArray(p, bytes);
        } catch (const FileReadError& e) {
            EXPECT_STREQ(e.what(), "Bad Constraint!");
        }
        try {
            IsConstraintFile(p);
        } catch (const FileReadError&) {
        }
        ConstraintMask mask(3, 2);
        try {
            BuildConstraintMask(mask, {p});
        } catch (const FileReadError& e) {
            EXPECT_STREQ(e.what(), "Bad Constraint!");
        }
        EXPECT_EQ(CheckPaletteFile(p), "BAD");
        cDIB dib;
        EXPECT_FALSE(dib.CreateFromFile(p));
    }
}

}  // namespace
}  // namespace vorda
