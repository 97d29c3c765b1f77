/*
 * Checks that cached overlay shapes, once placed on a picture, equal what the uncached pixel
 * functions produce, and that a file is read again only when something relevant to it changed.
 * Each test writes small shapefiles or CSV files to a scratch folder, asks one cache for them
 * repeatedly and compares its running count of reads. The counts are cumulative within a test, so
 * a step inserted in the middle shifts the expectations after it.
 */
#include "core/vector/OverlayCache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/vector/CsvOverlays.h"
#include "core/vector/ShapefileBytes.h"
#include "support/TestFiles.h"

namespace vorda {
namespace {

using namespace testing_support;

const OverlayProjection kAsRead{false, 23, "10S"};
// Origin, then width and height: with the 100 x 100 picture, (0.25, 0.5) lands on pixel (25, 50).
const PlacementBox kUnitBox{0, 0, 1, 1};
const PictureSize kPicture{100, 100};

class OverlayCacheTest : public ScratchDirTest {
protected:
    // Numbers the records from 1. Calling it again with the same name rewrites that file, so a
    // path returned earlier then leads to the new content.
    std::string pointFile(const std::string& name, std::initializer_list<std::pair<double, double>> points) {
        std::string bytes = shapeHeader(1);
        int n = 1;
        for (auto [x, y] : points) bytes += pointRecord(n++, x, y);
        return file(name, bytes);
    }
};

TEST_F(OverlayCacheTest, ShapesAreTheRenderersOwnAndAreReadOncePerFileVersion) {
    const std::string points = pointFile("p.shp", {{0.25, 0.5}, {0.75, 0.25}});
    // Two parts starting at points 0 and 2 give two crossing diagonals, hence the two lines
    // expected below.
    const std::string lines = file("l.shp", shapeHeader(3) + polyRecord(1, 3, {0, 2}, {{0, 0}, {1, 1}, {0, 1}, {1, 0}}));
    // The second row has no numeric X, so two of the three rows become points.
    const std::string csv = file("c.csv", "X,Y,Z\n0.5,0.5,1\nx,0.1,2\n0.1,0.9,3\n");

    OverlayCache cache;
    for (int pass = 0; pass < 3; ++pass) {
        const auto& p = cache.shapes(OverlayCache::Kind::PointShapes, points, kAsRead);
        ASSERT_TRUE(p);
        EXPECT_EQ(placePoints(*p, kUnitBox, kPicture), pointShapefilePixels(points, kAsRead, kUnitBox, kPicture));
        const auto& l = cache.shapes(OverlayCache::Kind::PolyShapes, lines, kAsRead);
        ASSERT_TRUE(l);
        EXPECT_EQ(placeLines(*l, kUnitBox, kPicture), polyShapefilePixels(lines, kAsRead, kUnitBox, kPicture));
        EXPECT_EQ(placeLines(*l, kUnitBox, kPicture).size(), 2u);
        const auto& c = cache.shapes(OverlayCache::Kind::CsvPoints, csv, kAsRead, "X", "Y");
        ASSERT_TRUE(c);
        EXPECT_EQ(placePoints(*c, kUnitBox, kPicture), *csvPointPixels(csv, "X", "Y", kAsRead, kUnitBox, kPicture));
        EXPECT_EQ(placePoints(*c, kUnitBox, kPicture).size(), 2u);
        // A point file without the columns is remembered as such.
        EXPECT_FALSE(cache.shapes(OverlayCache::Kind::CsvPoints, csv, kAsRead, "X", "None"));
    }
    // Four distinct requests, each repeated in three passes: points, lines, CSV by X and Y, and
    // CSV by X and None. The failed column lookup costs one read too.
    EXPECT_EQ(cache.reads(), 4u);
}

TEST_F(OverlayCacheTest, AChangedFileColumnsOrProjectionIsReadAgain) {
    const std::string points = pointFile("p.shp", {{0.25, 0.5}});
    const std::string csv = file("c.csv", "X,Y,A,B\n0.5,0.5,0.1,0.2\n");
    OverlayCache cache;
    cache.shapes(OverlayCache::Kind::PointShapes, points, kAsRead);
    cache.shapes(OverlayCache::Kind::CsvPoints, csv, kAsRead, "X", "Y");
    ASSERT_EQ(cache.reads(), 2u);

    // Rewritten with one more point: the new size tells.
    pointFile("p.shp", {{0.25, 0.5}, {0.5, 0.5}});
    EXPECT_EQ(cache.shapes(OverlayCache::Kind::PointShapes, points, kAsRead)->points.size(), 2u);
    EXPECT_EQ(cache.reads(), 3u);
    // Rewritten at the same size: the modification time tells.
    pointFile("p.shp", {{0.75, 0.75}, {0.5, 0.5}});
    // Two rewrites in quick succession could carry the same timestamp, so the time is moved on
    // explicitly.
    std::filesystem::last_write_time(points, std::filesystem::last_write_time(points) + std::chrono::seconds(2));
    EXPECT_EQ(cache.shapes(OverlayCache::Kind::PointShapes, points, kAsRead)->points.front().x, 0.75);
    EXPECT_EQ(cache.reads(), 4u);

    EXPECT_EQ(cache.shapes(OverlayCache::Kind::CsvPoints, csv, kAsRead, "A", "B")->points.front().x, 0.1);
    EXPECT_EQ(cache.reads(), 5u);
    const OverlayProjection otherDatum{false, 5, "10S"};
    cache.shapes(OverlayCache::Kind::PointShapes, points, otherDatum);
    EXPECT_EQ(cache.reads(), 6u);
    // The column names of a shapefile overlay do not matter.
    cache.shapes(OverlayCache::Kind::PointShapes, points, kAsRead, "stale X", "stale Y");
    EXPECT_EQ(cache.reads(), 6u);
}

TEST_F(OverlayCacheTest, PruneForgetsOverlaysNoLongerDrawnAndMissingFilesAreReadEachTime) {
    const std::string a = pointFile("a.shp", {{0.25, 0.5}});
    const std::string b = pointFile("b.shp", {{0.5, 0.5}});
    OverlayCache cache;
    cache.shapes(OverlayCache::Kind::PointShapes, a, kAsRead);
    cache.shapes(OverlayCache::Kind::PointShapes, b, kAsRead);
    cache.prune();
    cache.shapes(OverlayCache::Kind::PointShapes, a, kAsRead);  // b was removed from the list
    // An entry survives a prune if it was requested since the previous one: both pass the first,
    // only a passes this one.
    cache.prune();
    EXPECT_EQ(cache.reads(), 2u);
    cache.shapes(OverlayCache::Kind::PointShapes, b, kAsRead);
    cache.shapes(OverlayCache::Kind::PointShapes, a, kAsRead);
    EXPECT_EQ(cache.reads(), 3u);

    const std::string missing = path("gone.shp");
    for (int k = 0; k < 2; ++k) {
        try {
            cache.shapes(OverlayCache::Kind::PointShapes, missing, kAsRead);
        } catch (const std::runtime_error&) {
            // as the renderers: a file that cannot be read is the reader's to report
        }
    }
    // Each failed attempt counts as a read, taking 3 to 5.
    EXPECT_EQ(cache.reads(), 5u);
}

}  // namespace
}  // namespace vorda
