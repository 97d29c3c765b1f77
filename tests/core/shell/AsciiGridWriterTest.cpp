/*
 * Checks writing of text grids: the exact bytes against stored sample files, and the values by
 * reading written grids back with readAsciiGrid. Cells are written either rounded to a number of
 * decimals or as the shortest text. writeAsciiGrid does the whole job in one call, whereas an
 * AsciiGridWriter takes rows one by one and needs commit() before the file appears.
 */
#include "core/shell/AsciiGridWriter.h"

#include "core/shell/AsciiGrid.h"
#include "core/shell/GridTestSupport.h"

namespace vorda {
namespace {

using testing_support::dataFile;
using testing_support::ScratchDirTest;
using testing_support::slurp;

// The padding inside these lines matters, since the result is compared byte for byte with a sample
// file.
const std::vector<std::string> kLayout = {"ncols         3", "nrows         2", "xllcorner     0",
                                          "yllcorner     0", "cellsize      30", "NODATA_value  -9999"};

class AsciiGridWriterTest : public ScratchDirTest {};

TEST_F(AsciiGridWriterTest, RoundedValuesByteForByte) {
    Grid<double> g(3, 2);
    g.at(1, 1) = 0.125;  // exactly half way: to even
    g.at(2, 1) = 2.5;
    g.at(3, 1) = -0.001;  // rounds to zero, written without sign
    g.at(1, 2) = 1234.5678;
    g.at(2, 2) = -9999;
    g.at(3, 2) = 1e-7;
    writeAsciiGrid(path("out.asc"), kLayout, g, RoundedCells{2});
    EXPECT_EQ(slurp(path("out.asc")), slurp(dataFile("rounded2.asc")));

    AsciiGridWriter w(path("zero.asc"), {"ncols 6", "nrows 1"});
    // Halves go to the even neighbour: 0.5 gives 0, 1.5 and 2.5 both give 2, and -2.5 gives -2.
    w.writeRow(std::vector<double>{0.5, 1.5, 2.5, -2.5, 255.4999, 3.0}, RoundedCells{0});
    // Without this call there would be no file to compare.
    w.commit();
    EXPECT_EQ(slurp(path("zero.asc")), slurp(dataFile("rounded0.asc")));
}

TEST_F(AsciiGridWriterTest, ShortestFloatsByteForByte) {
    Grid<float> g(5, 1);
    // The cells are floats on purpose: the shortest text for 0.1f is shorter than that of the same
    // value held as a double.
    g.row(1)[0] = 0.1f;
    g.row(1)[1] = 1e15f;
    g.row(1)[2] = 1.0f / 3.0f;
    g.row(1)[3] = -7.25f;
    g.row(1)[4] = 123456789.0f;
    writeAsciiGrid(path("out.asc"), {"ncols         5", "nrows         1", "xllcorner     -1.5", "yllcorner     2",
                                     "cellsize      0.25"},
                   g, ShortestCells{});
    EXPECT_EQ(slurp(path("out.asc")), slurp(dataFile("shortest_float.asc")));
}

TEST_F(AsciiGridWriterTest, WrittenGridReadsBackTheSame) {
    const int ncols = 501, nrows = 307;  // several write buffers
    Grid<float> g(ncols, nrows);
    for (int r = 1; r <= nrows; ++r)
        for (int c = 1; c <= ncols; ++c) g.at(c, r) = static_cast<float>(((r * 7919 + c * 104729) % 200000) - 100000) / 100.0f;
    // All other cells are whole hundredths between -1000.00 and 999.99, so rounding to 2 decimals
    // loses nothing and the grids can be compared exactly.
    g.at(2, 3) = -9999;
    const std::vector<std::string> layout = {"ncols " + std::to_string(ncols), "nrows " + std::to_string(nrows),
                                             "xllcorner 500000.5", "yllcorner 4100000", "cellsize 12.5",
                                             "NODATA_value -9999"};
    writeAsciiGrid(path("rt.asc"), layout, g, RoundedCells{2});
    auto back = readAsciiGrid<float>(path("rt.asc"));
    EXPECT_EQ(back.header.ncols, ncols);
    EXPECT_EQ(back.header.nrows, nrows);
    EXPECT_DOUBLE_EQ(back.header.xllcorner, 500000.5);
    EXPECT_DOUBLE_EQ(back.header.yllcorner, 4100000);
    EXPECT_DOUBLE_EQ(back.header.cellsize, 12.5);
    EXPECT_EQ(back.header.nodata, -9999);
    EXPECT_EQ(back.cells.cells(), g.cells());

    Grid<double> d(4, 3);
    // Very large, very small and repeating values are the hard ones for shortest text, which must
    // still lead back to the same number.
    const double values[] = {1.0 / 3, -2.5e-7, 6.02e23, 1e15, -123.456, 0, 255, 1e-300, -1.5, 7, 8, 9};
    std::copy(std::begin(values), std::end(values), d.cells().begin());
    writeAsciiGrid(path("d.asc"), {"ncols 4", "nrows 3", "xllcorner 0", "yllcorner 0", "cellsize 1"}, d, ShortestCells{});
    auto dback = readAsciiGrid<double>(path("d.asc"));
    for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(shortestText(dback.cells.cells()[i]), shortestText(values[i])) << i;
}

TEST_F(AsciiGridWriterTest, NothingAppearsUnlessCommitted) {
    {
        // The inner block ends the writer's life with a row written but not committed, and the
        // target must not exist afterwards.
        AsciiGridWriter w(path("never.asc"), {"ncols 1", "nrows 1"});
        w.writeRow(std::vector<double>{1}, RoundedCells{0});
    }
    EXPECT_FALSE(std::filesystem::exists(path("never.asc")));
    EXPECT_THROW(writeAsciiGrid(path("no/such/folder/x.asc"), {"ncols 1"}, Grid<double>(1, 1), RoundedCells{0}),
                 FileWriteError);
}

}  // namespace
}  // namespace vorda
