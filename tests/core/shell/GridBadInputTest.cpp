// Malformed grids, constraint files, palettes and bitmaps: each ends in a result or a clear error.
#include "core/shell/AsciiGrid.h"
#include "core/shell/ConstraintMask.h"
#include "core/shell/FileReadError.h"
#include "core/shell/GridTestSupport.h"
#include "core/shell/MapStatistics.h"
#include "core/shell/PaletteFile.h"
#include "core/shell/cDIB.h"
#include "support/HostileGrids.h"

namespace vorda {
namespace {

using testing_support::failureText;
using testing_support::headerLineCount;
using testing_support::ScratchDirTest;

class GridBadInputTest : public ScratchDirTest {};

// Promises 3 by 2 cells, so a case built on it needs 6 items to be complete, and gives no NODATA
// line.
const std::string kHeader = "ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\n";

// Each case must end in a FileReadError, with its whole text compared wherever one is given. 1e39
// fits a double but not a float, whose largest value is about 3.4e38. The largest header asks for
// 32767 * 32767 = 1,073,676,289 cells, about 4 GB as floats, and the file's length has to rule
// that out.
TEST_F(GridBadInputTest, GridReaderGivesAClearError) {
    std::string longLine(3 << 20, 'x');  // one item longer than a read block
    std::string binary;
    // As 131 is odd, each run of 256 bytes holds every byte value once, zero and line ends among
    // them: i = 1 gives 131, i = 2 gives 262 & 255 = 6.
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 131) & 0xFF);
    struct Case {
        const char* name;
        std::string content;  // "<missing>": no file at all
        // The @ is replaced once, so a message that is not empty must hold it; rows and columns in
        // it count from 1.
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
        {"one endless item", kHeader + longLine,
         "The file \"@\" is not a grid: a line of its header is longer than 4096 characters."},
        {"binary bytes", binary, ""},  // any clear error will do
    };
    for (const auto& c : cases) {
        // Each case overwrites the same bad.asc; the missing one uses a name that is never
        // written.
        const std::string p = c.content == "<missing>" ? path("missing.asc") : file("bad.asc", c.content);
        try {
            readAsciiGrid<float>(p);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const FileReadError& e) {
            // For the binary bytes the type alone is checked; another exception type would escape
            // and fail the test.
            if (c.error.empty()) continue;
            std::string expected = c.error;
            expected.replace(expected.find('@'), 1, p);
            EXPECT_EQ(std::string(e.what()), expected) << c.name;
        }
    }
}

// Runs every forgiving reader over each file. ReadRasterWithHeader leaves a size at 0 or takes it
// as written, even -3, and gives cells only for the header-only file, 6 of them and all zero. The
// constraint readers are the ones that throw.
TEST_F(GridBadInputTest, SharedReadersPassOverOrReportFailures) {
    // What each forgiving reader makes of a malformed file. isConstraint: "true", "false" or the error.
    struct Case {
        const char* name;
        std::string content;
        int ncols, nrows;  // as ReadRasterWithHeader gives them
        std::size_t cells;
        int headerLines;
        // When the least and greatest value agree, 0.1 is added to the greatest: a lone 1 gives 1
        // to 1.1, and no values give 0 to 0.1.
        double rangeMin, rangeMax;
        std::int64_t statCells;
        // A lone 1 passes as a constraint, a 2 makes it false, and a file without values ends in
        // the error.
        std::string isConstraint;
    };
    const std::string noCells = "The grid \"@\" holds no cell values.";
    const Case cases[] = {
        {"empty", "", 0, 0, 0, 0, 0, 0.1, 0, noCells},
        // Without a numeric item there are no header lines, yet lines 1 and 2 still give the size.
        {"header only", kHeader, 3, 2, 6, 0, 0, 0.1, 0, noCells},
        {"too few cells", kHeader + " 1 2", 3, 2, 0, 5, 1, 2, 1, "false"},
        {"largest header, one cell", "ncols 32767\r\nnrows 32767\r\nx 0\r\ny 0\r\nc 1\r\n 1\r\n", 32767, 32767, 0, 5,
         1, 1.1, 1, "true"},
        {"negative sizes", "ncols -3\r\nnrows -3\r\n 1 2\r\n", -3, -3, 0, 2, 1, 2, 1, "false"},
        {"line ends only", "\r\r\r\n\n", 0, 0, 0, 0, 0, 0.1, 0, noCells},
        {"unclosed quote", "\"unclosed quote 1 2 3", 3, 0, 0, 0, 0, 0.1, 0, noCells},
        {"commas only", std::string(5000, ','), 0, 0, 0, 100, 0, 0.1, 0, noCells},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string p = file("bad.asc", c.content);
        Grid<double> cells;
        const GridHeader h = ReadRasterWithHeader(cells, p);
        EXPECT_EQ(h.ncols, c.ncols);
        EXPECT_EQ(h.nrows, c.nrows);
        EXPECT_EQ(cells.cells().size(), c.cells);
        for (double v : cells.cells()) EXPECT_EQ(v, 0);
        EXPECT_EQ(headerLineCount(p), c.headerLines);
        EXPECT_EQ(NoDataText(p), "");
        const RasterValueRange range = RasterRange(p);
        EXPECT_FALSE(range.Scaled);
        EXPECT_EQ(range.Min, c.rangeMin);
        EXPECT_DOUBLE_EQ(range.Max, c.rangeMax);
        EXPECT_EQ(GetMapStats(p, p).CellCount, c.statCells);
        // The array and the mask have kHeader's size, so the header-only file and the one with too
        // few cells are refused although their sizes agree.
        Grid<std::uint8_t> bytes(3, 2);
        EXPECT_EQ(failureText<FileReadError>([&] { ReadRasterToArray(p, bytes); }), "Bad Constraint!");
        ConstraintMask mask(3, 2);
        EXPECT_EQ(failureText<FileReadError>([&] { BuildConstraintMask(mask, {p}); }), "Bad Constraint!");
        std::string isConstraint;
        const std::string failure = failureText<FileReadError>([&] { isConstraint = IsConstraintFile(p) ? "true" : "false"; });
        // Still empty only if IsConstraintFile threw, in which case the error text is compared
        // instead.
        if (isConstraint.empty()) isConstraint = failure;
        std::string expected = c.isConstraint;
        // "true" and "false" hold no @, so the replacement is conditional here.
        if (const auto at = expected.find('@'); at != std::string::npos) expected.replace(at, 1, p);
        EXPECT_EQ(isConstraint, expected);
        EXPECT_EQ(CheckPaletteFile(p), "BAD");
        cDIB dib;
        EXPECT_FALSE(dib.CreateFromFile(p));
    }
}

TEST_F(GridBadInputTest, PathsThatAreNoGridFilesAreRefusedWithoutBeingRead) {
    // A pipe would block the open, a device or a huge file without line ends would be read on and on.
    for (const auto& grid : testing_support::makeHostileGrids(dir)) {
        const std::string name = grid.name;
        // Picks four kinds by the names the helper gives them, which must match exactly; other
        // grids are passed over.
        if (name != "2 GB sparse" && name != "link to /dev/zero" && name != "FIFO" && name != "folder") continue;
        SCOPED_TRACE(name);
        const std::string read = failureText<FileReadError>([&] { readAsciiGrid<float>(grid.path); });
        EXPECT_NE(read.find("\"" + grid.path + "\""), std::string::npos) << read;
        // The forgiving readers answer for these paths as for an empty file, with zeros and empty
        // text, and must not throw.
        EXPECT_EQ(headerLineCount(grid.path), 0);
        Grid<double> cells;
        EXPECT_EQ(ReadRasterWithHeader(cells, grid.path).ncols, 0);
        EXPECT_TRUE(cells.cells().empty());
        EXPECT_EQ(NoDataText(grid.path), "");
        EXPECT_EQ(CheckPaletteFile(grid.path), "BAD");
    }
    const std::string sparse = path("sparse.asc");
    // A sparse file reads as zero bytes without a line end, so the limit of 4096 characters has to
    // stop the header read long before 2 GB.
    EXPECT_EQ(failureText<FileReadError>([&] { readGridHeader(sparse); }),
              "The file \"" + sparse + "\" is not a grid: a line of its header is longer than 4096 characters.");
    std::filesystem::remove(sparse);
}

}  // namespace
}  // namespace vorda
