/*
 * Checks with worked numbers how a map extent becomes a mosaic of web map tiles. planTileMosaic
 * picks a tile level from the box's metres per target pixel, then derives an inclusive tile range,
 * a canvas and the box's crop within that canvas. tilePlacements and fitTargetSize work on from
 * such a range or plan, while cornersOnWgs84 turns corners in degrees or on another datum into a
 * box in one zone. No state is shared between the tests.
 */
#include "core/viewer/WebTiles.h"

#include "core/viewer/LatLongUtm.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace vorda {
namespace {

// A level covers resolutions from its own pixel size up to, but not including, the next level's:
// 30 m lies between 16 and 32 and gives level 5, while exactly 4 m already gives level 3. Levels
// are held to 1 to 10, so zero, negative and NaN end at 1 and infinity at 10.
TEST(TileLevel, LevelFromMetresPerPixel) {
    const struct {
        double metresPerPixel;
        int level;
    } cases[] = {
        {30, 5},   {0.5, 1}, {2000, 10}, {0, 1},     {-4, 1},     {1, 1},   {1.99, 1}, {2, 2},
        {3.99, 2}, {4, 3},   {512, 10},  {1023.9, 10}, {1024, 10}, {1e300, 10},
        {std::numeric_limits<double>::quiet_NaN(), 1}, {std::numeric_limits<double>::infinity(), 10},
    };
    for (const auto& c : cases) {
        const TileLevel level = tileLevelForResolution(c.metresPerPixel);
        EXPECT_EQ(level.level, c.level) << c.metresPerPixel;
        EXPECT_EQ(level.scaleLevel, c.level + 9) << c.metresPerPixel;
        // Tile size over pixel size is 200 at each level, 3200 m over 16 m at level 5, hence 200
        // canvas pixels per tile.
        EXPECT_EQ(level.tileSize, 100 * std::pow(2.0, c.level)) << c.metresPerPixel;
        EXPECT_EQ(level.pixelSize, std::pow(2.0, c.level - 1)) << c.metresPerPixel;
    }
}

TEST(TileMosaicPlan, MapOf500By400CellsOf30Metres) {
    // 15 km x 12 km shown one pixel per cell.
    const TileMosaicPlan plan = planTileMosaic({500000, 4000000, 515000, 4012000}, 500, 400);
    EXPECT_DOUBLE_EQ(plan.metresPerPixel, 30);
    EXPECT_EQ(plan.level.level, 5);
    EXPECT_EQ(plan.level.scaleLevel, 14);
    EXPECT_EQ(plan.level.tileSize, 3200);
    EXPECT_EQ(plan.level.pixelSize, 16);
    // Tile numbers are coordinates divided by the tile size and rounded down, with both ends
    // included: 500000 / 3200 = 156.25 and 515000 / 3200 = 160.94 give columns 156 to 160, five
    // tiles or 1000 pixels.
    EXPECT_EQ(plan.range.x0, 156);
    EXPECT_EQ(plan.range.x1, 160);
    EXPECT_EQ(plan.range.y0, 1250);
    EXPECT_EQ(plan.range.y1, 1253);
    EXPECT_EQ(plan.canvasWidth, 1000);
    EXPECT_EQ(plan.canvasHeight, 800);
    // The box in canvas pixels: 0.25 tile in from the west, 0.25 tile down from the north.
    EXPECT_EQ(plan.source.left, 50);
    EXPECT_EQ(plan.source.top, 50);
    EXPECT_NEAR(plan.source.width, 15000 / 16.0, 0.5);
    EXPECT_EQ(plan.source.height, 750);
}

TEST(TileMosaicPlan, CornerOrderDoesNotMatter) {
    const TileMosaicPlan right = planTileMosaic({500100, 4000100, 503300, 4002500}, 300, 200);
    // The boxes swap west with east, south with north, and both. Without sorting the corners, the
    // range would run backwards.
    for (UtmBox swapped : {UtmBox{503300, 4000100, 500100, 4002500}, UtmBox{500100, 4002500, 503300, 4000100},
                           UtmBox{503300, 4002500, 500100, 4000100}}) {
        const TileMosaicPlan plan = planTileMosaic(swapped, 300, 200);
        EXPECT_EQ(plan.level.level, right.level.level);
        EXPECT_EQ(plan.range.x0, right.range.x0);
        EXPECT_EQ(plan.range.x1, right.range.x1);
        EXPECT_EQ(plan.range.y0, right.range.y0);
        EXPECT_EQ(plan.range.y1, right.range.y1);
        EXPECT_EQ(plan.source.left, right.source.left);
        EXPECT_EQ(plan.source.top, right.source.top);
        EXPECT_EQ(plan.source.width, right.source.width);
        EXPECT_EQ(plan.source.height, right.source.height);
    }
}

TEST(TileMosaicPlan, TileCountFollowsTileBoundaries) {
    // 100 x 100 target pixels of 2 m: 400 m tiles.
    const TileMosaicPlan inside = planTileMosaic({400, 400, 600, 600}, 100, 100);
    ASSERT_EQ(inside.level.tileSize, 400);
    EXPECT_EQ(inside.range.count(), 1);
    // 700 m falls in tile 1 and 900 m in tile 2 on both axes, so a box no larger than the one
    // above needs four tiles.
    const TileMosaicPlan crossing = planTileMosaic({700, 700, 900, 900}, 100, 100);
    EXPECT_EQ(crossing.range.count(), 4);
    EXPECT_EQ(tilePlacements(crossing.range).size(), 4u);
}

TEST(TileMosaicPlan, EdgeOnATileBoundaryStillTakesThatTile) {
    // East and north edges at exactly 1200 m = 3 tiles of 400 m.
    const TileMosaicPlan plan = planTileMosaic({500, 500, 1200, 1200}, 200, 200);
    ASSERT_EQ(plan.level.tileSize, 400);
    EXPECT_EQ(plan.range.x0, 1);
    EXPECT_EQ(plan.range.x1, 3);
    EXPECT_EQ(plan.range.y1, 3);
    EXPECT_EQ(plan.canvasWidth, 600);
    // The crop still ends exactly at the edge: 200 pixels per tile from the canvas's west edge at 400 m.
    EXPECT_EQ(plan.source.left, 50);
    EXPECT_EQ(plan.source.left + plan.source.width, 400);
    // Pixels count down from the canvas's north edge, (3 + 1) x 400 = 1600 m. The box's north edge
    // at 1200 m is 400 m below that, or 200 pixels of 2 m.
    EXPECT_EQ(plan.source.top, 200);
    EXPECT_EQ(plan.source.top + plan.source.height, 550);
}

TEST(TileMosaicPlan, ActualSizeTargetHasOnePixelPerTilePixel) {
    // 2 m tile pixels (400 m tiles) over a box 3000 m wide: 1500 pixels across.
    const TileMosaicPlan plan = planTileMosaic({1000, 1000, 4000, 4000}, 1000, 1000);
    EXPECT_EQ(plan.level.tileSize, 400);
    // The target asks for 3 m per pixel, but the crop is measured in the tiles' own 2 m pixels, so
    // it exceeds the target's 1000.
    EXPECT_EQ(plan.source.width, 1500);
    EXPECT_EQ(plan.source.height, 1500);
}

TEST(TileMosaicPlan, ZeroSizeBoxIsOneTileAtLevelOne) {
    // No extent means 0 m per pixel, which the level rule takes to 1. The point still lies in a
    // tile, so the plan is valid with an empty crop.
    const TileMosaicPlan plan = planTileMosaic({500050, 4000050, 500050, 4000050}, 100, 100);
    EXPECT_EQ(plan.level.level, 1);
    EXPECT_EQ(plan.range.count(), 1);
    EXPECT_EQ(plan.source.width, 0);
    EXPECT_EQ(plan.source.height, 0);
}

TEST(TileMosaicPlan, ImpossiblePlansAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(planTileMosaic({0, 0, 1000, 1000}, 0, 100), WebTileError);
    EXPECT_THROW(planTileMosaic({0, 0, 1000, 1000}, 100, -1), WebTileError);
    EXPECT_THROW(planTileMosaic({nan, 0, 1000, 1000}, 100, 100), WebTileError);
    EXPECT_THROW(planTileMosaic({0, 0, std::numeric_limits<double>::infinity(), 1000}, 100, 100), WebTileError);
    // These corners are finite and the box has no size, so one tile would do, but a tile number
    // near 1e300 / 200 fits no integer type.
    EXPECT_THROW(planTileMosaic({1e300, 1e300, 1e300, 1e300}, 100, 100), WebTileError);
    // Level 10 tiles are 102.4 km: a 10000 km square would need about 9500 of them.
    try {
        // 1e7 / 102400 is 97.7, so 98 tiles each way, 9604 in total.
        planTileMosaic({0, 0, 1e7, 1e7}, 100, 100);
        ADD_FAILURE();
    } catch (const WebTileError& e) {
        EXPECT_STREQ(e.what(), "Too Many Map Tiles for this Extent (more than 4096)");
    }
}

TEST(TilePlacements, ColumnsWestToEastRowsNorthToSouthWithProgress) {
    const TileRange range{10, 11, 20, 22};  // two columns, three rows
    const auto tiles = tilePlacements(range);
    ASSERT_EQ(tiles.size(), 6u);
    // left is (x - 10) x 200 and top is (22 - y) x 200, because rows start at the northernmost
    // tile. Progress counts the tile itself as done, so the first of six stands at 16.7% and the
    // last at 100%.
    const struct {
        long long x, y, left, top;
        const char* progress;
    } expected[] = {
        {10, 22, 0, 0, "16.7%"},   {10, 21, 0, 200, "33.3%"},   {10, 20, 0, 400, "50%"},
        {11, 22, 200, 0, "66.7%"}, {11, 21, 200, 200, "83.3%"}, {11, 20, 200, 400, "100%"},
    };
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(tiles[i].x, expected[i].x) << i;
        EXPECT_EQ(tiles[i].y, expected[i].y) << i;
        EXPECT_EQ(tiles[i].left, expected[i].left) << i;
        EXPECT_EQ(tiles[i].top, expected[i].top) << i;
        EXPECT_EQ(progressPercentText(tiles[i].percentDone), expected[i].progress) << i;
    }
    EXPECT_EQ(progressPercentText(37.5), "37.5%");
    EXPECT_EQ(progressPercentText(100.0 * 5 / 16), "31.2%");  // 31.25, half to even
}

TEST(TileRequest, PathOfOneTile) {
    EXPECT_EQ(tileRequestPath({1, 14, 156, 1250, 10}), "/tile.ashx?T=1&S=14&X=156&Y=1250&Z=10");
    EXPECT_EQ(tileRequestPath({4, 19, -3, 0, 60}), "/tile.ashx?T=4&S=19&X=-3&Y=0&Z=60");
}

TEST(WebThemes, MenuCaptionsAndLayerNames) {
    EXPECT_EQ(WebThemes[0].caption, "Aerial Photograph");
    EXPECT_EQ(WebThemes[1].caption, "Topographic Map");
    EXPECT_EQ(WebThemes[2].caption, "Urban Area");
    // The theme number is not the position in WebThemes: the third entry has number 4, which
    // unknown names also get.
    EXPECT_EQ(themeForLayerName("Aerial Photograph"), 1);
    EXPECT_EQ(themeForLayerName("Topographic Map"), 2);
    EXPECT_EQ(themeForLayerName("Urban Area"), 4);
    EXPECT_EQ(themeForLayerName("anything else"), 4);
}

TEST(FitTargetSize, LongerSideTakesTheFitSize) {
    const TileMosaicPlan wide = planTileMosaic({1000, 1000, 4000, 2500}, 1000, 1000);
    const TwipSize w = fitTargetSize(wide, 7815);
    EXPECT_EQ(w.width, 7815);
    EXPECT_EQ(w.height, 3908);  // 7815 / 2 = 3907.5, half to even
    const TileMosaicPlan tall = planTileMosaic({1000, 1000, 2500, 4000}, 1000, 1000);
    const TwipSize t = fitTargetSize(tall, 7815);
    EXPECT_EQ(t.height, 7815);
    EXPECT_EQ(t.width, 3908);
    // A box without size has no proportions to keep; the width must come out as 0 and not as the
    // result of 0 / 0.
    const TwipSize none = fitTargetSize(planTileMosaic({5, 5, 5, 5}, 10, 10), 7815);
    EXPECT_EQ(none.height, 7815);
    EXPECT_EQ(none.width, 0);
}

TEST(CornersOnWgs84, GeographicCornersGoIntoTheFirstCornersZone) {
    // Degrees come as longitude in x and latitude in y. -120 is the boundary between zones 10 and
    // 11 and counts as zone 11.
    const MosaicCorners c = cornersOnWgs84({-120, 45, -119.9, 45.1}, "ignored", true, 5);
    EXPECT_EQ(c.zoneNumber, 11);
    EXPECT_EQ(c.zoneText, "ignored");
    EXPECT_NEAR(c.box.x1, 263553.97, 0.005);
    EXPECT_NEAR(c.box.y1, 4987329.50, 0.005);
    EXPECT_GT(c.box.x2, c.box.x1);
    EXPECT_GT(c.box.y2, c.box.y1);
    // A second corner west of the zone edge is still measured in zone 11, west of the first.
    const MosaicCorners across = cornersOnWgs84({-119.5, 45, -120.5, 45.1}, "", true, 23);
    EXPECT_EQ(across.zoneNumber, 11);
    EXPECT_LT(across.box.x2, across.box.x1);
    EXPECT_NEAR(across.box.x1 - across.box.x2, 78800, 500);
}

TEST(CornersOnWgs84, WgsUtmCornersAreUsedAsTheyAre) {
    const MosaicCorners c = cornersOnWgs84({500000, 4000000, 515000, 4012000}, "10S", false, 23);
    EXPECT_EQ(c.zoneNumber, 10);
    EXPECT_EQ(c.zoneText, "10S");
    EXPECT_EQ(c.box.x1, 500000);
    EXPECT_EQ(c.box.y2, 4012000);
    EXPECT_THROW(cornersOnWgs84({500000, 4000000, 515000, 4012000}, "S", false, 23), UtmError);
}

TEST(CornersOnWgs84, DatumShiftKeepsTheZoneAndRewritesTheZoneText) {
    const int clarke1866 = 5;
    const MosaicCorners c = cornersOnWgs84({300000, 4990000, 310000, 5000000}, "11S", false, clarke1866);
    EXPECT_EQ(c.zoneNumber, 11);
    // The letter is worked out again from the latitude: this northing is near 45 degrees north, in
    // band T, although the text passed in says S.
    EXPECT_EQ(c.zoneText, "11T");
    // The expected corner goes through latitude and longitude too. UTMToLatLong takes northing
    // before easting, the reverse of the box's order.
    const LatLong ll = UTMToLatLong(clarke1866, 4990000, 300000, "11S");
    const UtmCoordinate expected = LatLongToUTM(WGS84DatumNumber, ll.latitude, ll.longitude);
    EXPECT_DOUBLE_EQ(c.box.x1, expected.easting);
    EXPECT_DOUBLE_EQ(c.box.y1, expected.northing);
    EXPECT_GT(std::abs(c.box.y1 - 4990000), 1.0);  // the ellipsoids differ by metres here

    // West of the zone's edge the WGS-84 point would fall into zone 10; it stays in zone 11, the
    // zone of every request, instead of jumping to the other side of the mosaic.
    const MosaicCorners edge = cornersOnWgs84({166000, 4980000, 200000, 5000000}, "11S", false, clarke1866);
    EXPECT_EQ(edge.zoneNumber, 11);
    EXPECT_EQ(edge.zoneText, "11T");
    // Measured in zone 10, this point would have an easting above 600000, far outside the
    // tolerance.
    EXPECT_NEAR(edge.box.x1, 166000, 50);
    EXPECT_NEAR(edge.box.x2, 200000, 50);
}

}  // namespace
}  // namespace vorda
