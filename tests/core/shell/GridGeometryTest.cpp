/*
 * Checks the arithmetic that ties map coordinates to grid cells, and the geometry read from a grid
 * file's header. The coordinate tests share one constant grid and compare its answers with values
 * worked out by hand. The header tests put grid text into memory under a path and read it back
 * through that path.
 */
#include "core/shell/GridGeometry.h"

#include "core/shell/AsciiGrid.h"
#include "core/shell/ByteSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace vorda {
namespace {

// x 1000..1030, y 2000..2020: 3 columns and 2 rows of 10.
const GridGeometry kGrid{3, 2, 1000, 2000, 10};

// Columns count from the west and rows from the north, both starting at 1. The point (1010, 2010)
// has one whole column to its west, so it is in column 2, and one whole row to its south, so it is
// in row 2 - 1 = 1. The eastern and northern edges belong to no cell.
TEST(GridGeometry, APointLiesInTheCellWhoseWesternAndSouthernEdgesHoldIt) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* where;
        double x, y;
        std::optional<GridCell> cell;
    } cases[] = {
        {"south-west corner of the grid", 1000, 2000, GridCell{1, 2}},
        {"inside", 1005, 2015, GridCell{1, 1}},
        {"on a column and a row border: east and north", 1010, 2010, GridCell{2, 1}},
        {"on a column border only", 1020, 2005, GridCell{3, 2}},
        {"just inside the north-east corner", 1029.9, 2019.9, GridCell{3, 1}},
        {"just inside the south-east corner", 1029.9, 2000.1, GridCell{3, 2}},
        {"on the eastern edge", 1030, 2005, std::nullopt},
        {"on the northern edge", 1005, 2020, std::nullopt},
        {"on the north-east corner", 1030, 2020, std::nullopt},
        {"west of the grid", 999.9, 2005, std::nullopt},
        {"south of the grid", 1005, 1999.9, std::nullopt},
        {"far outside", 1e300, 2005, std::nullopt},
        {"far outside, negative", -1e300, -1e300, std::nullopt},
        {"NaN", nan, 2005, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(kGrid.cellAt(c.x, c.y), c.cell) << c.where;

    // The point lies inside the grid when the cell size is 10, so the empty answer here comes from
    // the size alone.
    for (const double cellsize : {0.0, -10.0, nan})
        EXPECT_EQ((GridGeometry{3, 2, 1000, 2000, cellsize}.cellAt(1005, 2005)), std::nullopt) << cellsize;
}

// Cell (3, 2) starts two columns east of 1000, at x 1020, and is the southernmost row, y 2000 to
// 2010. Its centre is therefore (1025, 2005) and its north-west corner (1020, 2010).
TEST(GridGeometry, CellsGiveTheirCentreAndNorthWestCornerAndLieBackInThemselves) {
    const struct {
        GridCell cell;
        MapPoint centre;
        MapPoint northWest;
    } cases[] = {
        {{1, 1}, {1005, 2015}, {1000, 2020}},
        {{3, 1}, {1025, 2015}, {1020, 2020}},
        {{1, 2}, {1005, 2005}, {1000, 2010}},
        {{3, 2}, {1025, 2005}, {1020, 2010}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cell.column << ", " << c.cell.row);
        EXPECT_EQ(kGrid.cellCentre(c.cell), c.centre);
        EXPECT_EQ(kGrid.cellNorthWest(c.cell), c.northWest);
        EXPECT_EQ(kGrid.cellAt(c.centre.x, c.centre.y), c.cell);
        // The north-west corner lies on the northern border: in the cell to the north, if any.
        const std::optional<GridCell> north =
            c.cell.row > 1 ? std::optional<GridCell>(GridCell{c.cell.column, c.cell.row - 1}) : std::nullopt;
        // For cell (3, 2) the corner (1020, 2010) falls in cell (3, 1); for row 1 the corner has y
        // 2020, the grid's northern edge, and no cell holds it.
        EXPECT_EQ(kGrid.cellAt(c.northWest.x, c.northWest.y), north);
    }
}

TEST(GridGeometry, ExtentAndSameGrid) {
    EXPECT_EQ(kGrid.extent(), (GridExtent{1000, 2000, 1030, 2020}));
    EXPECT_TRUE(kGrid.sameGridAs(GridGeometry{3, 2, 1000, 2000, 10}));
    // Each of these differs from kGrid in a single field; the last one shows that even a billionth
    // in the cell size makes another grid.
    const GridGeometry others[] = {{4, 2, 1000, 2000, 10}, {3, 3, 1000, 2000, 10}, {3, 2, 1000.5, 2000, 10},
                                   {3, 2, 1000, 1990, 10}, {3, 2, 1000, 2000, 10.000000001}};
    for (const GridGeometry& g : others) EXPECT_FALSE(kGrid.sameGridAs(g));
}

TEST(GridGeometry, AnOpenedGridsHeaderGivesItsGeometry) {
    MemoryFiles files;
    files.add("/g.asc", "ncols 3\r\nnrows 2\r\nxllcorner 1000\r\nyllcorner 2000.5\r\ncellsize 10\r\n1 2 3 4 5 6\r\n");
    EXPECT_EQ(checkGrid("/g.asc").geometry(), (GridGeometry{3, 2, 1000, 2000.5, 10}));
}

// The five header values by line position, read as every grid header of the program is read; none for
// what is no grid.
TEST(GridGeometry, ReadFromTheHeaderLinesOrNoneForWhatIsNoGrid) {
    MemoryFiles files;
    const struct {
        const char* name;
        std::string content;
        std::optional<GridGeometry> geometry;
    } cases[] = {
        {"plain", "ncols 3\r\nnrows 2\r\nxllcorner 500\r\nyllcorner 4100\r\ncellsize 30\r\n1 2 3\r\n4 5 6\r\n",
         GridGeometry{3, 2, 500, 4100, 30}},
        {"tabs, trailing blanks and lone CR", "ncols\t3\rnrows 2 \rxllcorner 500\ryllcorner 4100\rcellsize\t30 \r1 2 3\r",
         GridGeometry{3, 2, 500, 4100, 30}},
        {"fewer than five lines", "ncols 3\nnrows 2\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    // The path stays the same on each pass, so a geometry remembered from an earlier pass would
    // show up in the third case.
    for (const auto& c : cases) {
        files.add("/grid.asc", c.content);
        EXPECT_EQ(readGridGeometry("/grid.asc"), c.geometry) << c.name;
    }
    // A missing file gives an empty answer here, not an exception.
    EXPECT_EQ(readGridGeometry("/missing.asc"), std::nullopt);
}

}  // namespace
}  // namespace vorda
