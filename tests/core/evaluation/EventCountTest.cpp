/*
 * Counts the point records of CSV files per map cell. A request carries the map header, the files,
 * the names of the coordinate columns and optional parts: filter, mask, plot buffer and callbacks.
 * Each file's header line locates the columns, the filter decides which records are kept, and a
 * kept record is then placed by eventCell, drawn, and counted if the mask allows its cell. The
 * tests therefore tell apart records read, kept and counted, which can be three different numbers.
 */
#include "core/evaluation/EventCount.h"

#include "core/shell/RecordFilter.h"
#include "support/TestFiles.h"
#include "SmallMap.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vorda {
namespace {

using testing_support::ScratchDirTest;
using testing_support::smallMap;

TEST(EventCount, PointsArePlacedInTheCellThatCoversThem) {
    struct Case {
        double x, y;
        std::optional<GridCell> cell;
    };
    // Columns run from 1 in the west and rows from 1 in the north, while y grows northwards. With
    // cells of 10 and two rows, y = 5 lies in row 2 and y = 15 in row 1.
    const Case cases[] = {
        {0, 0, GridCell{1, 2}},          // the lower-left corner: column 1 of the southern row
        {29.9, 19.9, GridCell{3, 1}},    // the last cell
        {10, 10, GridCell{2, 1}},        // a cell covers its western and southern edges
        {9.999, 9.999, GridCell{1, 2}},
        {30, 5, std::nullopt},            // the eastern edge of the map is outside
        {5, 20, std::nullopt},            // the northern edge too
        {-0.001, 5, std::nullopt},        // a point just west
        {5, -0.001, std::nullopt},        // just south
        {1e300, 5, std::nullopt},
        {-1e300, -1e300, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(eventCell(smallMap(), c.x, c.y), c.cell) << c.x << ", " << c.y;
    GridHeader offset = smallMap();
    offset.xllcorner = 500000.5;
    offset.yllcorner = -20;
    EXPECT_EQ(eventCell(offset, 500000.5, -20), (GridCell{1, 2}));
    // Distances count from the corner: x is 10 past it, which begins column 2, and y is 19.5 above
    // it, which is row 1.
    EXPECT_EQ(eventCell(offset, 500010.5, -0.5), (GridCell{2, 1}));
    GridHeader flat = smallMap();
    // A cellsize of 0 would mean a division by zero; the answer is no cell.
    flat.cellsize = 0;
    EXPECT_EQ(eventCell(flat, 0, 0), std::nullopt);
}

// Builds requests for the small map and gathers what the counting reports.
class EventCounting : public ScratchDirTest {
protected:
    // Filter, mask, plot and progress keep their defaults until a test sets them.
    EventCountRequest request(std::vector<std::string> files, std::string x = "X", std::string y = "Y") {
        EventCountRequest r;
        r.map = smallMap();
        r.files = std::move(files);
        r.xName = std::move(x);
        r.yName = std::move(y);
        // The callback captures the fixture, so a request must not be used after the test that
        // made it.
        r.report = [this](const std::string& m) { reports.push_back(m); };
        return r;
    }
    // Cells in row order, northern row first: index 3 is cell (1, 2) and index 4 is cell (2, 2).
    static std::vector<int> counts(const EventCountResult& r) {
        return {r.CellCounts.cells().begin(), r.CellCounts.cells().end()};
    }
    // Messages add up over all counting done in one test; each test has a fixture of its own and
    // starts with none.
    std::vector<std::string> reports;
};

TEST_F(EventCounting, KeptPointsAreCountedInTheirCellsAndEveryRecordIsRead) {
    const auto a = file("a.csv",
                        "ID,X,Y\r\n"
                        "1,0,0\r\n"         // (1, 2)
                        "2,29.9,19.9\r\n"   // (3, 1)
                        "3,15,5\r\n"        // (2, 2)
                        "4,15,5\r\n"        // (2, 2)
                        "5,30,5\r\n"        // outside: kept, no cell
                        "6,5,20\r\n"        // outside
                        "7,,5\r\n"          // empty X: no cell
                        "8,abc,5\r\n"       // not a number: no cell
                        "9\r\n"             // no coordinate fields
                        "10,5.5m,5\r\n");   // the leading number: (1, 2)
    const auto result = countEvents(request({a}));
    // Five of the ten records reach a cell: 1 and 10 share (1, 2), 3 and 4 share (2, 2), and 2 is
    // alone in (3, 1).
    EXPECT_EQ(counts(result), (std::vector<int>{0, 0, 1, 2, 2, 0}));
    // Without a filter every record is kept, including those outside the map or without usable
    // coordinates, and none of these is worth a report.
    EXPECT_EQ(result.kept, 10u);
    EXPECT_EQ(result.read, 10u);
    EXPECT_FALSE(result.capped);
    EXPECT_EQ(countSummary(result), "10 of 10 data points");
    EXPECT_TRUE(reports.empty());
}

TEST_F(EventCounting, ColumnOrderAndSharedColumnsCountAlike) {
    const auto xy = file("xy.csv", "X,Y\n0,0\n25,15\n");
    const auto yx = file("yx.csv", "Y,X\n0,0\n15,25\n");
    EXPECT_EQ(counts(countEvents(request({xy}))), counts(countEvents(request({yx}))));
    // X and Y naming one column put every record on the diagonal X = Y.
    const auto one = file("one.csv", "E\n5\n15\n25\n");
    // 5 falls in cell (1, 2) and 15 in (2, 1); the point (25, 25) lies north of the map and is not
    // counted.
    EXPECT_EQ(counts(countEvents(request({one}, "E", "E"))), (std::vector<int>{0, 1, 0, 1, 0, 0}));
}

TEST_F(EventCounting, AFileLackingAColumnIsReportedAndSkipped) {
    const auto good = file("good.csv", "X,Y\n5,5\n15,15\n");
    const auto noY = file("noY.csv", "X,Lat\n5,5\n");
    const auto none = file("none.csv", "A,B\n5,5\n");
    const auto headerOnly = file("header.csv", "X,Y\r\n");
    const auto empty = file("empty.csv", "");
    // One faulty file must not end the run. The file with only a header line has both columns and
    // is skipped silently, whereas the empty one has no header and so lacks both.
    const auto result = countEvents(request({good, noY, none, headerOnly, empty, path("missing.csv")}));
    EXPECT_EQ(counts(result), (std::vector<int>{0, 1, 0, 1, 0, 0}));
    EXPECT_EQ(countSummary(result), "2 of 2 data points");
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[0], "The column header(s) Y was not found in " + noY);
    EXPECT_EQ(reports[1], "The column header(s) X and Y was not found in " + none);
    EXPECT_EQ(reports[2], "The column header(s) X and Y was not found in " + empty);
    EXPECT_NE(reports[3].find("missing.csv"), std::string::npos) << reports[3];
}

TEST_F(EventCounting, ACellHoldsAtMost32767EventsAndSaysSo) {
    std::string content = "X,Y\n";
    // One event more than the cell can hold, followed by a point elsewhere to show that counting
    // goes on after the limit.
    for (int i = 0; i < 32768; ++i) content += "5,5\n";
    content += "15,15\n";
    const auto result = countEvents(request({file("many.csv", content)}));
    EXPECT_EQ(result.CellCounts.at(1, 2), kMaxCellCount);
    EXPECT_EQ(result.CellCounts.at(2, 1), 1);
    EXPECT_TRUE(result.capped);
    // kept is not limited: 32768 + 1 records.
    EXPECT_EQ(result.kept, 32769u);
}

TEST_F(EventCounting, TheConstraintExcludesCellsFromTheCountsButNotFromThePlot) {
    const auto a = file("a.csv", "X,Y\n5,5\n15,5\n25,15\n40,40\n");
    ConstraintMask mask(3, 2, 1);
    mask.at(1, 2) = 0;
    std::vector<Pixel> plot(6, 0);
    auto r = request({a});
    // The request holds plain pointers to the mask and the plot, so both must live until
    // countEvents returns.
    r.mask = &mask;
    r.plot = plot.data();
    r.plotStride = 3;
    r.pointColor = 0xFF112233u;
    const auto result = countEvents(r);
    EXPECT_EQ(counts(result), (std::vector<int>{0, 0, 1, 0, 1, 0}));
    EXPECT_EQ(result.kept, 4u);
    const Pixel p = 0xFF112233u;
    // The point at (5, 5) is drawn at index 3 although its cell is masked out of the counts; (40,
    // 40) is off the map and leaves no pixel.
    EXPECT_EQ(plot, (std::vector<Pixel>{0, 0, p, p, p, 0}));
    // A mask of another grid covers no cell of this map.
    ConstraintMask other(2, 2, 1);
    r.mask = &other;
    EXPECT_EQ(counts(countEvents(r)), std::vector<int>(6, 0));
}

// Keeps the records whose first field is "keep", and records the order of its calls.
class KeepFirstField : public RecordFilter {
public:
    void prepare(std::string_view header, std::string_view) override { calls.push_back("prepare " + std::string(header)); }
    void firstRecord(std::string_view line) override { calls.push_back("first " + std::string(line)); }
    // Looks at the first four characters only. A shorter or empty line gives a shorter view, which
    // simply compares unequal.
    bool passes(std::string_view line) override { return line.substr(0, 4) == "keep"; }
    std::vector<std::string> calls;
};

TEST_F(EventCounting, TheFilterIsPreparedPerFileAndDecidesWhichRecordsAreKept) {
    const auto a = file("a.csv", "T,X,Y\ndrop,5,5\nkeep,15,5\n");
    // The two files order their columns differently, so the filter has to be prepared again from
    // each header.
    const auto b = file("b.csv", "X,Y,T\n5,5,x\n");
    KeepFirstField filter;
    auto r = request({a, b});
    r.filter = &filter;
    std::vector<double> progress;
    r.progress = [&](double p) { progress.push_back(p); };
    const auto result = countEvents(r);
    EXPECT_EQ(counts(result), (std::vector<int>{0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(countSummary(result), "1 of 3 data points");
    // firstRecord comes once per file, right after prepare, even when that record is then dropped.
    EXPECT_EQ(filter.calls, (std::vector<std::string>{"prepare T,X,Y", "first drop,5,5", "prepare X,Y,T", "first 5,5,x"}));
    EXPECT_TRUE(progress.empty());  // fewer than 30 lines per file
}

TEST_F(EventCounting, ProgressRunsOverTheFilesInTurn) {
    std::string content = "X,Y\n";
    for (int i = 0; i < 600; ++i) content += "5,5\n";
    auto r = request({file("a.csv", content), file("b.csv", content)});
    std::vector<double> progress;
    r.progress = [&](double p) { progress.push_back(p); };
    countEvents(r);
    // Each file of 601 lines yields 20 calls, and each of the two files covers half of the scale:
    // the first ends at 50 or below and the second goes on from there.
    ASSERT_EQ(progress.size(), 40u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_LE(progress[19], 50.0);
    EXPECT_GE(progress[20], 50.0);
    EXPECT_LE(progress.back(), 100.0);
}

}  // namespace
}  // namespace vorda
