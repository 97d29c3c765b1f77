/*
 * Checks how the viewer takes an ASCII grid from disk to memory. The header lines become a
 * GridGeometry, its sizes are tested for drawing, and an AsciiGridReader opened with
 * kViewerGridReading feeds readMapCells, which fills a row-major buffer and reports its progress
 * by row. CellLayers is tested without files: it holds cell values addressed by column, row and
 * layer, counted from 1. The file tests write small grids through the scratch-directory fixture,
 * so the text in a test is its whole input.
 */
#include "core/viewer/MapCells.h"

#include "core/shell/FileReadError.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace vorda {
namespace {

using MapCellsFiles = testing_support::ScratchDirTest;

TEST(CellLayers, ColumnAndRowZeroReadZeroAndOutsideIsNothing) {
    CellLayers cells;
    // Before reset there is no layer, so even column and row 0, which read 0 in a sized grid, give
    // no value.
    EXPECT_FALSE(cells.value(0, 0, 1));
    cells.reset(3, 2, 1);
    auto layer = cells.layer(1);
    for (std::size_t i = 0; i < layer.size(); ++i) layer[i] = static_cast<double>(i + 1);
    EXPECT_EQ(cells.value(1, 1, 1), 1.0);
    // Column comes before row, and storage runs row by row: column 3, row 2 of a grid 3 wide is
    // index (2 - 1) * 3 + (3 - 1) = 5, which holds 6.
    EXPECT_EQ(cells.value(3, 2, 1), 6.0);
    EXPECT_EQ(cells.value(0, 2, 1), 0.0);
    EXPECT_EQ(cells.value(2, 0, 1), 0.0);
    EXPECT_FALSE(cells.value(4, 1, 1));
    EXPECT_FALSE(cells.value(1, 3, 1));
    EXPECT_FALSE(cells.value(1, 1, 2));
    EXPECT_FALSE(cells.value(-1, 1, 1));
}

TEST(CellLayers, LayersGrowMoveDownAndShrink) {
    CellLayers cells;
    cells.reset(2, 2, 1);
    cells.ensureLayers(3);
    ASSERT_EQ(cells.layers(), 3);
    cells.layer(1)[0] = 1;
    // Index 3 of a 2 x 2 layer is column 2, row 2, the cell looked up after the move.
    cells.layer(3)[3] = 33;
    cells.ensureLayers(2);  // keeps what is there
    EXPECT_EQ(cells.layers(), 3);
    cells.moveLayer(3, 2);
    EXPECT_EQ(cells.value(2, 2, 2), 33.0);
    // The source layer reads 0 after the move, not its old value, so the 33 is not left in two
    // places.
    EXPECT_EQ(cells.value(2, 2, 3), 0.0);
    cells.truncate(2);
    EXPECT_EQ(cells.layers(), 2);
    EXPECT_EQ(cells.value(1, 1, 1), 1.0);
    cells.clear();
    EXPECT_EQ(cells.layers(), 0);
    EXPECT_EQ(cells.ncols(), 0);
}

TEST_F(MapCellsFiles, SpecsAreTakenByLinePositionAfterTheLastBlank) {
    // Carriage returns, a tab, repeated blanks and an upper-case keyword must not disturb the
    // parsing.
    const auto path = file("a.asc",
                           "ncols 200\r\nNROWS   100\r\nxllcorner 30.0\r\nyllcorner\t-5\r\ncellsize 30\r\n1 2 3\r\n");
    const auto specs = readGridGeometry(path);
    ASSERT_TRUE(specs);
    EXPECT_EQ(*specs, (GridGeometry{200, 100, 30, -5, 30}));
    // Keywords do not matter; a value that is no number reads 0.
    const auto odd = readGridGeometry(file("b.asc", "a 4\nb 5\nc x\nd 1e2\ne .5\n1\n"));
    ASSERT_TRUE(odd);
    EXPECT_EQ(*odd, (GridGeometry{4, 5, 0, 100, 0.5}));
    // The size as written stays beside the whole numbers: the picture is scaled by 3.4 columns.
    const auto fraction = readGridGeometry(file("c.asc", "ncols 3.4\nnrows 2.0\nx 0\ny 0\ncs 1\n1 2 3 4 5 6\n"));
    ASSERT_TRUE(fraction);
    EXPECT_EQ(*fraction, (GridGeometry{3, 2, 0, 0, 1, 3.4, 2}));
    // Equality also compares the sizes as written, so 3.4 columns differ from 3; sameGridAs lets
    // that difference pass.
    EXPECT_FALSE(*fraction == (GridGeometry{3, 2, 0, 0, 1}));
    EXPECT_TRUE(fraction->sameGridAs(GridGeometry{3, 2, 0, 0, 1}));
}

TEST_F(MapCellsFiles, SpecsOfAShortOrMissingFileAreNothing) {
    // Four header values and no fifth line: the geometry is refused as a whole, not filled with
    // defaults.
    EXPECT_FALSE(readGridGeometry(file("short.asc", "ncols 2\nnrows 2\nxllcorner 0\ncellsize 1\n")));
    EXPECT_FALSE(readGridGeometry((dir / "missing.asc").string()));
    // A directory is an existing path but gives no geometry, just like a missing file.
    EXPECT_FALSE(readGridGeometry(dir.string()));
}

TEST(MapSpecsDimensions, OnlyWholeSixteenBitSizesAreDrawable) {
    // Drawn and opened, a size rounds (halves to even); the runs that keep it as written take only a
    // whole one.
    const struct {
        double asWritten;
        std::optional<int> rounded, whole;
    } cases[] = {
        {200, 200, 200},
        {1, 1, 1},
        {32767, 32767, 32767},
        {0, std::nullopt, std::nullopt},
        {-3, std::nullopt, std::nullopt},
        {32768, std::nullopt, std::nullopt},
        {32767.4, 32767, std::nullopt},
        {1e300, std::nullopt, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt, std::nullopt},
        {0.5, std::nullopt, std::nullopt},
        {1.5, 2, std::nullopt},
        {2.5, 2, std::nullopt},
        {99.6, 100, std::nullopt},
    };
    for (const auto& c : cases) {
        // Rounding comes before the range check: 32767.4 becomes 32767 and is kept, while 0.5
        // becomes 0 and is refused.
        EXPECT_EQ(roundedGridDimension(c.asWritten), c.rounded) << c.asWritten;
        EXPECT_EQ(wholeGridDimension(c.asWritten), c.whole) << c.asWritten;
    }
}

TEST(MapMemory, CellsAndImageOfTheMap) {
    EXPECT_EQ(mapMemoryBytes(200, 100), 200u * 100u * 12u);
    // The largest drawable size needs 12,884,115,468 bytes, more than 32 bits can hold, so the
    // product has to be formed in 64 bits.
    EXPECT_EQ(mapMemoryBytes(32767, 32767), 32767ull * 32767ull * 12ull);
}

TEST_F(MapCellsFiles, CellsFollowTheHeaderLinesWhateverTheLineStructure) {
    const auto path = file("g.asc", "ncols 3\nnrows 2\nxll 0\nyll 0\ncs 1\nNODATA_value -9999\n1 2\n3,4 5 6 7 8\n");
    std::vector<double> cells(6, -1);
    std::vector<std::pair<int, int>> rows;
    AsciiGridReader grid(path, kViewerGridReading);
    // The callback gets the row, counted from 1, and the number of cells read for it.
    const std::size_t n = readMapCells(grid, 3, 2, cells, [&](int r, int count) { rows.emplace_back(r, count); });
    EXPECT_EQ(n, 6u);
    EXPECT_EQ(cells, (std::vector<double>{1, 2, 3, 4, 5, 6}));  // values beyond the last cell are not read
    // Rows are those of the grid, not lines of text: row 1 takes 1 and 2 from one line and 3 from
    // the next, where a comma separates values as a blank does.
    EXPECT_EQ(rows, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}}));
}

TEST_F(MapCellsFiles, ShortFileLeavesTheRemainingCellsAlone) {
    const auto path = file("g.asc", "ncols 3\nnrows 2\nxll 0\nyll 0\ncs 1\n1 2 3 4\n");
    std::vector<double> cells(6, 0);
    std::vector<std::pair<int, int>> rows;
    AsciiGridReader grid(path, kViewerGridReading);
    // Four values fill row 1 and one cell of row 2, so the partial row is still reported, with a
    // count of 1.
    EXPECT_EQ(readMapCells(grid, 3, 2, cells, [&](int r, int count) { rows.emplace_back(r, count); }), 4u);
    EXPECT_EQ(cells, (std::vector<double>{1, 2, 3, 4, 0, 0}));
    EXPECT_EQ(rows, (std::vector<std::pair<int, int>>{{1, 3}, {2, 1}}));
    // The viewer's reading tolerates missing cells, not a missing file.
    EXPECT_THROW(AsciiGridReader((dir / "none.asc").string(), kViewerGridReading), FileReadError);
    // A file that cannot hold its cells is refused at the open, unless it is opened as the viewer does.
    const auto shorter = file("s.asc", "ncols 3\nnrows 2\nxll 0\nyll 0\ncs 1\n1 2\n");
    EXPECT_THROW(AsciiGridReader{shorter}, FileReadError);
    AsciiGridReader viewed(shorter, kViewerGridReading);
    // An empty callback is allowed when the caller needs no progress.
    EXPECT_EQ(readMapCells(viewed, 3, 2, cells, {}), 2u);
}

TEST_F(MapCellsFiles, ItemsThatAreNoNumbersReadAsTheirLeadingNumber) {
    const auto path = file("g.asc", "ncols 3\nnrows 1\nxll 0\nyll 0\ncs 1\n7x 8 9\n");
    std::vector<double> cells(3, -1);
    AsciiGridReader grid(path, kViewerGridReading);
    readMapCells(grid, 3, 1, cells, {});
    // The x after 7 is dropped with its item, so 8 and 9 stay in their own columns.
    EXPECT_EQ(cells, (std::vector<double>{7, 8, 9}));
}

TEST_F(MapCellsFiles, NoDataValueOnlyWithASixthHeaderLine) {
    // The lambda returns by value, so the result outlives the temporary reader.
    const auto nodata = [](const std::string& path) { return AsciiGridReader(path, kViewerGridReading).header().nodata; };
    EXPECT_EQ(nodata(file("a.asc", "ncols 1\nnrows 1\nx 0\ny 0\nc 1\nNODATA_value -9999\n5\n")), -9999.0);
    EXPECT_FALSE(nodata(file("b.asc", "ncols 1\nnrows 1\nx 0\ny 0\nc 1\n5\n")));
}

}  // namespace
}  // namespace vorda
