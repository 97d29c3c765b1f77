// Rescaling grids to 0-255: the written files byte for byte, the range, the progress arithmetic and
// grids that cannot be scaled.
#include <filesystem>
#include <gtest/gtest.h>

#include "core/rastertools/GridRescale.h"
#include "core/shell/FileReadError.h"
#include "core/shell/FileWriter.h"
#include "support/TestFiles.h"

namespace vorda {
namespace {

using testing_support::ScratchDirTest;
using testing_support::slurp;

// The scratch folder from the base class holds the inputs and the outputs, so a test can compare
// whole files and count what is left in the folder.
class GridRescaleTest : public ScratchDirTest {};

// Six header lines with a no-data value. Cases that need five lines or another no-data text spell
// out their own header.
const std::string Header6 = "ncols 3\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 10\nNODATA_value -9999\n";
// The same header as it is written back: the texts are unchanged, but each line ends in CR LF
// although the input has LF alone. A change to one constant needs the same change in the other.
const std::string Header6Out = "ncols 3\r\nnrows 1\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\nNODATA_value -9999\r\n";

TEST_F(GridRescaleTest, GridsAreWrittenByteForByte) {
    struct Case {
        const char* what;
        std::string input;
        // Without a range the grid's own lowest and highest data values are used.
        std::optional<GridValueRange> range;
        // The most decimals a cell may get; trailing zeros are dropped, so 127.5 stays "127.5" at
        // 2 decimals.
        int decimals;
        std::string expected;
    };
    // A data cell becomes (v - min) / (max - min) x 255. With 0..200, 5 gives 6.375, written as
    // 6.38. With five header lines -9999 is data and the minimum, so 0 gives 9999 / 20000 x 255 =
    // 127.49. A grid of equal values has no width to divide by and becomes 0.
    const Case cases[] = {
        {"own range, no-data kept", Header6 + "0 -9999 10\n", std::nullopt, 2, Header6Out + " 0 -9999 255\r\n"},
        {"set range 0..200, low grid", Header6 + "0 5 10\n", GridValueRange{0, 200}, 2, Header6Out + " 0 6.38 12.75\r\n"},
        {"set range 0..200, high grid", Header6 + "100 150 200\n", GridValueRange{0, 200}, 2,
         Header6Out + " 127.5 191.25 255\r\n"},
        {"whole numbers round halves to even",
         "ncols 4\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 10\n0 126.5 127.5 255\n", std::nullopt, 0,
         "ncols 4\r\nnrows 1\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\n 0 126 128 255\r\n"},
        {"all equal", Header6 + "7 7 -9999\n", std::nullopt, 2, Header6Out + " 0 0 -9999\r\n"},
        {"five header lines: every cell is data",
         "ncols 3\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 10\n-9999 0 10001\n", std::nullopt, 2,
         "ncols 3\r\nnrows 1\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\n 0 127.49 255\r\n"},
        {"all no-data", Header6 + "-9999 -9999 -9999\n", std::nullopt, 2, Header6Out + " -9999 -9999 -9999\r\n"},
        {"no-data header text kept, cells shortest",
         "ncols 2\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 10\nNODATA_value  -9999.000\n1 -9999.0\n", std::nullopt,
         2, "ncols 2\r\nnrows 1\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\nNODATA_value  -9999.000\r\n 0 -9999\r\n"},
        {"rows broken over lines",
         "ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 10\n0\n1 2 3\n4\n5\n", std::nullopt, 0,
         "ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\n 0 51 102\r\n 153 204 255\r\n"},
        {"non-numeric cells read by their leading number",
         "ncols 3\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 10\n0 5x abc\n", std::nullopt, 1,
         "ncols 3\r\nnrows 1\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\n 0 255 0\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string in = file("in.asc", c.input);
        ScaleF(in, path("out.asc"), c.range, c.decimals);
        EXPECT_EQ(slurp(path("out.asc")), c.expected);
    }
}

TEST_F(GridRescaleTest, RangeOfTheDataCells) {
    // Were -9999 counted as data, it would be the minimum here instead of -2.5.
    EXPECT_EQ(GetMinMax(file("a.asc", Header6 + "3 -9999 -2.5\n")), (GridValueRange{-2.5, 3}));
    // With no data cell at all the range falls back to 0..1.
    EXPECT_EQ(GetMinMax(file("b.asc", Header6 + "-9999 -9999 -9999\n")), (GridValueRange{0, 1}));
    EXPECT_THROW(GetMinMax(path("missing.asc")), FileReadError);
}

TEST_F(GridRescaleTest, InPlaceLeavesOnlyTheScaledInput) {
    const std::string in = file("a.asc", Header6 + "0 5 10\n");
    int rows = 0;
    // Input and output are one path, so the grid must be read in full before its file is replaced.
    // The callback runs once per row, here once.
    ScaleF(in, in, std::nullopt, 2, [&](int, int) { ++rows; });
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(slurp(in), Header6Out + " 0 127.5 255\r\n");
    // A single directory entry shows that no temporary file stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

TEST_F(GridRescaleTest, UnreadableGridsAreRefusedAndTheOutputStaysAsItWas) {
    struct Case {
        const char* what;
        std::string input;
    };
    // The cells do not fit the header (none or 2 where 3 are due), the grid has no columns, or the
    // header stops after one line.
    const Case cases[] = {
        {"header only", "ncols 3\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 10\n"},
        {"fewer cells than the header gives", Header6 + "1 2\n"},
        {"ncols 0", "ncols 0\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 10\n1 2\n"},
        {"one header line", "ncols 3\n1 2 3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string in = file("bad.asc", c.input);
        // The old content shows whether a refused input has touched an existing output.
        const std::string out = file("out.asc", "old");
        try {
            ScaleF(in, out, std::nullopt, 2);
            ADD_FAILURE() << "no error";
        } catch (const FileReadError& e) {
            // The message has to name the input file, so that the user can tell which grid of
            // several was refused.
            EXPECT_NE(std::string(e.what()).find(in), std::string::npos) << e.what();
        }
        EXPECT_EQ(slurp(out), "old");
    }
    EXPECT_THROW(ScaleF(path("missing.asc"), path("out.asc"), std::nullopt, 2), FileReadError);
    // Here the grid is readable and the target folder is absent, so the error is of the writing
    // kind.
    EXPECT_THROW(ScaleF(file("ok.asc", Header6 + "1 2 3\n"), path("nofolder/out.asc"), std::nullopt, 2), FileWriteError);
}

TEST(ScaleProgressTest, OneGridOfAThousandRows) {
    // One grid with weight 1: each 50 rows add 50 / 1000 x 100 = 5, starting from the 20 set
    // below.
    ScaleProgress p(1, 1);
    p.set(20);
    for (int r = 1; r <= 1000; ++r) {
        p.afterRow(r, 1000);
        if (r == 50) {
            EXPECT_DOUBLE_EQ(p.value(), 25);
        }
        // Sixteen steps of 5 on top of 20 reach exactly 100, which is still allowed.
        if (r == 800) {
            EXPECT_DOUBLE_EQ(p.value(), 100);
        }
        if (r == 849) {
            EXPECT_DOUBLE_EQ(p.value(), 100);
        }
        // The next step would give 105; the value drops to 99 instead of passing 100.
        if (r == 850) {
            EXPECT_DOUBLE_EQ(p.value(), 99);
        }
    }
    p.afterGrid(1000);
    // The end of the grid lowers the value once more, and the result is compared with a tolerance.
    EXPECT_NEAR(p.value(), 94.05, 1e-9);
}

TEST(ScaleProgressTest, RangePassAndSetWeight) {
    // Weight 1.25 shrinks the rows' share from 100 to 80, the part left after the range pass has
    // taken 20: four grids of 100 rows would add 4 x 20.
    ScaleProgress p(4, 1.25);
    for (int k = 0; k < 4; ++k) p.afterRangeGrid();
    EXPECT_DOUBLE_EQ(p.value(), 20);
    // 100 rows: a step of 50 / 100 x 100 / 4 / 1.25 = 10 after rows 50 and 100; no fallback below 100.
    for (int r = 1; r <= 100; ++r) p.afterRow(r, 100);
    EXPECT_DOUBLE_EQ(p.value(), 40);
    p.afterGrid(100);
    // Below 100 the end of a grid leaves the value alone.
    EXPECT_DOUBLE_EQ(p.value(), 40);
}

TEST_F(GridRescaleTest, OutputOverALaterInputIsFound) {
    const std::string a = file("a.asc", "x"), b = file("b.asc", "x"), c = file("c.asc", "x");
    // Each grid written over itself is no conflict, as its input has been read by then.
    EXPECT_EQ(findOutputOverLaterInput({a, b, c}, {a, b, c}), std::nullopt);
    // The pair is the output's index, then the input's. Output 1 would overwrite c.asc before grid
    // 2 is read, and is found although "./c.asc" is spelt differently.
    EXPECT_EQ(findOutputOverLaterInput({a, b, c}, {path("s_a.asc"), path("./c.asc"), c}), (std::pair<std::size_t, std::size_t>{1, 2}));
    // Over an earlier input: that grid has been scaled already.
    EXPECT_EQ(findOutputOverLaterInput({a, b}, {path("x.asc"), a}), std::nullopt);
    // Two rows written to one file, spelt alike or not, whether or not it exists yet.
    EXPECT_EQ(findSharedOutput({a, b, c}), std::nullopt);
    EXPECT_EQ(findSharedOutput({path("n.asc"), a, path("./n.asc")}), (std::pair<std::size_t, std::size_t>{0, 2}));
}

}  // namespace
}  // namespace vorda
