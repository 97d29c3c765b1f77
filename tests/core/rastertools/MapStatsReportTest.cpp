// Map statistics: the second pass (deviation and histogram) over the counted cells, the three reports
// byte for byte, and maps or constraints that cannot be read.
#include <gtest/gtest.h>
#include <optional>

#include "core/rastertools/MapStatsReport.h"
#include "core/shell/FileReadError.h"
#include "core/shell/UserError.h"
#include "support/TestFiles.h"

namespace vorda {
namespace {

using testing_support::ScratchDirTest;
using testing_support::slurp;

class MapStatsReportTest : public ScratchDirTest {};

// Five lines declare 5 x 4 cells and no no-data value; with this header -9999 is an ordinary
// number.
const std::string kHeader5 = "ncols 5\r\nnrows 4\r\nxllcorner 10\r\nyllcorner 20\r\ncellsize 30\r\n";
const std::string kHeader6 = kHeader5 + "NODATA_value -9999\r\n";
// 18 counted cells: 1 to 16, 0.5 and -2.
const std::string kMap = kHeader6 +
                         "1 2 3 4 5\r\n6 7 8 9 10\r\n-9999 0.5 -2 11 12\r\n13 14 15 16 -9999\r\n";
// Keeps 14 of them; 0 and the constraint's no-data value exclude. Its header is shorter than the map's.
const std::string kConstraint = "ncols 5\r\nnrows 4\r\nxllcorner 10\r\nyllcorner 20\r\ncellsize 30\r\nNODATA_value -9999\r\n"
                                "1 1 0 1 1\r\n0 1 1 1 -9999\r\n1 1 1 0 1\r\n1 1 1 1 1\r\n";

// The 18 counted cells sum to 136 + 0.5 - 2 = 134.5, a mean of 7.47222. The constraint drops 3, 6,
// 10 and 11, which leaves 14 cells and 104.5. The deviation divides by the cell count, not by the
// count less one: 1500.25 / 18 less the squared mean is 27.5131, whose root is 5.24529.
TEST_F(MapStatsReportTest, StatisticsTextWithAndWithoutAConstraint) {
    const std::string map = file("m.asc", kMap);
    const std::string constraint = file("c.asc", kConstraint);
    GridHeader header;
    // The histogram is optional: with a null pointer the second pass still yields the deviation.
    // The header is handed back through the last argument.
    MapStatistics s = fullMapStatistics(map, "", nullptr, &header);
    EXPECT_EQ(statisticsText(map, "", s),
              "Filename: " + map +
                  "\r\nMinimum: -2\r\nMaximum: 16\r\nMean: 7.47222\r\nStandard Deviation: 5.24529\r\n"
                  "Cell Count: 18\r\nCell Sum: 134.5\r\n");
    // The header lines come back without their line ends and include the no-data line.
    EXPECT_EQ(header.lines, (std::vector<std::string>{"ncols 5", "nrows 4", "xllcorner 10", "yllcorner 20", "cellsize 30",
                                                "NODATA_value -9999"}));
    s = fullMapStatistics(map, constraint);
    EXPECT_EQ(statisticsText(map, constraint, s),
              "Filename: " + map + "\r\nConstraint: " + constraint +
                  "\r\nMinimum: -2\r\nMaximum: 16\r\nMean: 7.46429\r\nStandard Deviation: 5.69606\r\n"
                  "Cell Count: 14\r\nCell Sum: 104.5\r\n");
}

// A value v falls in bin 255 x (v - min) / (max - min), rounded to a whole number, so the minimum
// lands in bin 0 and the maximum in bin 255. In the last case -9999 and 1 have the mean -4999 and
// lie 5000 either side of it, which is the expected deviation.
TEST_F(MapStatsReportTest, HistogramBinsRoundHalvesToEven) {
    struct Case {
        const char* what;
        std::string cells;
        double min, max;
        // Left empty where the case does not check the deviation.
        std::optional<double> deviation;
        std::vector<std::pair<int, int>> bins;  // bin, count; every other bin is empty
    };
    const Case cases[] = {
        // 255 x 1 / 510 = 0.5 and 255 x 3 / 510 = 1.5 go to the even neighbours 0 and 2.
        {"0 to 510", "0 1 3 510", 0, 510, std::nullopt, {{0, 2}, {2, 1}, {255, 1}}},
        // One value: the range counts as 1, every cell in bin 0, no deviation.
        {"one value", "7 7 7", 7, 7, 0, {{0, 3}}},
        // Five header lines: no no-data value, so -9999 is counted.
        {"no sixth line", "-9999 1", -9999, 1, 5000, {{0, 1}, {255, 1}}},
    };
    for (const Case& k : cases) {
        // The header is picked by the case's label, so rewording that label also changes which
        // header the map gets.
        const std::string header = std::string(k.what) == "no sixth line" ? kHeader5 : kHeader6;
        // The header promises 20 cells but the cases give 2 to 4. The statistics run over the
        // values present and do not insist on the full number.
        const std::string map = file("m.asc", header + k.cells + "\r\n");
        HistogramCounts bins{};
        GridHeader read;
        const MapStatistics s = fullMapStatistics(map, "", &bins, &read);
        EXPECT_EQ(s.Minimum, k.min) << k.what;
        EXPECT_EQ(s.Maximum, k.max) << k.what;
        if (k.deviation) {
            EXPECT_EQ(s.StandardDeviation, *k.deviation) << k.what;
        }
        // Spreads the short list over all bins, so the comparison also proves that the bins not
        // listed are empty.
        HistogramCounts expected{};
        for (auto [bin, count] : k.bins) expected[static_cast<std::size_t>(bin)] = count;
        EXPECT_EQ(bins, expected) << k.what;
        EXPECT_EQ(read.lineCount(), header == kHeader5 ? 5 : 6) << k.what;
    }
}

// The header separates its names with a comma and a blank, the rows with a bare comma; a blank
// inside a path is kept. Values have at most five decimals and no trailing zeros. -0.015625 and
// 0.046875 are exact in binary, so they are true halves: 0.01562|5 stays at the even 2, and
// 0.04687|5 moves from the odd 7 to 8.
TEST_F(MapStatsReportTest, CumulativeTableHasBlanksOnlyInItsHeader) {
    MapStatistics s;
    // Exact halves at the fifth decimal go to the even neighbour.
    s.Minimum = -0.015625;
    s.Maximum = 0.046875;
    s.Mean = 0.123456789;
    s.StandardDeviation = 1.0 / 3;
    s.CellCount = 1234567;
    s.CellSum = 98765.4321;
    EXPECT_EQ(cumulativeStatisticsHeader() + cumulativeStatisticsLine("/maps/a b.asc", s) +
                  cumulativeStatisticsLine("/maps/none.asc", MapStatistics{}),
              "Filename, Minimum, Maximum, Mean, Standard Deviation, Cell Count, Cell Sum\r\n"
              "/maps/a b.asc,-0.01562,0.04688,0.12346,0.33333,1234567,98765.4321\r\n"
              "/maps/none.asc,0,0,0,0,0,0\r\n");
}

// The range is 5.1 wide, so 0 falls in bin 255 x 2.5 / 5.1 = 125 and 1 in bin 255 x 3.5 / 5.1 =
// 175.
TEST_F(MapStatsReportTest, HistogramTableMatchesTheHandWrittenFile) {
    // Bins 0, 125, 175 and 255 of -2.5 to 2.6.
    const std::string map = file("m.asc", kHeader6 + "-2.5 2.6 0 1 -9999\r\n");
    FrequencyHistogram h;
    // The counts are optional and must exist before their address is passed on below;
    // dereferencing an empty optional is undefined.
    h.counts.emplace();
    const MapStatistics s = fullMapStatistics(map, "", &*h.counts);
    // The table works out its value ranges from these two, so they must come from the same map as
    // the counts.
    h.min = s.Minimum;
    h.max = s.Maximum;
    EXPECT_EQ(frequencyHistogramTable(h), slurp(std::string(VORDA_TEST_DATA_DIR) + "/rastertools/histogram_negative.csv"));

    // Before any map: 256 ranges "0-0" with empty counts; a single value m gives "m-m" throughout.
    std::string empty = "Category Number, Category Value Range, Cell Count\r\n";
    std::string single = empty;
    for (int i = 0; i < 256; ++i) {
        empty += std::to_string(i) + ",0-0,\r\n";
        // The middle dash of "-3.25--3.25" separates the two ends, the other two are minus signs.
        // A histogram without counts leaves the last column blank, whereas one with counts writes
        // 0 for an empty bin.
        single += std::to_string(i) + ",-3.25--3.25," + (i == 0 ? "4" : "0") + "\r\n";
    }
    EXPECT_EQ(frequencyHistogramTable(FrequencyHistogram{}), empty);
    HistogramCounts four{};
    four[0] = 4;
    EXPECT_EQ(frequencyHistogramTable(FrequencyHistogram{four, -3.25, -3.25}), single);
}

// The stale 9 in bin 3 has to vanish: a successful call replaces the caller's counts, it does not
// add to them. With nothing counted, the minimum, maximum, mean and deviation are plain zeros.
TEST_F(MapStatsReportTest, AMapWithoutCountedCellsGivesZeros) {
    const std::string map = file("m.asc", kHeader6 + "-9999 -9999\r\n");
    HistogramCounts bins{};
    bins[3] = 9;
    const MapStatistics s = fullMapStatistics(map, "", &bins);
    EXPECT_EQ(s.CellCount, 0);
    EXPECT_EQ(s.StandardDeviation, 0);
    EXPECT_EQ(bins, HistogramCounts{});
    EXPECT_EQ(statisticsText(map, "", s), "Filename: " + map +
                                              "\r\nMinimum: 0\r\nMaximum: 0\r\nMean: 0\r\nStandard Deviation: 0\r\n"
                                              "Cell Count: 0\r\nCell Sum: 0\r\n");
}

TEST_F(MapStatsReportTest, UnreadableMapsAndShortConstraintsAreNamed) {
    const std::string map = file("m.asc", kMap);
    const std::string constraint = file("c.asc", kConstraint);
    // Three values against the map's 20 cells.
    const std::string shortOne = file("s.asc", kHeader6 + "1 1 1\r\n");
    const std::string missing = path("missing.asc");
    struct Case {
        std::string map, constraint, message;
    };
    const Case cases[] = {
        {missing, "", "Cannot open \"" + missing + "\": No such file or directory"},
        {dir.string(), "", "Cannot open \"" + dir.string() + "\": Is a directory"},
        {map, missing, "Cannot open \"" + missing + "\": No such file or directory"},
        {map, shortOne, "The constraint \"" + shortOne + "\" holds fewer cells than the map \"" + map + "\"."},
    };
    for (const Case& k : cases) {
        HistogramCounts bins{};
        // A marker that must survive each failure below, so the counts may reach the caller only
        // once both files have been read to the end.
        bins[0] = 5;
        try {
            fullMapStatistics(k.map, k.constraint, &bins);
            ADD_FAILURE() << k.message;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), k.message);
            // The message alone would not tell the exception types apart; callers rely on one of
            // these two.
            const bool named = dynamic_cast<const FileReadError*>(&e) || dynamic_cast<const UserError*>(&e);
            EXPECT_TRUE(named) << k.message;
        }
        EXPECT_EQ(bins[0], 5) << "the caller's histogram stays as it was: " << k.message;
    }
    // GetMapStats keeps passing over a short constraint for its other callers.
    EXPECT_EQ(GetMapStats(map, shortOne).CellCount, 18);
}

}  // namespace
}  // namespace vorda
