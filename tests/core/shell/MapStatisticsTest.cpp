/*
 * Checks the count, sum, extremes and mean taken from a grid file, alone or limited by a second
 * grid. The small cases compare with figures worked out by hand, and the last test with a count
 * kept while its two large grids are being built.
 */
#include "core/shell/MapStatistics.h"

#include "core/shell/FileReadError.h"
#include "core/shell/GridTestSupport.h"

#include <algorithm>

namespace vorda {
namespace {

using testing_support::ScratchDirTest;

// Ends after the fifth header line, so a test can append either a no-data line or the cells.
const std::string kHeader5 = "ncols 3\r\nnrows 1\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\n";

class MapStatisticsTest : public ScratchDirTest {};

void expectStats(const MapStatistics& s, double max, double min, double mean, std::int64_t count, double sum,
                 const char* name) {
    EXPECT_DOUBLE_EQ(s.Maximum, max) << name;
    EXPECT_DOUBLE_EQ(s.Minimum, min) << name;
    EXPECT_DOUBLE_EQ(s.Mean, mean) << name;
    EXPECT_EQ(s.StandardDeviation, 0) << name;
    EXPECT_EQ(s.CellCount, count) << name;
    EXPECT_DOUBLE_EQ(s.CellSum, sum) << name;
}

// Without a no-data line the 0 counts, and 15 / 3 gives 5; with no-data 0 it drops out, the
// minimum becomes 5 and the mean 15 / 2 = 7.5. When no cell counts, the figures are all 0, so
// CellCount must be looked at before the extremes.
TEST_F(MapStatisticsTest, CountsTheCellsThatAreNotNoData) {
    expectStats(GetMapStats(file("m.asc", kHeader5 + " 0 5 10\r\n")), 10, 0, 5, 3, 15, "no no-data");
    expectStats(GetMapStats(file("m.asc", kHeader5 + "NODATA_value 0\r\n 0 5 10\r\n")), 10, 5, 7.5, 2, 15, "no-data 0");
    expectStats(GetMapStats(file("m.asc", kHeader5 + "NODATA_value -9999\r\n -9999 -9999 -9999\r\n")), 0, 0, 0, 0, 0,
                "all no-data");
    expectStats(GetMapStats(file("m.asc", "ncols 2\r\nnrows 1\r\nx 0\r\ny 0\r\nc 1\r\n -3 -1\r\n")), -1, -3, -2, 2, -4,
                "negative");
    expectStats(GetMapStats(path("missing.asc")), 0, 0, 0, 0, 0, "missing map");
}

TEST_F(MapStatisticsTest, AConstraintKeepsOnlyCellsHoldingOne) {
    const std::string map = file("m.asc", "ncols 4\r\nnrows 1\r\nx 0\r\ny 0\r\nc 1\r\n 2 4 6 8\r\n");
    const std::string constraint =
        file("c.asc", "ncols 4\r\nnrows 1\r\nx 0\r\ny 0\r\nc 1\r\nNODATA_value -9999\r\n 1 0 -9999 1\r\n");
    // The constraint 1, 0, no-data, 1 keeps 2 and 8: sum 10, mean 5.
    expectStats(GetMapStats(map, constraint), 8, 2, 5, 2, 10, "constraint");
    // A constraint shorter than the map: its last value applies to the remaining cells.
    const std::string shortOne = file("s.asc", "ncols 4\r\nnrows 1\r\nx 0\r\ny 0\r\nc 1\r\n 0 1\r\n");
    // Here 0, 1 acts as 0, 1, 1, 1 and keeps 4, 6 and 8: sum 18, mean 6.
    expectStats(GetMapStats(map, shortOne), 8, 4, 6, 3, 18, "short constraint");
    // A missing constraint throws, whereas a missing map gives zeros.
    EXPECT_THROW(GetMapStats(map, path("missing.asc")), FileReadError);
}

TEST_F(MapStatisticsTest, LargeMapWithConstraintMatchesADirectCount) {
    const int n = 200000;  // several read chunks
    std::string map = "ncols 1000\r\nnrows 200\r\nx 0\r\ny 0\r\nc 1\r\nNODATA_value -1\r\n";
    std::string con = "ncols 1000\r\nnrows 200\r\nx 0\r\ny 0\r\nc 1\r\nNODATA_value -9999\r\n";
    std::int64_t count = 0;
    double sum = 0, hi = -1e300, lo = 1e300;
    for (int i = 0; i < n; ++i) {
        // Values run from -1 to 999, and -1 is this map's no-data value; i = 0 gives -1 and i = 1
        // gives 36.
        const int v = (i * 37) % 1001 - 1;
        // The test for 3 comes first, so i = 33 gives 0 while i = 11 gives no-data.
        const int c = (i % 3 == 0) ? 0 : (i % 11 == 0 ? -9999 : 1);
        map += " " + std::to_string(v);
        con += " " + std::to_string(c);
        if (i % 1000 == 999) {
            map += "\r\n";
            con += "\r\n";
        }
        // Both conditions must hold, as a cell can be no-data in the map while the constraint
        // allows it.
        if (v != -1 && c == 1) {
            ++count;
            sum += v;
            hi = std::max(hi, double(v));
            lo = std::min(lo, double(v));
        }
    }
    MapStatistics s = GetMapStats(file("m.asc", map), file("c.asc", con));
    EXPECT_EQ(s.CellCount, count);
    EXPECT_DOUBLE_EQ(s.CellSum, sum);
    EXPECT_DOUBLE_EQ(s.Maximum, hi);
    EXPECT_DOUBLE_EQ(s.Minimum, lo);
    EXPECT_DOUBLE_EQ(s.Mean, sum / count);
}

}  // namespace
}  // namespace vorda
