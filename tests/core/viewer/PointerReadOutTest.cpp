/*
 * Checks how a pointer position in the picture becomes map coordinates, a grid cell, a cross on
 * another map and distances from the map's edges. Positions are taken as fractions of the picture,
 * passed through the zoom window (left, top, width, height as fractions of the map) and then
 * scaled by the grid.
 */
#include "core/viewer/PointerReadOut.h"

#include <gtest/gtest.h>

namespace vorda {
namespace {

// 100 x 50 cells of 10 from (1000, 2000).
const GridGeometry kSpecs{100, 50, 1000, 2000, 10};
// Left at its defaults, the window covers the whole map, here X 1000 to 2000 and Y 2000 to 2500.
constexpr ZoomWindow kWhole{};

TEST(PointerReadOut, WorkedExample) {
    // Inner picture 3000 x 1500 twips, pointer at (1500, 300).
    const double X = pointerMapX(1500, 3000, kWhole, kSpecs);
    // Screen Y grows downwards and map Y upwards: 300 / 1500 of the height 500 is 100 below the
    // northern edge, so 2500 - 100 = 2400.
    const double Y = pointerMapY(300, 1500, kWhole, kSpecs);
    EXPECT_EQ(coordinateText("X: ", X, 2), "X: 1500");
    EXPECT_EQ(coordinateText("Y: ", Y, 2), "Y: 2400");
    // Cells count from 1: 0.5 * 100 = 50 gives column 51, and 0.2 * 50 = 10 gives row 11.
    EXPECT_EQ(pointerCell(1500.0 / 3000, 300.0 / 1500, kWhole, kSpecs), (CellIndex{51, 11}));
}

TEST(PointerReadOut, TopLeftCornerAndLastColumn) {
    EXPECT_EQ(pointerMapX(0, 3000, kWhole, kSpecs), 1000);
    EXPECT_EQ(pointerMapY(0, 1500, kWhole, kSpecs), 2500);
    EXPECT_EQ(pointerCell(0, 0, kWhole, kSpecs), (CellIndex{1, 1}));
    EXPECT_EQ(pointerCell(2999.0 / 3000, 1499.0 / 1500, kWhole, kSpecs), (CellIndex{100, 50}));
}

TEST(PointerReadOut, CoordinatesRoundHalvesToEven) {
    EXPECT_EQ(coordinateText("X: ", 12.5, 0), "X: 12");
    EXPECT_EQ(coordinateText("X: ", 13.5, 0), "X: 14");
    // 2400.125 is exact in binary, so this is a real half and goes to the even digit 2.
    EXPECT_EQ(coordinateText("Y: ", 2400.125, 2), "Y: 2400.12");
    // Rounding gives a negative zero, whose sign must not be shown.
    EXPECT_EQ(coordinateText("Y: ", -0.001, 2), "Y: 0");
}

TEST(PointerReadOut, OutsideThePicture) {
    // Right of or below the picture: no cell.
    EXPECT_FALSE(pointerCell(1.0, 0.5, kWhole, kSpecs));
    EXPECT_FALSE(pointerCell(0.5, 1.2, kWhole, kSpecs));
    // Left of it: column 0.
    EXPECT_EQ(pointerCell(-0.05, 0.5, kWhole, kSpecs), (CellIndex{0, 26}));
    // X and Y go on beyond the map.
    EXPECT_EQ(pointerMapX(4500, 3000, kWhole, kSpecs), 2500);
}

TEST(PointerReadOut, ZoomedWindow) {
    const ZoomWindow z{0.5, 0.25, 0.5, 0.5};
    EXPECT_EQ(pointerMapX(0, 3000, z, kSpecs), 1500);
    EXPECT_EQ(pointerMapY(0, 1500, z, kSpecs), 2375);
    // The column comes from 0.5 + 0.5 * 0.5 = 0.75 of the map, the row from 0.25 + 0.5 * 0.5 =
    // 0.5.
    EXPECT_EQ(pointerCell(0.5, 0.5, z, kSpecs), (CellIndex{76, 26}));
}

TEST(CrossCentre, ShownOnlyInsideTheOtherWindowEdgesIncluded) {
    const GroundPoint g = groundPoint(0.5, 0.5, kWhole);
    auto whole = crossCentre(g, kWhole, 2000, 1000);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->px, 1000);
    EXPECT_EQ(whole->py, 500);
    auto zoomed = crossCentre(g, {0.5, 0.25, 0.5, 0.5}, 2000, 1000);
    ASSERT_TRUE(zoomed);
    // The point lies exactly on the window's left edge, which still counts as inside.
    EXPECT_EQ(zoomed->px, 0);
    EXPECT_EQ(zoomed->py, 500);
    EXPECT_FALSE(crossCentre(g, {0.6, 0, 0.4, 0.4}, 2000, 1000));
    // The same zoom window on both maps: the same picture position as the pointer.
    const ZoomWindow z{0.2, 0.3, 0.4, 0.4};
    // 0.2 + 0.25 * 0.4 = 0.3 of the map, and back (0.3 - 0.2) / 0.4 * 2000 = 500; the way there
    // and back may leave a rounding trace.
    auto same = crossCentre(groundPoint(0.25, 0.75, z), z, 2000, 1000);
    ASSERT_TRUE(same);
    EXPECT_DOUBLE_EQ(same->px, 500);
    EXPECT_DOUBLE_EQ(same->py, 750);
}

TEST(ScreenToMap, DistancesFromTheWesternAndNorthernEdges) {
    EXPECT_EQ(screenToMapX(1500, 3000, kWhole, kSpecs), 500);
    EXPECT_EQ(screenToMapY(300, 1500, kWhole, kSpecs), 100);
    const ZoomWindow z{0.5, 0.25, 0.5, 0.5};
    EXPECT_EQ(screenToMapX(0, 3000, z, kSpecs), 500);
    // Without the map's origin: 0.25 + 1 * 0.5 = 0.75 of the height 500, counted down from the
    // north.
    EXPECT_EQ(screenToMapY(1500, 1500, z, kSpecs), 375);
}

}  // namespace
}  // namespace vorda
