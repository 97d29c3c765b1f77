/*
 * Checks that values of grid maps are appended to copies of CSV files by the position, and where
 * asked the time, of each record. The tests go from the parts to the whole: building map times,
 * finding the nearest one, then whole runs on files in a scratch folder. A fixture fills one
 * request with three small maps, and each test adds its CSV files and calls reattributeCsvs with
 * one of three kinds. Results are compared as whole file contents, returned messages and folder
 * listings, so changed bytes or leftover files show up.
 */
#include "core/pointdata/CsvReattribution.h"

#include "core/shell/FileWriter.h"
#include "core/shell/UserError.h"
#include "core/shell/WriteFaultScope.h"
#include "support/HostileGrids.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace vorda {
namespace {

using testing_support::failureText;
using testing_support::slurp;

// The result of fromParts is dereferenced without a check, so only dates that exist may be passed.
DateTime at(int y, int m, int d, int h = 0, int n = 0, int s = 0) { return *DateTime::fromParts(y, m, d, h, n, s); }

TEST(MapTimes, StepsAddToTheTimeBeforeAndMonthsClip) {
    // Each time is built from the one before, not from the first: January 31 plus a month is
    // clipped to February 29, and the next step starts there and gives March 29, not March 31. Of
    // the units, m means months and n minutes.
    EXPECT_EQ(buildMapTimes("1/31/2004", "1", "m", 3), (std::vector{at(2004, 1, 31), at(2004, 2, 29), at(2004, 3, 29)}));
    EXPECT_EQ(buildMapTimes("13:5:9 March 7, 2005", "15", "n", 2), (std::vector{at(2005, 3, 7, 13, 5, 9), at(2005, 3, 7, 13, 20, 9)}));
    // Days may be fractional: 1.5 days after midnight of January 1 is noon of January 2. Months
    // and years may not, as the 0.5 m case below shows, since their length varies.
    EXPECT_EQ(buildMapTimes("1/1/2004", "1.5", "d", 2), (std::vector{at(2004, 1, 1), at(2004, 1, 2, 12)}));
    EXPECT_EQ(buildMapTimes("1/1/2004", "-1", "yyyy", 2), (std::vector{at(2004, 1, 1), at(2003, 1, 1)}));

    struct Case {
        const char *first, *amount, *unit, *message;
    } refused[] = {
        {"1/1/2004", "x", "d", "The map time increment must be a number!"},
        {"1/1/2004", "", "d", "The map time increment must be a number!"},
        {"1/1/2004", "0.5", "m", "The map time increment must be a whole number of years or months!"},
        {"1/1/2004", "1", "w", "The unit of the map time increment must be yyyy, m, d, h, n or s!"},
        {"soon", "1", "d", "The time of the first map (soon) is not a valid date!"},
        {"1/1/9999", "1", "yyyy", "The map times would reach beyond the years 100 to 9999!"},
    };
    // Three maps are asked for, so the start in 9999 already leaves the allowed years with its
    // second map.
    for (const Case& c : refused)
        EXPECT_EQ(failureText<UserError>([&] { buildMapTimes(c.first, c.amount, c.unit, 3); }), c.message);
}

TEST(MapTimes, NearestTimeTakesTheEarlierMapOnTies) {
    // The results are positions counted from 0: January 1 is 0 and January 5 is 4. Times before
    // the first or after the last map take the map at that end.
    const std::vector<DateTime> times = buildMapTimes("1/1/2004", "1", "d", 5);
    EXPECT_EQ(nearestMapTime(times, at(2004, 1, 3, 12)), 2u);  // halfway between maps 3 and 4
    EXPECT_EQ(nearestMapTime(times, at(2004, 1, 3, 12, 0, 1)), 3u);
    EXPECT_EQ(nearestMapTime(times, at(2003, 1, 1)), 0u);
    EXPECT_EQ(nearestMapTime(times, at(2005, 1, 1)), 4u);
    // With an increment of 0 the three times are equal, a tie that goes to position 0.
    EXPECT_EQ(nearestMapTime(buildMapTimes("1/1/2004", "0", "d", 3), at(2004, 5, 1)), 0u);
    // The list may run backwards, so the search must not rely on rising times.
    const std::vector<DateTime> backwards = buildMapTimes("1/5/2004", "-1", "d", 5);
    EXPECT_EQ(nearestMapTime(backwards, at(2004, 1, 2, 12)), 2u);  // 1/3 and 1/2 tie: the earlier position
    EXPECT_EQ(nearestMapTime(backwards, at(2004, 1, 1)), 4u);
}

// Maps of 3 x 2 cells at (0, 0), cellsize 10: x 0..30, y 0..20.
std::string grid(const std::string& values, const std::string& ncols = "3") {
    // ncols is a parameter so that m3 can have two columns and miss points that fall into the
    // third column of the others.
    return "ncols " + ncols + "\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 10\nNODATA_value -9999\n" + values;
}

class ReattributionTest : public testing_support::ScratchDirTest {
protected:
    // The maps are written for every test, so a test may change the request or the files without
    // touching the next one. Rows run from north to south: the first row of m1, 1 2 3, covers y 10
    // to 20. m2 holds its six values on one line, which must read the same as two lines of three.
    void SetUp() override {
        ScratchDirTest::SetUp();
        request.xColumn = "X";
        request.yColumn = "Y";
        request.dateColumn = "Date";
        request.timeColumn = "Time";
        request.prefix = "A_";
        request.valueHeader = "Val";
        request.geometry = GridGeometry{3, 2, 0, 0, 10};
        request.maps = {{file("m1.asc", grid("1 2 3\n4 5 -9999\n")), "m1"},
                        {file("m2.asc", grid("10 20 30 40 50 60\n")), "m2"},
                        {file("m3.asc", grid("100 200\n300 400\n", "2")), "m3"}};
        // Positions in maps count from 0, so the reference map is m1.
        request.referenceMap = 0;
    }
    // The files of the folder, to see that nothing else was left behind.
    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
        // A directory iterator gives no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }
    ReattributionRequest request;
};

const char kWalk[] =
    "Id,X,Y,Date,Time\n"
    "a,5,15,1/1/2004,0:00:00\n"      // cell (1, 1)
    "b,25,5,1/2/2004,11:00:00\n"     // cell (3, 2): no data on map 1
    "c,30,5,1/3/2004,0:00:00\n"      // east edge
    "d,0,0,1/3/2004,12:00:00\n"      // south-west corner: cell (1, 2)
    "e,x,5,1/1/2004,0:00:00\n"       // X no number
    "f,1 5,5,soon,0:00:00\n";        // X reads 15 (blanks pass), time no date

TEST_F(ReattributionTest, ReferenceMapAppendsOneColumnAndReportsBadRecords) {
    const std::string walk = file("walk.csv", kWalk);
    const std::string only = file("only.csv", "X,Y\r\n");
    request.csvs = {walk, only};
    // An empty value header still adds a column, so the header line of the copy ends with a comma.
    request.valueHeader = "";
    const std::vector<std::string> messages = reattributeCsvs(ReattributionKind::ReferenceMap, request);
    // Record b gets -9999, the no-data number of m1, while c and e get an empty field because no
    // cell was found. Record f gets 5, since this kind does not use the time that fails to read.
    // The copies have CRLF line ends though walk.csv has LF.
    EXPECT_EQ(slurp(path("A_walk.csv")),
              "Id,X,Y,Date,Time,\r\n"
              "a,5,15,1/1/2004,0:00:00,1\r\n"
              "b,25,5,1/2/2004,11:00:00,-9999\r\n"
              "c,30,5,1/3/2004,0:00:00,\r\n"
              "d,0,0,1/3/2004,12:00:00,4\r\n"
              "e,x,5,1/1/2004,0:00:00,\r\n"
              "f,1 5,5,soon,0:00:00,5\r\n");
    EXPECT_EQ(slurp(path("A_only.csv")), "X,Y,\r\n");
    EXPECT_EQ(slurp(walk), kWalk);  // the listed file is never written
    ASSERT_EQ(messages.size(), 1u);
    // Only c and e are reported: a no-data cell counts as a found value. The file without records
    // causes no message.
    EXPECT_NE(messages[0].find(walk + ": 2 records, lines 4, 6"), std::string::npos) << messages[0];
    EXPECT_EQ(listing(), (std::vector<std::string>{"A_only.csv", "A_walk.csv", "m1.asc", "m2.asc", "m3.asc",
                                                   "only.csv", "walk.csv"}));
}

TEST_F(ReattributionTest, EveryMapAppendsOneColumnPerMapInOneOrSeveralPasses) {
    const std::string walk = file("walk.csv", kWalk);
    request.csvs = {walk};
    // The unreadable map keeps its place, so the columns still match the order of the maps.
    request.maps.push_back({path("gone.asc"), "gone"});  // cannot be read: an empty column
    const std::string expected =
        "Id,X,Y,Date,Time,m1,m2,m3,gone\r\n"
        "a,5,15,1/1/2004,0:00:00,1,10,100,\r\n"
        "b,25,5,1/2/2004,11:00:00,-9999,60,,\r\n"     // m3 has two columns only
        "c,30,5,1/3/2004,0:00:00,,,,\r\n"
        "d,0,0,1/3/2004,12:00:00,4,40,300,\r\n"
        "e,x,5,1/1/2004,0:00:00,,,,\r\n"
        "f,1 5,5,soon,0:00:00,5,50,400,\r\n";
    std::vector<int> progress;
    EXPECT_EQ(reattributeCsvs(ReattributionKind::EveryMap, request, [&](int p) { progress.push_back(p); }).size(), 1u);
    EXPECT_EQ(slurp(path("A_walk.csv")), expected);
    EXPECT_EQ(progress.back(), 100);

    // A budget of one map per pass: every map in a pass of its own, through scratch copies.
    std::filesystem::remove(path("A_walk.csv"));
    // This name resembles a scratch copy of walk.csv. The run must neither overwrite nor delete it
    // when it makes and clears its own copies.
    file("walk.csvtemp999", "a user's file");
    EXPECT_EQ(reattributeCsvs(ReattributionKind::EveryMap, request, {}, ReattributionOptions{1}).size(), 1u);
    EXPECT_EQ(slurp(path("A_walk.csv")), expected);
    EXPECT_EQ(slurp(path("walk.csvtemp999")), "a user's file");
    EXPECT_EQ(slurp(walk), kWalk);
    EXPECT_EQ(listing(), (std::vector<std::string>{"A_walk.csv", "m1.asc", "m2.asc", "m3.asc", "walk.csv",
                                                   "walk.csvtemp999"}));
}

TEST_F(ReattributionTest, NearestTimeTakesTheMapOfTheNearestTime) {
    const std::string walk = file("walk.csv", kWalk);
    request.csvs = {walk};
    request.mapTimes = buildMapTimes("1/1/2004", "1", "d", 3);
    // 256 << 20 is 256 MiB, enough for the three maps together; a budget of 1 forces separate
    // passes. Both must give the same file. The second turn also replaces the copy written by the
    // first.
    for (const std::size_t budget : {std::size_t{256} << 20, std::size_t{1}}) {
        const std::vector<std::string> messages =
            reattributeCsvs(ReattributionKind::NearestTime, request, {}, ReattributionOptions{budget});
        // Record b at 11:00 on January 2 is nearest to the second map and gets 60, not the no-data
        // value of m1. Record d, at noon on January 3, is past the last map time and takes m3.
        // Record f now stays empty, because its time chooses the map.
        EXPECT_EQ(slurp(path("A_walk.csv")),
                  "Id,X,Y,Date,Time,Val\r\n"
                  "a,5,15,1/1/2004,0:00:00,1\r\n"
                  "b,25,5,1/2/2004,11:00:00,60\r\n"
                  "c,30,5,1/3/2004,0:00:00,\r\n"
                  "d,0,0,1/3/2004,12:00:00,300\r\n"
                  "e,x,5,1/1/2004,0:00:00,\r\n"
                  "f,1 5,5,soon,0:00:00,\r\n");
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(walk + ": 3 records, lines 4, 6, 7"), std::string::npos) << messages[0];
    }
}

TEST_F(ReattributionTest, ACsvWithoutItsColumnsIsReportedAndItsCopyLeftAlone) {
    const std::string walk = file("walk.csv", kWalk);
    const std::string noTime = file("notime.csv", "X,Y,Date\n5,5,1/1/2004\n");
    file("A_notime.csv", "an earlier copy");
    // The two bad files come first, so the copy of walk.csv shows that the run went on after them.
    // The third message is about the unusable records in walk.csv.
    request.csvs = {noTime, path("missing.csv"), walk};
    request.mapTimes = buildMapTimes("1/1/2004", "1", "d", 3);
    const std::vector<std::string> messages = reattributeCsvs(ReattributionKind::NearestTime, request);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], kMissingColumnsPrefix + noTime);
    EXPECT_NE(messages[1].find("missing.csv"), std::string::npos);
    EXPECT_EQ(slurp(path("A_notime.csv")), "an earlier copy");
    EXPECT_FALSE(slurp(path("A_walk.csv")).empty());

    // Without the time columns the same file passes the reference-map kind.
    request.csvs = {noTime};
    EXPECT_TRUE(reattributeCsvs(ReattributionKind::ReferenceMap, request).empty());
    // The point (5, 5) lies in the south-west cell of m1, which holds 4. This successful run does
    // replace the earlier copy.
    EXPECT_EQ(slurp(path("A_notime.csv")), "X,Y,Date,Val\r\n5,5,1/1/2004,4\r\n");
}

TEST_F(ReattributionTest, APrefixThatWouldReplaceAListedCsvIsRefusedBeforeWriting) {
    const std::string walk = file("walk.csv", kWalk);
    const std::string prefixed = file("A_walk.csv", "listed too");
    // With the prefix A_ the copy of the first file would be the second file itself. The check
    // covers the whole list before any output, so A_A_walk.csv must not appear either.
    request.csvs = {walk, prefixed};
    EXPECT_EQ(failureText<UserError>([&] { reattributeCsvs(ReattributionKind::ReferenceMap, request); }),
              "The copy of " + walk + " would replace the listed file " + prefixed + "! Please choose another prefix.");
    EXPECT_EQ(slurp(prefixed), "listed too");
    EXPECT_FALSE(std::filesystem::exists(path("A_A_walk.csv")));
    // The prefix goes before the file name, not before the path.
    EXPECT_EQ(prefixedCopyPath("/pts/walk.csv", "A_"), "/pts/A_walk.csv");
}

TEST_F(ReattributionTest, AFullDiskLeavesTheEarlierCopyAndNoScratchFiles) {
    const std::string walk = file("walk.csv", kWalk);
    request.csvs = {walk};
    int writes = 0;
    {
        // An undisturbed run counts its writes, and the loop then lets each of them fail in turn.
        // The block ends the counting scope before the first failing scope opens. The budget of 1
        // brings the scratch copies of the separate passes into the count.
        auto counting = WriteFaultScope::counting();
        reattributeCsvs(ReattributionKind::EveryMap, request, {}, ReattributionOptions{1});
        writes = counting.writes();
    }
    for (int n = 1; n <= writes; ++n) {
        // The earlier copy is put back before the fault scope opens, so that this setup write lies
        // outside it.
        file("A_walk.csv", "the earlier copy");
        auto fault = WriteFaultScope::failingWrite(n);
        try {
            reattributeCsvs(ReattributionKind::EveryMap, request, {}, ReattributionOptions{1});
            ADD_FAILURE() << "write " << n << " did not fail";
        } catch (const FileWriteError& e) {
            EXPECT_TRUE(e.diskFull());
        }
        // Checked after every failing position: the old copy must survive even when the very last
        // write fails, so the target may be replaced only once the new content is complete.
        EXPECT_EQ(slurp(path("A_walk.csv")), "the earlier copy") << n;
        EXPECT_EQ(listing(), (std::vector<std::string>{"A_walk.csv", "m1.asc", "m2.asc", "m3.asc", "walk.csv"})) << n;
    }
}

TEST_F(ReattributionTest, LoadedMapsReadEveryItemWhateverTheLines) {
    // Blanks, commas, line breaks and empty lines all separate items. The five items fill row 1
    // with 1 2 3 and row 2 with 4 5, so cell (3, 2) has no value. Cells are addressed as column,
    // row, counted from 1.
    const LoadedMap map = loadMonitorMap(file("lines.asc", grid("1\n2,3 4\n\n5")));
    EXPECT_EQ(map.cols, 3);
    EXPECT_EQ(map.at({3, 1}), 3);
    EXPECT_EQ(map.at({2, 2}), 5);
    EXPECT_TRUE(std::isnan(map.at({3, 2})));  // the file ends early
    EXPECT_TRUE(std::isnan(map.at({4, 1})));
    EXPECT_TRUE(loadMonitorMap(path("none.asc")).values.empty());
    // The header announces 900 million cells but only two values follow. Reserving by the header
    // alone would use up memory for a tiny file.
    const LoadedMap huge =
        loadMonitorMap(file("huge.asc", "ncols 30000\nnrows 30000\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 2\n"));
    EXPECT_LE(huge.values.size(), 100u);  // not allocated beyond what the file can hold
    // A map the grid rule refuses holds no cell: a four-line header gave its rows as cells one item late.
    for (const auto& g : testing_support::makeHostileGrids(dir)) {
        SCOPED_TRACE(g.name);
        const LoadedMap refused = loadMonitorMap(g.path);
        EXPECT_TRUE(std::isnan(refused.at({1, 1})));
        EXPECT_TRUE(refused.values.empty());
    }
    std::filesystem::remove(dir / "sparse.asc");
}

}  // namespace
}  // namespace vorda
