// The read-out values loaded from a grid file: rounded values, no-data cells and constrained cells.
#include "MapgenTestSupport.h"

#include "core/mapgen/MapData.h"
#include "core/shell/FileReadError.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace vorda {
namespace {

using namespace mapgen_test;

class MapDataTest : public ScratchTest {};

TEST_F(MapDataTest, ValuesAreRoundedNoDataKeptAndConstrainedCellsZero) {
    // Cells are addressed as (column, row), both counted from 1, and a mask value of 0 constrains
    // a cell: at(3, 2) is the 9 of the second row, at(2, 1) the -9999 of the first.
    const std::string g = grid("f.asc", 3, {"1.234 -9999 7", "2.5 3.125 9"}, "-9999");
    ConstraintMask mask(3, 2, 1);
    mask.at(3, 2) = 0;
    mask.at(2, 1) = 0;  // a constrained no-data cell keeps the no-data value
    Grid<float> values(3, 2);
    const auto nodata = loadMapData(g, mask, 2, values).nodata;
    EXPECT_EQ(nodata, -9999);
    EXPECT_EQ(values.at(1, 1), 1.23f);
    EXPECT_EQ(values.at(2, 1), -9999.0f);
    EXPECT_EQ(values.at(3, 1), 7.0f);
    EXPECT_EQ(values.at(1, 2), 2.5f);
    // 3.125 is exact in binary, so it is a true tie at two places and goes to 3.12, not 3.13.
    EXPECT_EQ(values.at(2, 2), 3.12f);  // halves to even
    EXPECT_EQ(values.at(3, 2), 0.0f);   // constrained
}

TEST_F(MapDataTest, WithoutANoDataLineZeroStandsForNoData) {
    const std::string g = grid("f.asc", 2, {"0 4.5", "3.75q 2"});
    ConstraintMask mask(2, 2, 1);
    mask.at(1, 1) = 0;
    // The 99 marks cells the load has not written, so the 0 expected at (1, 1) must come from the
    // load.
    Grid<float> values(2, 2, 99);
    EXPECT_EQ(loadMapData(g, mask, 0, values).nodata, std::nullopt);
    EXPECT_EQ(values.at(1, 1), 0.0f);
    EXPECT_EQ(values.at(2, 1), 4.0f);  // 4.5 to even
    EXPECT_EQ(values.at(1, 2), 4.0f);  // an item is taken by its leading number
}

TEST_F(MapDataTest, AFileThatCannotBeReadWhollyKeepsTheRowsReadBefore) {
    ConstraintMask mask(2, 3, 1);
    // A cell that still holds 5 was not written; a missing file must leave all six so.
    Grid<float> values(2, 3, 5);
    EXPECT_THROW(loadMapData(path("missing.asc"), mask, 2, values), FileReadError);
    EXPECT_EQ(values.cells(), std::vector<float>(6, 5));

    // The header promises three rows of two, but the items end after the 3. Row 1 is whole and
    // stored; row 2 breaks off halfway, and nothing is asserted about its cells.
    const std::string shortGrid =
        file("short.asc", "ncols 2\r\nnrows 3\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\n 1 2\r\n 3");
    EXPECT_THROW(loadMapData(shortGrid, mask, 2, values), FileReadError);
    EXPECT_EQ(values.at(1, 1), 1.0f);
    EXPECT_EQ(values.at(2, 1), 2.0f);
    EXPECT_EQ(values.at(1, 3), 5.0f);  // never reached

    // The row counts agree here; only the 3 columns against the 2 of mask and values make the load
    // fail.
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
    // Twelve rows give two reports; the last row gets none of its own, since 12 is not a multiple
    // of 5.
    EXPECT_EQ(rows, (std::vector<int>{5, 10}));
}

TEST(MapReadoutTest, CellValues) {
    Grid<float> values(2, 2);
    values.at(1, 1) = 1.5f;
    values.at(2, 1) = std::numeric_limits<float>::quiet_NaN();
    values.at(2, 2) = -9999.0f;
    EXPECT_EQ(readoutValue(values, 1, 1), 1.5f);
    EXPECT_EQ(readoutValue(values, 2, 2), -9999.0f);  // no-data is a value here; its weighting tells
    // The NaN cell first, then columns 0 and 3 and rows 0 and 3, just outside the 2 x 2 grid on
    // each side.
    for (const auto& [c, r] : {std::pair{2, 1}, {0, 1}, {3, 1}, {1, 0}, {1, 3}})
        EXPECT_EQ(readoutValue(values, c, r), std::nullopt) << c << "," << r;
}

TEST(MapReadoutTest, WeightedTextOfAFactorCell) {
    std::vector<double> table(256);
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = 10.0 * static_cast<double>(i);
    // The first member chooses the table (true) or the linear weight, here 2. High values good
    // gives 2 x value, so 3.25 becomes 6.5; low values good gives 2 x (255 - value), so 255
    // becomes 0. A missing value counts as 0 in the linear case, hence 510, but gives no text with
    // a curve.
    const ReadoutWeighting high{false, {{}, 2, true}, {}};
    const ReadoutWeighting low{false, {{}, 2, false}, {}};
    const ReadoutWeighting curve{true, {}, table};
    const std::optional<double> nodata = -9999.0;
    struct Case {
        const char* name;
        std::optional<float> value;
        std::optional<double> nodata;
        const ReadoutWeighting* weighting;
        int decimals;
        // Table entry i is 10 x i, so 12.25 lies a quarter of the way from 120 to 130: 122.5,
        // written without decimals as 122.
        std::string expected;
    } cases[] = {
        {"high values good", 3.25f, nodata, &high, 1, "6.5"},
        {"low values good", 255.0f, nodata, &low, 1, "0"},
        {"linear without a value", std::nullopt, nodata, &low, 1, "510"},
        {"linear no-data", -9999.0f, nodata, &high, 1, ""},
        {"linear without a no-data value", -9999.0f, std::nullopt, &high, 0, "-19998"},
        // 0.1 as a 32-bit number is the no-data value 0.1 as the read-out holds it.
        {"no-data compared as 32-bit numbers", 0.1f, 0.1, &high, 2, ""},
        {"curve entry", 12.5f, nodata, &curve, 1, "125"},
        {"curve between entries, halves to even", 12.25f, nodata, &curve, 0, "122"},
        {"curve outside the table", 300.0f, nodata, &curve, 1, ""},
        {"curve without a value", std::nullopt, nodata, &curve, 1, ""},
        {"curve no-data", -9999.0f, nodata, &curve, 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(weightedReadoutText(c.value, c.nodata, *c.weighting, c.decimals), c.expected) << c.name;
}

}  // namespace
}  // namespace vorda
