// The map pictures' geometry, the painting lattice and the pointer read-out's cell and coordinates.
#include "core/mapgen/PreviewGeometry.h"

#include <gtest/gtest.h>

namespace vorda {
namespace {

TEST(PreviewGeometryTest, TheDesignedBoxKeepsTheSideThatLimitsIt) {
    // 9255 x 8535 twips at 15 twips a pixel.
    const PreviewGeometry wide = fitPreview(200, 100, 15);
    EXPECT_EQ(wide.widthTwips, 9255);
    EXPECT_EQ(wide.heightTwips, 4628);  // 9255 / 2, rounded
    const PreviewGeometry tall = fitPreview(100, 200, 15);
    EXPECT_EQ(tall.heightTwips, 8535);
    EXPECT_EQ(tall.widthTwips, 4268);
    EXPECT_EQ(tall.widthPixels, 284);
    EXPECT_EQ(tall.heightPixels, 569);
}

TEST(PreviewGeometryTest, LatticeStepsAndDotSizeFollowThePictureSize) {
    // A square picture 600 pixels across.
    struct Case {
        int cells;
        int step;
        int dotSize;
    };
    for (const Case& c : {Case{3000, 6, 1}, Case{150, 1, 5}, Case{600, 2, 2}, Case{599, 1, 2}, Case{4000, 7, 1}}) {
        SCOPED_TRACE(c.cells);
        const PreviewGeometry g = fitPreview(c.cells, c.cells, 15, 9000, 9000);
        EXPECT_EQ(g.widthPixels, 600);
        EXPECT_EQ(g.columnStep, c.step);
        EXPECT_EQ(g.rowStep, c.step);
        EXPECT_EQ(g.dotSize, c.dotSize);
    }
    const PreviewGeometry g = fitPreview(3000, 3000, 15, 9000, 9000);
    EXPECT_TRUE(g.onLattice(1, 1));
    EXPECT_TRUE(g.onLattice(7, 13));
    EXPECT_FALSE(g.onLattice(6, 1));
    EXPECT_FALSE(g.onLattice(1, 2));
}

TEST(PreviewGeometryTest, ThePointerReadsTheCellWhoseDotIsNearest) {
    // x + 1 rounded with halves to even.
    struct Case {
        double x;
        int cell;
    };
    for (const Case& c :
         {Case{0.4, 1}, Case{0.5, 2}, Case{1.5, 2}, Case{2.5, 4}, Case{-0.4, 1}, Case{-0.6, 0}, Case{2.49, 3}}) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(readoutCell(c.x), c.cell);
    }
}

TEST(PreviewGeometryTest, CoordinatesRunFromTheLowerLeftCorner) {
    // 3 x 4 cells of 30 at (100.5, 200): the top-left corner reads (xll, yll + nrows x cellsize).
    const ReadoutPlace topLeft = readoutCoordinates(0, 0, 4, 30, 100.5, 200, 2);
    EXPECT_EQ(topLeft.x, "100.5");
    EXPECT_EQ(topLeft.y, "320");
    const ReadoutPlace cell = readoutCoordinates(1, 2, 4, 30, 100.5, 200, 2);  // the centre of cell (2, 3)'s dot
    EXPECT_EQ(cell.x, "130.5");
    EXPECT_EQ(cell.y, "260");
    const ReadoutPlace rounded = readoutCoordinates(0.123, 0, 4, 1, 0, 0, 1);
    EXPECT_EQ(rounded.x, "0.1");
}

TEST(PreviewGeometryTest, FitInSquareKeepsTheGridsProportions) {
    struct Case {
        int ncols, nrows;
        double width, height;
    } cases[] = {
        {100, 50, 6015, 3007.5}, {50, 100, 3007.5, 6015}, {7, 7, 6015, 6015},
        {3, 2, 6015, 4010},      {1, 3, 2005, 6015},       {0, 4, 6015, 6015},  // no grid: the whole square
    };
    for (const Case& c : cases) {
        const BoxSize box = fitInSquare(6015, c.ncols, c.nrows);
        EXPECT_EQ(box.width, c.width) << c.ncols << " x " << c.nrows;
        EXPECT_EQ(box.height, c.height) << c.ncols << " x " << c.nrows;
    }
}

}  // namespace
}  // namespace vorda
