/*
 * Checks reading shapefiles, from the raw bytes of a header to projected points and pixels. Files
 * are assembled byte by byte so that one field at a time can be damaged, and most damaged records
 * are followed by a good one to show whether reading goes on or stops. The rule throughout is that
 * a record whose length is usable can be stepped over, while an unusable length ends the reading
 * with what was found so far. Placement on the picture, the change of datum and the extent taken
 * from the index file are tested on their own.
 */
#include "core/vector/ShapefileReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

#include "core/vector/OverlayPlacement.h"
#include "core/vector/OverlayProjection.h"
#include "core/vector/ShapefileBytes.h"
#include "core/vector/ShapefileExtent.h"
#include "core/viewer/LatLongUtm.h"
#include "support/TestFiles.h"

namespace vorda {
namespace {

using namespace testing_support;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// UTM on datum 23, for which coordinates pass through unchanged, so the tests can compare them
// with the numbers they wrote.
const OverlayProjection kAsRead{false, 23, "10S"};

class ShapefileReaderTest : public ScratchDirTest {
protected:
    // Drops the count of skipped records; tests that need it call the loader directly.
    std::vector<PlanePoint> points(const std::string& p, const OverlayProjection& projection = kAsRead) {
        return loadShapefilePoints(p, projection).points;
    }
    // Unit box on a 100 x 100 picture: a point (x, y) lands on (100x, 100 - 100y).
    std::vector<std::vector<PixelPoint>> lines(const std::string& p) {
        return polyShapefilePixels(p, kAsRead, {0, 0, 1, 1}, {100, 100});
    }
};

TEST_F(ShapefileReaderTest, ShapeTypeProbe) {
    // The extension alone decides, in any mix of case: neither CSV file exists, and asking must
    // not create one.
    EXPECT_EQ(GetShapeType(path("x.CsV")), CsvOverlayKind);
    EXPECT_EQ(GetShapeType(path("nothing.csv")), CsvOverlayKind);
    EXPECT_FALSE(std::filesystem::exists(path("x.CsV")));
    // Types that the readers do not draw, even an undefined one, are reported as stored.
    for (int type : {1, 3, 5, 8, 11, 15, 12345})
        EXPECT_EQ(GetShapeType(file("t" + std::to_string(type) + ".shp", shapeHeader(type))), type);
    EXPECT_EQ(GetShapeType(path("missing.shp")), 0);
    EXPECT_FALSE(std::filesystem::exists(path("missing.shp")));
    EXPECT_EQ(GetShapeType(file("empty.shp", "")), 0);
    // The type sits at byte 32, well inside these 99 bytes, yet a header short of its 100 bytes
    // gives 0.
    EXPECT_EQ(GetShapeType(file("cut.shp", shapeHeader(1).substr(0, 99))), 0);
    // A directory can have a path like any file and must give 0 too.
    EXPECT_EQ(GetShapeType(dir.string()), 0);
}

TEST_F(ShapefileReaderTest, PointRecordsInFileOrder) {
    const std::string p = file("p.shp", shapeHeader(1) + pointRecord(1, 10, 20) + pointRecord(2, 30, 40) +
                                            pointRecord(3, -1, -2));
    EXPECT_EQ(points(p), (std::vector<PlanePoint>{{10, 20}, {30, 40}, {-1, -2}}));
}

TEST_F(ShapefileReaderTest, MalformedPointFiles) {
    const std::string head = shapeHeader(1);
    const std::string r1 = pointRecord(1, 1, 1);
    const std::string r3 = pointRecord(3, 3, 3);
    // Bytes 4 to 7 hold the content length, big-endian and in 16-bit words. A point's content is
    // 20 bytes, so its proper value is 10.
    auto withLength = [](std::string record, std::int32_t words) { return record.replace(4, 4, be32(words)); };
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<PlanePoint> expected;
        // Records stepped over because they could not be used. Null records and whatever follows
        // an unusable length are not counted.
        std::size_t skipped;
    } cases[] = {
        {"empty", "", {}, 0},
        {"cut inside the header", head.substr(0, 60), {}, 0},
        {"header alone", head, {}, 0},
        {"last record cut short", head + r1 + r3.substr(0, 20), {{1, 1}}, 0},
        {"record header cut short", head + r1 + r3.substr(0, 5), {{1, 1}}, 0},
        {"negative content length", head + r1 + withLength(pointRecord(2, 2, 2), -5) + r3, {{1, 1}}, 0},
        {"huge content length", head + r1 + withLength(pointRecord(2, 2, 2), 0x7FFFFFFF) + r3, {{1, 1}}, 0},
        {"length past the end", head + r1 + withLength(pointRecord(2, 2, 2), 11) , {{1, 1}}, 0},
        {"length below the type", head + r1 + withLength(pointRecord(2, 2, 2), 1) + r3, {{1, 1}}, 0},
        // A null record is a legal feature without a shape: passed over, not counted as unreadable.
        {"null record", head + r1 + be32(2) + be32(2) + le32(0) + r3, {{1, 1}, {3, 3}}, 0},
        {"null record with padding", head + r1 + be32(2) + be32(4) + le32(0) + std::string(4, '\0') + r3,
         {{1, 1}, {3, 3}}, 0},
        {"foreign record", head + r1 + polyRecord(2, 3, {0}, {{5, 5}, {6, 6}}) + r3, {{1, 1}, {3, 3}}, 1},
        {"short point content", head + r1 + withLength(be32(2) + be32(0) + le32(1) + f64(2), 6) + r3,
         {{1, 1}, {3, 3}}, 1},
        {"longer content stepped over", head + withLength(pointRecord(1, 1, 1) + "abcd", 12) + r3,
         {{1, 1}, {3, 3}}, 0},
        {"NaN and infinite coordinates",
         head + pointRecord(1, kNaN, 1) + pointRecord(2, 2, kInf) + pointRecord(3, -kInf, 0) + r3, {{3, 3}}, 3},
        {"polyline header", shapeHeader(3) + r1, {}, 0},
        {"multipatch header", shapeHeader(31) + r1, {}, 0},
        {"point Z header", shapeHeader(11) + pointRecord(1, 1, 1, 11), {}, 0},
    };
    for (const Case& c : cases) {
        const std::string p = file("bad.shp", c.bytes);
        const LoadedPoints loaded = loadShapefilePoints(p, kAsRead);
        EXPECT_EQ(loaded.points, c.expected) << c.what;
        EXPECT_EQ(loaded.skipped, c.skipped) << c.what;
        // The drawing path must drop the same records as the loader.
        EXPECT_EQ(pointShapefilePixels(p, kAsRead, {0, 0, 10, 10}, {10, 10}).size(), c.expected.size()) << c.what;
    }
    EXPECT_TRUE(points(path("missing.shp")).empty());
    EXPECT_FALSE(std::filesystem::exists(path("missing.shp")));
}

TEST_F(ShapefileReaderTest, PolylinePartsAndMalformedRecords) {
    const std::string head = shapeHeader(3);
    // Placed behind a damaged record: if its line comes out, the reader found its way past the
    // damage.
    const std::string good = polyRecord(9, 3, {0}, {{0, 0}, {1, 1}});
    const std::vector<std::vector<PixelPoint>> goodLine{{{0, 100}, {100, 0}}};
    auto rec = [](std::initializer_list<std::int32_t> parts, std::initializer_list<std::pair<double, double>> pts) {
        return polyRecord(1, 3, parts, pts);
    };
    // Overwrites NumParts (at 44) or NumPoints (at 48) of a record.
    auto patched = [](std::string record, std::size_t at, std::int32_t value) {
        return record.replace(at, 4, le32(value));
    };
    // Points 0 and 1 form the first part, 2 and 3 the second. No line may join (0.5, 0) to (0.5,
    // 0.5).
    const std::string twoParts = rec({0, 2}, {{0, 0}, {0.5, 0}, {0.5, 0.5}, {1, 1}});
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::vector<PixelPoint>> expected;
    } cases[] = {
        {"one point draws nothing", head + rec({0}, {{0.5, 0.5}}) + good, goodLine},
        {"two parts, no joining segment", head + twoParts,
         {{{0, 100}, {50, 100}}, {{50, 50}, {100, 0}}}},
        {"negative NumParts", head + patched(rec({0}, {{0, 0}, {1, 0}}), 44, -1) + good, goodLine},
        {"huge NumParts", head + patched(rec({0}, {{0, 0}, {1, 0}}), 44, 0x7FFFFFFF) + good, goodLine},
        {"negative NumPoints", head + patched(rec({0}, {{0, 0}, {1, 0}}), 48, -3) + good, goodLine},
        {"NumPoints past the record", head + patched(rec({0}, {{0, 0}, {1, 0}}), 48, 3) + good, goodLine},
        {"huge NumPoints", head + patched(rec({0}, {{0, 0}, {1, 0}}), 48, 0x7FFFFFFF) + good, goodLine},
        {"part starts out of order", head + rec({2, 0}, {{0, 0}, {1, 0}, {1, 1}}) + good, goodLine},
        {"part start past the points", head + rec({0, 5}, {{0, 0}, {1, 0}}) + good, goodLine},
        {"negative part start", head + rec({-1}, {{0, 0}, {1, 0}}) + good, goodLine},
        {"content shorter than the counts", head + rec({0}, {{0, 0}}).substr(0, 20) + good, {}},
        {"last record cut short", head + good + good.substr(0, good.size() - 1), goodLine},
        {"null and foreign records", head + be32(1) + be32(2) + le32(0) + pointRecord(2, 1, 1) + good, goodLine},
        {"NaN point passed over", head + rec({0}, {{0, 0}, {kNaN, 3}, {1, 1}}), goodLine},
    };
    for (const Case& c : cases) EXPECT_EQ(lines(file("bad.shp", c.bytes)), c.expected) << c.what;
}

TEST_F(ShapefileReaderTest, PolygonRingsCloseByTheirStoredPoint) {
    const std::string p =
        file("poly.shp", shapeHeader(5) + polyRecord(1, 5, {0}, {{0, 0}, {0, 1}, {1, 1}, {0, 0}}));
    // Four stored points give four pixels. The ring ends where it began because the file repeats
    // the first point, so adding a closing point would double it.
    EXPECT_EQ(lines(p), (std::vector<std::vector<PixelPoint>>{{{0, 100}, {0, 0}, {100, 0}, {0, 100}}}));
}

TEST(OverlayPlacement, BoxCornersFallOnPictureCorners) {
    const PlacementBox box{1000, 2000, 500, 250};
    const PictureSize picture{400, 300};
    // Picture rows count downwards, so the lower left corner of the box is at y = 300 and the
    // upper right one at y = 0.
    EXPECT_EQ(placeOnPicture(box, picture, {1000, 2000}), (PixelPoint{0, 300}));
    EXPECT_EQ(placeOnPicture(box, picture, {1500, 2250}), (PixelPoint{400, 0}));
    EXPECT_EQ(placeOnPicture(box, picture, {1250, 2125}), (PixelPoint{200, 150}));
    // Nothing is clipped.
    EXPECT_EQ(placeOnPicture(box, picture, {500, 2000}), (PixelPoint{-400, 300}));
    // A box without width or height would mean dividing by zero, so there is no pixel.
    EXPECT_FALSE(placeOnPicture({0, 0, 0, 10}, picture, {1, 1}));
    EXPECT_FALSE(placeOnPicture({0, 0, 10, 0}, picture, {1, 1}));
    // The box is valid but 1e300 / 1e-300 overflows, and a result that is not finite gives no
    // pixel either.
    EXPECT_FALSE(placeOnPicture({0, 0, 1e-300, 1}, picture, {1e300, 1}));
}

TEST(OverlayProjection, ProjectionStep) {
    // Lat/Long: WGS-84 whatever the datum.
    const auto expected = LatLongToUTM(23, 44.0, -123.0);
    for (int datum : {5, 23, 1}) {
        const auto p = ProjectionStep({true, datum, "10S"})(-123.0, 44.0);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->x, expected.easting);
        EXPECT_EQ(p->y, expected.northing);
    }
    // UTM on WGS-84: as read, the zone not consulted.
    EXPECT_EQ(ProjectionStep({false, 23, "not a zone"})(123.5, 456.25), (PlanePoint{123.5, 456.25}));
    // UTM on another datum: unprojected with the given zone and kept in that zone number, also for a
    // point whose longitude lies past the zone's edge.
    const ProjectionStep clarke({false, 5, "10S"});
    // At 44 degrees north a zone reaches about 240 km either side of its central meridian at
    // 500000. The second and third points are 290 km off, so choosing the zone by longitude would
    // move them into a neighbouring one.
    for (PlanePoint in : {PlanePoint{500000, 4870000}, PlanePoint{790000, 4870000}, PlanePoint{210000, 4875000}}) {
        // Northing goes before easting here, hence y before x.
        const LatLong ll = UTMToLatLong(5, in.y, in.x, "10S");
        const UtmCoordinate want = LatLongToUTMInZone(23, ll.latitude, ll.longitude, 10);
        const auto got = clarke(in.x, in.y);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->x, want.easting);
        EXPECT_EQ(got->y, want.northing);
    }
    // Against PROJ's change of ellipsoid (+proj=utm +zone=10 +ellps=clrk66 to +ellps=WGS84) of the same
    // points, within the half metre the series of the conversions leave.
    const struct {
        PlanePoint in, proj;
    } reference[] = {{{500000, 4870000}, {500000.0, 4870216.17672101}},
                     {{500002, 4870002}, {500001.999942298, 4870218.17674099}}};
    for (const auto& r : reference) {
        const auto got = clarke(r.in.x, r.in.y);
        ASSERT_TRUE(got);
        // The change of ellipsoid moves northings by about 216 m, so a tolerance of half a metre
        // still tells a converted point from an unconverted one.
        EXPECT_NEAR(got->x, r.proj.x, 0.5);
        EXPECT_NEAR(got->y, r.proj.y, 0.5);
    }
    // Points that cannot be converted are passed over.
    EXPECT_FALSE(ProjectionStep({true, 23, ""})(10, 95));
    EXPECT_FALSE(ProjectionStep({true, 23, ""})(kNaN, 10));
    EXPECT_FALSE(ProjectionStep({false, 23, ""})(kInf, 10));
    // On a datum other than 23 the zone is needed, so one that cannot be parsed fails; so does an
    // unknown datum number in the next line.
    EXPECT_FALSE(ProjectionStep({false, 5, "abc"})(500000, 4870000));
    EXPECT_FALSE(ProjectionStep({false, 99, "10S"})(500000, 4870000));
}

TEST_F(ShapefileReaderTest, LatLongPointsPastNinetyArePassedOver) {
    const std::string p = file("ll.shp", shapeHeader(1) + pointRecord(1, -123, 44) + pointRecord(2, -123, 95) +
                                             pointRecord(3, -123, -90.5));
    const LoadedPoints loaded = loadShapefilePoints(p, {true, 23, ""});
    EXPECT_EQ(loaded.points.size(), 1u);
    // Latitudes 95 and -90.5 fail in projection, not in reading, yet they are counted in the same
    // way as damaged records.
    EXPECT_EQ(loaded.skipped, 2u);
    EXPECT_EQ(skippedRowsNotice(p, 2), "2 Rows of " + p + " Could Not Be Read and Were Skipped");
    // Nothing skipped gives an empty text, which callers can test for.
    EXPECT_EQ(skippedRowsNotice(p, 0), "");
}

TEST_F(ShapefileReaderTest, ShapefileExtentFromTheIndex) {
    // The box of 9s in the main file differs from the one in the index, which shows that the
    // extent comes from the ".shx".
    file("a.shp", shapeHeader(1, 9, 9, 9, 9));
    file("a.shx", shapeHeader(1, 500000, 4870000, 510000, 4880000));
    const auto extent = GetShapefileExtent(path("a.shp"), kAsRead);
    ASSERT_TRUE(extent);
    EXPECT_EQ(extent->xMin, 500000);
    EXPECT_EQ(extent->yMin, 4870000);
    EXPECT_EQ(extent->xMax, 510000);
    EXPECT_EQ(extent->yMax, 4880000);

    file("b.SHP", shapeHeader(1));
    file("b.shx", shapeHeader(1, 1, 2, 3, 4));
    EXPECT_FALSE(GetShapefileExtent(path("b.SHP"), kAsRead)) << "upper-case extension";
    file("c.shp", shapeHeader(1));
    EXPECT_FALSE(GetShapefileExtent(path("c.shp"), kAsRead)) << "no index";
    file("d.shp", shapeHeader(1));
    // 80 bytes still contain the whole box, which ends at byte 68, but the index header must be
    // complete.
    file("d.shx", shapeHeader(1, 1, 2, 3, 4).substr(0, 80));
    EXPECT_FALSE(GetShapefileExtent(path("d.shp"), kAsRead)) << "short index";
    file("e.shp", shapeHeader(1));
    // One coordinate that is not a number is enough to reject the whole extent.
    file("e.shx", shapeHeader(1, kNaN, 2, 3, 4));
    EXPECT_FALSE(GetShapefileExtent(path("e.shp"), kAsRead)) << "box not finite";
    file("f.shp", shapeHeader(1));
    // The lower corner is fine and the upper one has latitude 95: both corners must project for an
    // extent to be returned.
    file("f.shx", shapeHeader(1, -123, 44, -122, 95));
    EXPECT_FALSE(GetShapefileExtent(path("f.shp"), {true, 23, ""})) << "corner past 90 degrees";
    // The ".dbf" is never read: a missing one does not matter.
    EXPECT_TRUE(GetShapefileExtent(path("a.shp"), {false, 5, "10S"}));
}

}  // namespace
}  // namespace vorda
