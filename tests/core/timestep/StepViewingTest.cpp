// What the viewing utility computes while the steps are looked at: the playback clock, the map position
// and cell under the pointer, the zoom rectangle and its source pixels, and the shown step's cells.
#include "core/timestep/StepViewing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/shell/FileReadError.h"
#include "support/TestFiles.h"

namespace vorda {
namespace {

TEST(StepViewing, PlaybackIntervalIsRoundedHalfEvenWithinWhatAClockKeeps) {
    const struct {
        double fps;
        std::optional<int> interval;
    } cases[] = {{4, 250}, {3, 333}, {1, 1000}, {30, 33}, {2000, std::nullopt}, {1999, 1}, {0.016, 62500},
                 {0.01, std::nullopt}, {0, std::nullopt}, {-2, std::nullopt}, {NAN, std::nullopt},
                 // 1000 / 1600 = 0.625 rounds to 1; 1000 / 400 = 2.5 rounds to 2 (halves to even).
                 {1600, 1}, {400, 2}};
    for (const auto& c : cases) EXPECT_EQ(playbackInterval(c.fps), c.interval) << c.fps;
}

TEST(StepViewing, PointerPositionsOnTheMap) {
    const GridGeometry g{4, 2, 100, 200, 30};
    const double W = 4000, H = 2000;
    EXPECT_DOUBLE_EQ(pointerToMapX(g, 0, W), 100);
    EXPECT_DOUBLE_EQ(pointerToMapY(g, 0, H), 260);
    EXPECT_DOUBLE_EQ(pointerToMapX(g, W, W), 220);
    EXPECT_DOUBLE_EQ(pointerToMapY(g, H, H), 200);
    EXPECT_DOUBLE_EQ(pointerToMapX(g, 1500, W), 145);

    const struct {
        double x, y;
        std::optional<std::pair<int, int>> cell;
    } cells[] = {{0, 0, std::pair{1, 1}},   {999, 999, std::pair{1, 1}}, {1000, 1000, std::pair{2, 2}},
                 {3999, 1999, std::pair{4, 2}}, {W, 0, std::nullopt},      {0, H, std::nullopt},
                 {-1, 0, std::nullopt}};
    for (const auto& c : cells) EXPECT_EQ(cellUnderPointer(g, c.x, c.y, W, H), c.cell) << c.x << "," << c.y;
}

TEST(StepViewing, TheZoomRectangleTakesTheZoomWindowsProportions) {
    // The zoom window 2415 x 1935, an image of 9000 x 6000 twips.
    const struct {
        double px, py, x, y;
        double dx, dy;
    } cases[] = {
        {1000, 1000, 2000, 1400, 400 * 2415.0 / 1935, 400},   // wide: the height stays
        {1000, 1000, 1100, 2000, 100, 100 * 1935.0 / 2415},   // tall: the width stays
        {1000, 1000, 0, 0, -1000, -1000 * 1935.0 / 2415},       // up and left
        {8000, 1000, 12000, 5000, 1000, 1000 * 1935.0 / 2415},  // stopped at the right edge first
        {1000, 5000, 1800, 9000, 800, 800 * 1935.0 / 2415},     // stopped at the bottom edge first
        {1000, 1000, 3000, 1000, 2000, 0},                      // level: a flat line
        {1000, 1000, 1000, 3000, 0, 0},                         // no width: nothing
        {1000, 1000, -500, 1500, -500 * 2415.0 / 1935, 500},     // x held at 0
    };
    for (const auto& c : cases) {
        const ZoomDrag d = zoomDrag(c.px, c.py, c.x, c.y, 9000, 6000, 2415, 1935);
        EXPECT_NEAR(d.dx, c.dx, 1e-9) << c.px << "," << c.py << " -> " << c.x << "," << c.y;
        EXPECT_NEAR(d.dy, c.dy, 1e-9) << c.px << "," << c.py << " -> " << c.x << "," << c.y;
    }
    const ZoomDrag wide = zoomDrag(0, 0, 1000, 400, 9000, 6000, 2415, 1935);
    EXPECT_EQ(std::round(wide.dx * 10) / 10, 499.2);
    EXPECT_EQ(wide.dy, 400);
}

TEST(StepViewing, TheZoomSourceOfAMirroredDragIsTheSame) {
    // A 300 x 200 pixel bitmap on an image of 3000 x 2000 twips.
    const ZoomSource down = zoomSource(300, 200, 3000, 2000, 1000, 500, 600, 400);
    EXPECT_EQ(down.left, 100);
    EXPECT_EQ(down.top, 50);
    EXPECT_EQ(down.width, 60);
    EXPECT_EQ(down.height, 40);
    const ZoomSource up = zoomSource(300, 200, 3000, 2000, 1600, 900, -600, -400);
    EXPECT_EQ(up.left, down.left);
    EXPECT_EQ(up.top, down.top);
    EXPECT_EQ(up.width, down.width);
    EXPECT_EQ(up.height, down.height);
    // Halves go to the even pixel: 2.5 -> 2, 3.5 -> 4.
    const ZoomSource halves = zoomSource(10, 10, 100, 100, 25, 35, 25, 35);
    EXPECT_EQ(halves.left, 2);
    EXPECT_EQ(halves.top, 4);
    EXPECT_EQ(halves.width, 2);
    EXPECT_EQ(halves.height, 4);
}

class StepGridTest : public testing_support::ScratchDirTest {};

TEST_F(StepGridTest, CellsAreReadAndMaskedCellsReadZero) {
    const std::string grid = file("1.asc", "ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\n"
                                           "1.5 2 3\r\n4 5 6.25\r\n");
    ConstraintMask mask(3, 2, 1);
    mask.at(2, 1) = 0;
    Grid<double> cells(3, 2, 0.0);
    readStepGrid(grid, mask, cells);
    EXPECT_EQ(cells.at(1, 1), 1.5);
    EXPECT_EQ(cells.at(2, 1), 0);
    EXPECT_EQ(cells.at(3, 2), 6.25);

    const struct {
        std::string content;
    } bad[] = {
        {"ncols 2\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\n1 2\r\n3 4\r\n"},  // another size
        {"ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\n1 2 3\r\n"},      // ends early
        {"not a grid"},
    };
    for (const auto& b : bad) {
        const std::string p = file("bad.asc", b.content);
        EXPECT_THROW(readStepGrid(p, mask, cells), FileReadError) << b.content;
    }
    EXPECT_THROW(readStepGrid(path("missing.asc"), mask, cells), FileReadError);
}

}  // namespace
}  // namespace vorda
