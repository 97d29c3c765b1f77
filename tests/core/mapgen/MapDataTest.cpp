// The read-out values loaded from a grid file: rounded values, no-data cells and constrained cells.
#include "MapgenTestSupport.h"

#include "core/mapgen/MapData.h"
#include "core/shell/FileReadError.h"

#include <cmath>

namespace vorda {
namespace {

using namespace mapgen_test;

class MapDataTest : public ScratchTest {};

TEST_F(MapDataTest, ValuesAreRoundedNoDataKeptAndConstrainedCellsZero) {
    const std::string g = grid("f.asc", 3, {"1.234 -9999 7", "2.5 3.125 9"}, "-9999");
    ConstraintMask mask(3, 2, 1);
    mask.at(3, 2) = 0;
    mask.at(2, 1) = 0;  // a constrained no-data cell keeps the no-data value
    Grid<float> values(3, 2);
    const auto nodata = loadMapData(g, mask, 2, values);
    EXPECT_EQ(nodata, -9999);
    EXPECT_EQ(values.at(1, 1), 1.23f);
    EXPECT_EQ(values.at(2, 1), -9999.0f);
    EXPECT_EQ(values.at(3, 1), 7.0f);
    EXPECT_EQ(values.at(1, 2), 2.5f);
    EXPECT_EQ(values.at(2, 2), 3.12f);  // halves to even
    EXPECT_EQ(values.at(3, 2), 0.0f);   // constrained
}

TEST_F(MapDataTest, WithoutANoDataLineZeroStandsForNoData) {
    const std::string g = grid("f.asc", 2, {"0 4.5", "3.75q 2"});
    ConstraintMask mask(2, 2, 1);
    mask.at(1, 1) = 0;
    Grid<float> values(2, 2, 99);
    EXPECT_EQ(loadMapData(g, mask, 0, values), std::nullopt);
    EXPECT_EQ(values.at(1, 1), 0.0f);
    EXPECT_EQ(values.at(2, 1), 4.0f);  // 4.5 to even
    EXPECT_EQ(values.at(1, 2), 4.0f);  // an item is taken by its leading number
}

TEST_F(MapDataTest, AFileThatCannotBeReadWhollyKeepsTheRowsReadBefore) {
    ConstraintMask mask(2, 3, 1);
    Grid<float> values(2, 3, 5);
    EXPECT_THROW(loadMapData(path("missing.asc"), mask, 2, values), FileReadError);
    EXPECT_EQ(values.cells(), std::vector<float>(6, 5));

    const std::string shortGrid =
        file("short.asc", "ncols 2\r\nnrows 3\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\n 1 2\r\n 3");
    EXPECT_THROW(loadMapData(shortGrid, mask, 2, values), FileReadError);
    EXPECT_EQ(values.at(1, 1), 1.0f);
    EXPECT_EQ(values.at(2, 1), 2.0f);
    EXPECT_EQ(values.at(1, 3), 5.0f);  // never reached

    const std::string other = grid("other.asc", 3, {"1 2 3", "4 5 6", "7 8 9"});
    EXPECT_THROW(loadMapData(other, mask, 2, values), FileReadError);
}

TEST_F(MapDataTest, ProgressEveryFifthRow) {
    const std::string g = grid("f.asc", 1, std::vector<std::string>(12, "1"));
    ConstraintMask mask(1, 12, 1);
    Grid<float> values(1, 12);
    std::vector<int> rows;
    loadMapData(g, mask, 2, values, [&](int row, int nrows) {
        EXPECT_EQ(nrows, 12);
        rows.push_back(row);
    });
    EXPECT_EQ(rows, (std::vector<int>{5, 10}));
}

}  // namespace
}  // namespace vorda
