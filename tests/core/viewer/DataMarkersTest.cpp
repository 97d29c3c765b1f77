#include "core/viewer/DataMarkers.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace vorda {
namespace {

// 100 x 50 cells of 10 m from (0, 0), in a picture of 2000 x 1000 twips.
const GridGeometry kSpecs = {100, 50, 0, 0, 10};

PictureView picture(double x1 = 0, double y1 = 0, double ZW = 1, double ZH = 1) {
    return {2000, 1000, {x1, y1, ZW, ZH}};
}

struct PlacementCase {
    const char* name;
    double xx, yy;
    PictureView view;
    double left, top;
};

TEST(PicturePosition, PointsInWholeAndZoomedMaps) {
    const PlacementCase cases[] = {
        {"whole map, centre", 500, 250, picture(), 1000, 500},
        {"right half shown", 500, 250, picture(0.5, 0, 0.5, 1), 0, 500},
        {"vertically centred window", 500, 250, picture(0, 0.25, 1, 0.5), 1000, 500},
        // The upper half of the map: its centre row lies on the picture's bottom edge, and a point a
        // quarter of the height below the northern edge in the middle of the picture.
        {"upper half, centre row", 500, 250, picture(0, 0, 1, 0.5), 1000, 1000},
        {"upper half, three quarters up", 500, 375, picture(0, 0, 1, 0.5), 1000, 500},
        {"lower half, centre row", 500, 250, picture(0, 0.5, 1, 0.5), 1000, 0},
        {"lower half, southern edge", 500, 0, picture(0, 0.5, 1, 0.5), 1000, 1000},
        {"north-west corner", 0, 500, picture(), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = picturePosition(c.xx, c.yy, kSpecs, c.view);
        ASSERT_TRUE(p);
        EXPECT_DOUBLE_EQ(p->x, c.left);
        EXPECT_DOUBLE_EQ(p->y, c.top);
    }
}

TEST(PicturePosition, OffMapPointAndMissingSizes) {
    // The toolbox's stand-in for "no record yet": 50 cells left of and below the lower-left corner.
    auto off = picturePosition(-500, -500, kSpecs, picture());
    ASSERT_TRUE(off);
    EXPECT_LT(off->x, 0);
    EXPECT_GT(off->y, 1000);

    EXPECT_FALSE(picturePosition(500, 250, {0, 0, 0, 0, 0}, picture()));
    EXPECT_FALSE(picturePosition(500, 250, kSpecs, picture(0, 0, 0, 1)));
    EXPECT_FALSE(picturePosition(500, 250, kSpecs, picture(0, 0, 1, 0)));
}

class DrawMarkTest : public ::testing::Test {
protected:
    int draw(double xx, double yy, int tail, int color, int step, int layer = 2) {
        return DrawMark(markers, kSpecs, maps, {xx, yy, tail, color, 120, layer, step});
    }
    const DataMarker& marker(int map, int index, int layer = 2) {
        const DataMarker* m = markers.find(map, layer, index);
        EXPECT_NE(m, nullptr) << "no marker " << index << " on map " << map;
        static const DataMarker none;
        return m ? *m : none;
    }

    DataMarkers markers;
    std::vector<PictureView> maps{picture(), picture(0.5, 0, 0.5, 1), picture(0, 0, 1, 0.5)};
};

TEST_F(DrawMarkTest, NoTrailMovesOneMarkerPerMap) {
    EXPECT_EQ(draw(500, 250, 0, 255, 1), 1);
    EXPECT_EQ(draw(250, 375, 0, 65280, 2), 1);
    ASSERT_EQ(markers.size(), 3u);
    ASSERT_NE(markers.find("shp100200001"), nullptr);
    ASSERT_NE(markers.find("shp300200001"), nullptr);
    const DataMarker& m1 = marker(1, 1);
    EXPECT_DOUBLE_EQ(m1.left, 500);
    EXPECT_DOUBLE_EQ(m1.top, 250);
    EXPECT_EQ(m1.color, 65280);
    EXPECT_TRUE(m1.visible);
    EXPECT_DOUBLE_EQ(m1.size, 120);
    EXPECT_DOUBLE_EQ(marker(2, 1).left, -1000);  // left of map 2's zoom window
    EXPECT_DOUBLE_EQ(marker(3, 1).top, 500);
}

TEST_F(DrawMarkTest, FixedTrailGrowsThenMovesOn) {
    const double xs[] = {100, 200, 300, 400};
    const int colors[] = {1, 2, 3, 4};
    std::vector<int> lda;
    for (int sn = 1; sn <= 4; ++sn) lda.push_back(draw(xs[sn - 1], 250, 3, colors[sn - 1], sn));
    EXPECT_EQ(lda, (std::vector<int>{1, 2, 3, 3}));
    EXPECT_EQ(markers.size(), 9u);  // three markers on each of three maps
    for (int map = 1; map <= 3; ++map) {
        SCOPED_TRACE(map);
        const double scale = map == 2 ? 4 : 2;  // twips per metre across
        const double shift = map == 2 ? -2000 : 0;
        // Each older marker took its successor's place and kept its own colour; the head took the point.
        EXPECT_DOUBLE_EQ(marker(map, 1).left, 200 * scale + shift);
        EXPECT_DOUBLE_EQ(marker(map, 2).left, 300 * scale + shift);
        EXPECT_DOUBLE_EQ(marker(map, 3).left, 400 * scale + shift);
        EXPECT_EQ(marker(map, 1).color, 1);
        EXPECT_EQ(marker(map, 2).color, 2);
        EXPECT_EQ(marker(map, 3).color, 4);
    }
}

TEST_F(DrawMarkTest, ShorterTrailLeavesOlderMarkersAlone) {
    for (int sn = 1; sn <= 5; ++sn) draw(100.0 * sn, 250, 5, sn, sn);
    EXPECT_EQ(draw(900, 250, 3, 9, 6), 3);
    EXPECT_DOUBLE_EQ(marker(1, 3).left, 900 * 2);
    EXPECT_DOUBLE_EQ(marker(1, 4).left, 400 * 2);  // beyond the trail: untouched
    EXPECT_DOUBLE_EQ(marker(1, 5).left, 500 * 2);
    EXPECT_EQ(marker(1, 5).color, 5);
}

TEST_F(DrawMarkTest, LongerTrailCreatesTheMissingMarkers) {
    draw(100, 250, 1, 1, 1);
    // Marker 2 does not exist yet: marker 1 keeps its place, marker 3 is new at the point, marker 2 too.
    EXPECT_EQ(draw(300, 250, 3, 3, 5), 3);
    EXPECT_DOUBLE_EQ(marker(1, 1).left, 100 * 2);
    EXPECT_DOUBLE_EQ(marker(1, 2).left, 300 * 2);
    EXPECT_DOUBLE_EQ(marker(1, 3).left, 300 * 2);
}

TEST_F(DrawMarkTest, CompleteTrailKeepsOneMarkerPerStep) {
    EXPECT_EQ(draw(100, 250, -1, 1, 1), 1);
    EXPECT_EQ(draw(200, 250, -1, 2, 2), 2);
    EXPECT_EQ(draw(300, 250, -1, 3, 3), 3);
    EXPECT_EQ(markers.size(), 9u);
    // Replaying step 2 moves that step's marker.
    EXPECT_EQ(draw(700, 250, -1, 7, 2), 2);
    EXPECT_EQ(markers.size(), 9u);
    EXPECT_DOUBLE_EQ(marker(1, 2).left, 700 * 2);
    EXPECT_DOUBLE_EQ(marker(1, 1).left, 100 * 2);
}

TEST_F(DrawMarkTest, NoMapsStillGiveTheMarkerIndex) {
    maps.clear();
    EXPECT_EQ(draw(500, 250, 3, 1, 2), 2);
    EXPECT_EQ(markers.size(), 0u);
}

TEST_F(DrawMarkTest, UnplaceablePointLeavesMarkerWhereItWas) {
    draw(500, 250, 0, 1, 1);
    maps[0].zoom.ZW = 0;
    draw(100, 100, 0, 2, 2);
    EXPECT_DOUBLE_EQ(marker(1, 1).left, 1000);
    EXPECT_EQ(marker(1, 1).color, 2);
    draw(100, 100, 0, 3, 1, 7);  // a new marker stays at the upper-left corner
    EXPECT_DOUBLE_EQ(marker(1, 1, 7).left, 0);
    EXPECT_DOUBLE_EQ(marker(1, 1, 7).top, 0);
}

TEST_F(DrawMarkTest, FrontOrderAndRemovalByName) {
    draw(100, 250, 0, 1, 1, 1);
    draw(200, 250, 0, 2, 1, 2);
    auto order = markers.paintOrder(1);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order.back()->layer, 2);
    EXPECT_TRUE(markers.bringToFront("shp100100001"));
    EXPECT_EQ(markers.paintOrder(1).back()->layer, 1);
    EXPECT_TRUE(markers.remove("shp100100001"));
    EXPECT_FALSE(markers.remove("shp100100001"));
    EXPECT_FALSE(markers.bringToFront("shp100100001"));
    ASSERT_EQ(markers.paintOrder(1).size(), 1u);
    EXPECT_EQ(markers.paintOrder(1).front()->layer, 2);
}

TEST_F(DrawMarkTest, RemovalOfAFilesMarkersOnOneMap) {
    for (int sn = 1; sn <= 3; ++sn) draw(100.0 * sn, 250, -1, sn, sn, 1);
    draw(100, 250, -1, 1, 1, 2);
    // A file numbered 1000 or more has a name that starts like file 100's: only file 100 goes.
    draw(100, 250, -1, 1, 1, 100);
    draw(100, 250, -1, 1, 1, 1000);
    EXPECT_EQ(markers.removeLayer(1, 1), 3u);
    EXPECT_EQ(markers.find(1, 1, 2), nullptr);
    EXPECT_NE(markers.find(2, 1, 2), nullptr) << "other maps keep theirs";
    EXPECT_NE(markers.find(1, 2, 1), nullptr) << "other files keep theirs";
    EXPECT_EQ(markers.removeLayer(1, 100), 1u);
    EXPECT_NE(markers.find(1, 1000, 1), nullptr);
    EXPECT_EQ(markers.removeLayer(1, 1), 0u);
}

// What a map's painter is told to draw: a growing complete trail adds only its new markers; any change
// to a marker already drawn asks for everything again.
TEST_F(DrawMarkTest, LayerUpdatesDrawOldTrailMarkersOnce) {
    const auto take = [this](bool force = false) {
        const MarkerLayerUpdate u = markers.takeLayerUpdate(1, force);
        std::vector<int> indexes;
        for (const DataMarker* m : u.markers) indexes.push_back(m->index);
        return std::pair(u.redraw, indexes);
    };
    using Drawn = std::pair<bool, std::vector<int>>;
    draw(100, 250, -1, 1, 1);
    draw(200, 250, -1, 2, 2);
    EXPECT_EQ(take(), (Drawn{true, {1, 2}})) << "the first drawing is whole";
    EXPECT_EQ(take(), (Drawn{false, {}}));
    draw(300, 250, -1, 3, 3);
    draw(400, 250, -1, 4, 4, 1);
    EXPECT_TRUE(markers.bringToFront("shp100200003")) << "a new head raised above the other new one";
    EXPECT_EQ(take(), (Drawn{false, {4, 3}}));
    EXPECT_EQ(take(true), (Drawn{true, {1, 2, 4, 3}})) << "a painter that lost its picture";

    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"a drawn marker moves", [this] { draw(700, 250, -1, 7, 2); }},
        {"a drawn marker is raised", [this] { markers.bringToFront("shp100200001"); }},
        {"a drawn marker is removed", [this] { markers.remove("shp100200001"); }},
        {"a fixed trail moves on", [this] { draw(800, 250, 2, 8, 5); }},
        {"a file's markers are removed", [this] { markers.removeLayer(1, 2); }},
    };
    for (const auto& c : changes) {
        take();
        c.change();
        EXPECT_TRUE(take().first) << c.what;
    }
    draw(100, 250, -1, 1, 1, 3);
    take();
    draw(100, 250, -1, 1, 1, 4);
    EXPECT_EQ(take(), (Drawn{false, {1}})) << "a new file's marker on map 1";
}

}  // namespace
}  // namespace vorda
