/*
 * Tests the readers that turn CSV rows, and in one test shapefile points, into overlay data:
 * points, timed track fixes, an extent and pixel positions. CSV columns are found by heading, and
 * an OverlayProjection says how coordinates are to be taken. Without the headings the two loaders
 * throw, while the extent and pixel functions return nothing. The loaders leave out rows that do
 * not read and count them.
 */
#include "core/vector/CsvOverlays.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/shell/PointFile.h"
#include "core/vector/ShapefileBytes.h"
#include "support/TestFiles.h"

namespace vorda {
namespace {

using testing_support::pointRecord;
using testing_support::shapeHeader;

// Not Lat/Long, so X and Y come through as written.
const OverlayProjection kAsRead{false, 23, "10S"};

class CsvOverlaysTest : public testing_support::ScratchDirTest {};

TEST_F(CsvOverlaysTest, PointsInFileOrderPastBlankLines) {
    // 12.5m reads as 12.5, so text after a number is accepted. Blank lines are passed over without
    // counting as skipped.
    const std::string p = file("p.csv", "ID,X,Y\r\n1,10,20\r\n2,12.5m,40\r\n\r\n3,-1,-2\r\n\r\n");
    const LoadedPoints loaded = LoadPointCoords(p, kAsRead, false, "X", "Y");
    EXPECT_EQ(loaded.points, (std::vector<PlanePoint>{{10, 20}, {12.5, 40}, {-1, -2}}));
    EXPECT_EQ(loaded.skipped, 0u);
}

TEST_F(CsvOverlaysTest, RowsThatDoNotReadAreSkippedAndCounted) {
    // Four rows fail: a word for X, an empty Y, a missing Y and both empty. Unlike a blank line, a
    // lone comma counts as skipped.
    const std::string p = file("p.csv", "X,Y\nabc,1\n5,\n7\n,\n8,9\n");
    const LoadedPoints loaded = LoadPointCoords(p, kAsRead, false, "X", "Y");
    EXPECT_EQ(loaded.points, (std::vector<PlanePoint>{{8, 9}}));
    EXPECT_EQ(loaded.skipped, 4u);
    // Latitudes past 90 cannot be converted: skipped too.
    const std::string ll = file("ll.csv", "X,Y\n-123,44\n-123,95\n");
    EXPECT_EQ(LoadPointCoords(ll, {true, 23, ""}, false, "X", "Y").skipped, 1u);
}

TEST_F(CsvOverlaysTest, MissingColumnsOrFile) {
    const std::string p = file("p.csv", "X,Yy\n1,2\n");
    // The headings are missing in four ways: no Y column, x in the wrong case, no file, and an
    // empty file. All are reported alike.
    struct Case {
        std::string path;
        const char* x;
        const char* y;
    } cases[] = {{p, "X", "Y"}, {p, "x", "Yy"}, {path("missing.csv"), "X", "Y"}, {file("e.csv", ""), "X", "Y"}};
    for (const Case& c : cases) {
        try {
            LoadPointCoords(c.path, kAsRead, false, c.x, c.y);
            ADD_FAILURE() << c.path;
        } catch (const MissingColumnHeadings& e) {
            EXPECT_EQ(std::string(e.what()), "Not All Column Headings in " + c.path + " Have Been Specified!");
        }
        EXPECT_THROW(LoadCsvTrack(c.path, kAsRead, c.x, c.y, "D", "T"), MissingColumnHeadings);
        EXPECT_FALSE(GetCsvPointExtent(c.path, c.x, c.y, kAsRead));
        EXPECT_FALSE(csvPointPixels(c.path, c.x, c.y, kAsRead, {0, 0, 1, 1}, {10, 10}));
    }
    // Trying to read a missing file must not create it.
    EXPECT_FALSE(std::filesystem::exists(path("missing.csv")));
}

TEST_F(CsvOverlaysTest, OverLongLines) {
    const std::string longHeader = "X,Y," + std::string(40000, 'h') + "\n1,2\n";
    const std::string p = file("longhead.csv", longHeader);
    EXPECT_THROW(LoadPointCoords(p, kAsRead, false, "X", "Y"), PointFileHeaderTooLong);
    EXPECT_FALSE(csvPointPixels(p, "X", "Y", kAsRead, {0, 0, 1, 1}, {10, 10}));
    // The long field is the date. The track loader skips that row, but the point loader still
    // takes 1,2 from it and returns both rows.
    const std::string q = file("longrow.csv", "X,Y,D,T\n1,2," + std::string(40000, '1') + ",10:00:00\n3,4,6/1/2004,10:00\n");
    const LoadedTrack track = LoadCsvTrack(q, kAsRead, "X", "Y", "D", "T");
    ASSERT_EQ(track.fixes.size(), 1u);
    EXPECT_EQ(track.skipped, 1u);
    EXPECT_EQ(LoadPointCoords(q, kAsRead, false, "X", "Y").points.size(), 2u);
}

TEST_F(CsvOverlaysTest, TrackTimesAndDataLines) {
    const std::string p = file("t.csv",
                               "X,Y,Date,Time\n1,2,6/1/2004,13:45:00\n3,4,not a date,10:00:00\n\n5,6,6/2/2004,1:00 AM\n");
    const LoadedTrack track = LoadCsvTrack(p, kAsRead, "X", "Y", "Date", "Time");
    ASSERT_EQ(track.fixes.size(), 2u);
    EXPECT_EQ(track.skipped, 1u);
    EXPECT_EQ(formatGeneralDate(track.fixes[0].time), "6/1/2004 1:45:00 PM");
    EXPECT_EQ(track.fixes[0].position, (PlanePoint{1, 2}));
    EXPECT_EQ(track.fixes[0].dataLine, 1u);
    EXPECT_EQ(track.fixes[0].group, 0);
    EXPECT_EQ(formatGeneralDate(track.fixes[1].time), "6/2/2004 1:00:00 AM");
    EXPECT_EQ(track.fixes[1].dataLine, 4u);
}

// The zone an export names: Lat/Long points were each converted into their own zone and the set takes
// the first delivered point's; UTM points, and a Lat/Long set without a point, the zone text's.
TEST_F(CsvOverlaysTest, ExportZoneOfLoadedPoints) {
    // Longitude -117 lies in zone 11, -111 in zone 12; a latitude past 90 is not delivered.
    const std::string rows[] = {"-111,95,6/1/2004,10:00", "-117,34,6/1/2004,10:01", "-111,34,6/1/2004,10:02"};
    std::string csv = "X,Y,D,T\n";
    std::string shp = shapeHeader(1);
    for (int i = 0; i < 3; ++i) {
        csv += rows[i] + "\n";
        // Only the first row has latitude 95, so the second, at -117, is the first delivered:
        // (-117 + 180) / 6 = 10.5, which lies in zone 11. Taking the zone from the first row would
        // give 12.
        shp += pointRecord(i + 1, i == 1 ? -117 : -111, i == 0 ? 95 : 34);
    }
    struct Set {
        bool hasPoints;
        std::string csv, shp;
    } sets[] = {{true, file("z.csv", csv), file("z.shp", shp)},
                {false, file("none.csv", "X,Y,D,T\n"), file("none.shp", shapeHeader(1))}};
    struct Case {
        OverlayProjection projection;
        int withPoints, without;
    } cases[] = {
        {{true, 23, "10S"}, 11, 10},
        {{true, 5, "10S"}, 11, 10},
        {{false, 23, "10S"}, 10, 10},
        {{false, 5, "10S"}, 10, 10},
        {{false, 23, "0S"}, 0, 0},
    };
    for (const Case& c : cases) {
        for (const Set& s : sets) {
            // In the UTM cases -117 is a plain X value, so the zone text decides even when points
            // are present.
            const int want = s.hasPoints ? c.withPoints : c.without;
            SCOPED_TRACE(std::string(s.hasPoints ? "points " : "no point ") + c.projection.zone +
                         (c.projection.isLatLong ? " Lat/Long" : " UTM") + " datum " +
                         std::to_string(c.projection.datum));
            EXPECT_EQ(LoadPointCoords(s.csv, c.projection, false, "X", "Y").zone, want);
            EXPECT_EQ(LoadPointCoords(s.shp, c.projection, true, "X", "Y").zone, want);
            EXPECT_EQ(LoadCsvTrack(s.csv, c.projection, "X", "Y", "D", "T").zone, want);
        }
    }
}

TEST_F(CsvOverlaysTest, ExtentOfRowsWithAPosition) {
    // -9999 counts as an ordinary coordinate and sets both minimums. The row with abc does not
    // cost the file its extent.
    const std::string p = file("e.csv", "X,Y\n0,5\n10,0\n-9999,20\n30,-9999\n15,abc\n");
    const auto extent = GetCsvPointExtent(p, "X", "Y", kAsRead);
    ASSERT_TRUE(extent);
    EXPECT_EQ(extent->xMin, -9999);
    EXPECT_EQ(extent->yMin, -9999);
    EXPECT_EQ(extent->xMax, 30);
    EXPECT_EQ(extent->yMax, 20);
    EXPECT_FALSE(GetCsvPointExtent(file("z.csv", "X,Y\n0,1\n0,2\n"), "X", "Y", kAsRead));
    EXPECT_FALSE(GetCsvPointExtent(file("h.csv", "X,Y\n"), "X", "Y", kAsRead));
    // One latitude past 90 loses the whole extent, where the point loader only skips the row.
    EXPECT_FALSE(GetCsvPointExtent(file("ll.csv", "X,Y\n-123,44\n-122,95\n"), "X", "Y", {true, 23, ""}));
}

TEST_F(CsvOverlaysTest, PixelsOfRows) {
    // Y stands before X here, so a reader that went by position instead of heading would swap
    // them.
    const std::string p = file("p.csv", "Y,X\n0,0\n10,10\nbad,5\n");
    const auto pixels = csvPointPixels(p, "X", "Y", kAsRead, {0, 0, 10, 10}, {100, 50});
    ASSERT_TRUE(pixels);
    // The 10 by 10 extent maps to 100 by 50 pixels with Y turned over: 0,0 lands at the bottom
    // left as 0,50, and 10,10 at the top right as 100,0. The row with bad gives no pixel.
    EXPECT_EQ(*pixels, (std::vector<PixelPoint>{{0, 50}, {100, 0}}));
}

}  // namespace
}  // namespace vorda
