#include "core/viewer/ZoomWindow.h"

#include <gtest/gtest.h>
#include <limits>

namespace vorda {
namespace {

constexpr ZoomWindow kWhole{};

TEST(ZoomPicture, ZoomOutStopsAtTheWholeMap) {
    ZoomWindow z = kWhole;
    zoomPicture(z, kZoomOutFactor, 100, 100);
    EXPECT_EQ(z, kWhole);

    z = {0.05, 0.05, 0.9, 0.9};
    zoomPicture(z, kZoomOutFactor, 100, 100);
    EXPECT_EQ(z.ZW, 1.0);  // factor limited to 1 / 0.9
    EXPECT_EQ(z.x1, 0.0);
    EXPECT_DOUBLE_EQ(z.ZH, 1.0);
}

TEST(ZoomPicture, ZoomInThenOutReturnsToTheWholeMap) {
    ZoomWindow z = kWhole;
    zoomPicture(z, kZoomInFactor, 100, 100);
    EXPECT_DOUBLE_EQ(z.ZW, 0.8);
    EXPECT_DOUBLE_EQ(z.ZH, 0.8);
    EXPECT_DOUBLE_EQ(z.x1, 0.1);
    EXPECT_DOUBLE_EQ(z.y1, 0.1);
    zoomPicture(z, kZoomOutFactor, 100, 100);
    EXPECT_EQ(z, kWhole);
}

TEST(ZoomPicture, WindowStaysInsideTheMapNearTheEdges) {
    ZoomWindow z{0.7, 0.75, 0.3, 0.25};
    zoomPicture(z, kZoomOutFactor, 100, 100);
    EXPECT_LE(z.x1 + z.ZW, 1.0);
    EXPECT_LE(z.y1 + z.ZH, 1.0);
    EXPECT_GE(z.x1, 0.0);
    z = {0.0, 0.0, 0.5, 0.5};
    zoomPicture(z, 1, 100, 100);
    EXPECT_EQ(z, (ZoomWindow{0, 0, 0.5, 0.5}));
}

TEST(ZoomPicture, ZoomInStopsAtOneCellAndNeverReachesZero) {
    ZoomWindow z = kWhole;
    for (int i = 0; i < 5000; ++i) zoomPicture(z, kZoomInFactor, 200, 100);
    // One cell across the direction with more cells; the ratio of the sides stays.
    EXPECT_DOUBLE_EQ(z.ZW, 1.0 / 200);
    EXPECT_DOUBLE_EQ(z.ZH, 1.0 / 200);
    EXPECT_GE(z.x1, 0);
    EXPECT_LE(z.x1 + z.ZW, 1.0);
    // A one-column grid still zooms (down to one row).
    ZoomWindow narrow = kWhole;
    for (int i = 0; i < 5000; ++i) zoomPicture(narrow, kZoomInFactor, 1, 1000);
    EXPECT_DOUBLE_EQ(narrow.ZH, 1.0 / 1000);
}

TEST(ZoomPicture, WindowWithoutSizeBecomesTheWholeMap) {
    for (ZoomWindow z : {ZoomWindow{0, 0, 0, 0}, ZoomWindow{0.2, 0.2, -1, 0.5},
                         ZoomWindow{0, 0, std::numeric_limits<double>::quiet_NaN(), 1}}) {
        zoomPicture(z, kZoomInFactor, 100, 100);
        EXPECT_EQ(z, kWhole);
    }
}

TEST(PanZoomWindow, ArrowStepsAsATenthOfTheWindowAtLeastOneCell) {
    // Full view: every shift is clamped back.
    for (PanDirection d : {PanDirection::Left, PanDirection::Up, PanDirection::Right, PanDirection::Down}) {
        ZoomWindow z = kWhole;
        panZoomWindow(z, d, 100, 100);
        EXPECT_EQ(z, kWhole);
    }
    ZoomWindow half{0.25, 0.25, 0.5, 0.5};
    panZoomWindow(half, PanDirection::Right, 100, 100);
    EXPECT_DOUBLE_EQ(half.x1, 0.30);
    panZoomWindow(half, PanDirection::Down, 100, 100);
    EXPECT_DOUBLE_EQ(half.y1, 0.30);
    panZoomWindow(half, PanDirection::Up, 100, 100);
    EXPECT_DOUBLE_EQ(half.y1, 0.25);
    // ZW = 0.05 of 100 columns: 0.1 -> 0.15 -> 0.225 of the window, a shift of 0.01125.
    ZoomWindow small{0.5, 0.5, 0.05, 0.05};
    panZoomWindow(small, PanDirection::Left, 100, 100);
    EXPECT_DOUBLE_EQ(small.x1, 0.5 - 0.01125);
    // Clamped at the edges.
    ZoomWindow edge{0.48, 0.02, 0.5, 0.5};
    panZoomWindow(edge, PanDirection::Right, 100, 100);
    EXPECT_DOUBLE_EQ(edge.x1, 0.5);
    panZoomWindow(edge, PanDirection::Up, 100, 100);
    EXPECT_EQ(edge.y1, 0);
}

TEST(PanZoomWindow, WindowWithoutSizeDoesNotMoveOrHang) {
    ZoomWindow z{0.3, 0.3, 0, 0};
    panZoomWindow(z, PanDirection::Left, 100, 100);
    EXPECT_EQ(z, (ZoomWindow{0.3, 0.3, 0, 0}));
    ZoomWindow tiny{0.3, 0.3, 1e-300, 1e-300};
    panZoomWindow(tiny, PanDirection::Right, 100, 100);
    EXPECT_GE(tiny.x1, 0.3);
}

TEST(CenterZoomWindow, PointBecomesTheCentreWithinTheMap) {
    ZoomWindow z{0.25, 0.25, 0.5, 0.5};
    // The picture's right quarter point: the window moves right by a quarter of its width.
    centerZoomWindow(z, 3000, 1000, 4000, 2000, 100, 100);
    EXPECT_DOUBLE_EQ(z.x1, 0.375);
    EXPECT_DOUBLE_EQ(z.y1, 0.25);
    // Far beyond the edge: brought back inside.
    centerZoomWindow(z, 40000, -9000, 4000, 2000, 100, 100);
    EXPECT_DOUBLE_EQ(z.x1, 0.5);
    EXPECT_EQ(z.y1, 0);
}

TEST(ZoomToBox, BoxInAnyCornerOrderZoomsToItsRegion) {
    ZoomWindow a = kWhole, b = kWhole;
    EXPECT_TRUE(zoomToBox(a, 1000, 500, 3000, 1500, 4000, 2000, 200, 100));
    EXPECT_TRUE(zoomToBox(b, 3000, 1500, 1000, 500, 4000, 2000, 200, 100));
    EXPECT_EQ(a, b);
    EXPECT_DOUBLE_EQ(a.x1, 0.25);
    EXPECT_DOUBLE_EQ(a.y1, 0.25);
    EXPECT_DOUBLE_EQ(a.ZW, 0.5);
    EXPECT_DOUBLE_EQ(a.ZH, 0.5);
}

TEST(ZoomToBox, BoxWithoutWidthOrHeightIsRefused) {
    ZoomWindow z{0.1, 0.1, 0.5, 0.5};
    EXPECT_FALSE(zoomToBox(z, 1000, 500, 1000, 1500, 4000, 2000, 200, 100));
    EXPECT_FALSE(zoomToBox(z, 1000, 500, 2000, 500, 4000, 2000, 200, 100));
    EXPECT_FALSE(zoomToBox(z, 1000, 500, 2000, 900, 0, 2000, 200, 100));
    EXPECT_EQ(z, (ZoomWindow{0.1, 0.1, 0.5, 0.5}));
}

TEST(ZoomToBox, BoxSmallerThanACellGrowsToOneCell) {
    ZoomWindow z = kWhole;
    EXPECT_TRUE(zoomToBox(z, 2000, 1000, 2001, 1001, 4000, 2000, 200, 100));
    EXPECT_DOUBLE_EQ(z.ZW, 1.0 / 200);
    EXPECT_GT(z.ZH, 0);
    EXPECT_NEAR(z.x1 + z.ZW / 2, 0.500125, 1e-12);  // about the box's centre
}

TEST(SnapToCells, EdgesMoveOntoWholeCellsHalvesToEven) {
    ZoomWindow z{0.123, 0.125, 0.5, 0.5};
    snapToCells(z, 100, 200);
    EXPECT_DOUBLE_EQ(z.x1, 0.12);
    EXPECT_DOUBLE_EQ(z.y1, 0.125);
    ZoomWindow half{0.625, 0.375, 0.25, 0.25};  // 2.5 cells -> 2; 1.5 -> 2
    snapToCells(half, 4, 4);
    EXPECT_EQ(half.x1, 0.5);
    EXPECT_EQ(half.y1, 0.5);
}

TEST(ZoomBoxExtent, BoxTakesTheMapProportionsAndStaysInThePicture) {
    const double W = 4000, H = 2000;  // a 200 x 100 map
    // Wider than the map's proportions: keeps its height and narrows.
    BoxExtent wide = zoomBoxExtent(1000, 500, 3000, 900, W, H, 200, 100);
    EXPECT_DOUBLE_EQ(wide.dy, 400);
    EXPECT_DOUBLE_EQ(wide.dx, 800);
    // Taller: keeps its width and flattens.
    BoxExtent tall = zoomBoxExtent(1000, 500, 1400, 1900, W, H, 200, 100);
    EXPECT_DOUBLE_EQ(tall.dx, 400);
    EXPECT_DOUBLE_EQ(tall.dy, 200);
    // Up and to the left of the anchor.
    BoxExtent back = zoomBoxExtent(3000, 1500, 2000, 500, W, H, 200, 100);
    EXPECT_DOUBLE_EQ(back.dx, -1000);
    EXPECT_DOUBLE_EQ(back.dy, -500);
    // Past the right edge: stops there with the map's proportions.
    BoxExtent past = zoomBoxExtent(3000, 200, 9000, 1900, W, H, 200, 100);
    EXPECT_DOUBLE_EQ(past.dx, 1000);
    EXPECT_DOUBLE_EQ(past.dy, 500);
    // Negative pointer positions count as 0.
    BoxExtent left = zoomBoxExtent(400, 400, -50, -50, W, H, 200, 100);
    EXPECT_DOUBLE_EQ(left.dx, -400);
    EXPECT_DOUBLE_EQ(left.dy, -200);
    // No movement: one twip each way, shaped.
    BoxExtent none = zoomBoxExtent(400, 400, 400, 400, W, H, 200, 100);
    EXPECT_DOUBLE_EQ(none.dy, 0.5);
    EXPECT_DOUBLE_EQ(none.dx, 1);
}

}  // namespace
}  // namespace vorda
