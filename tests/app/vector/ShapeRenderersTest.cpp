/*
 * Checks the vector drawing by writing small shapefiles and CSV files, drawing them on an
 * OverlayPicture and reading pixels back. The file-based tests follow the path from map
 * coordinates through a placement (a box, or the whole map of a viewer) to pixels, and also check
 * the pen and fill settings left on the picture, since these carry over to the next drawing. The
 * OverlayPictureCircles tests use no files: they compare whole images with a plain drawing of the
 * same shapes. Where a box of 100 by 100 meets a picture of 100 by 100 pixels, x stays as it is
 * and y becomes 100 - y.
 */
#include "app/vector/ShapeRenderers.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <random>

#include "platform/PackedColor.h"

#include "app/shell/Module1.h"
#include "app/vector/OverlayPicture.h"
#include "app/viewer/frmView.h"
#include "core/vector/ShapefileBytes.h"
#include "support/TestFiles.h"

namespace vorda {
namespace {

using namespace testing_support;

// Packed colours hold red in the lowest byte and blue in the third, the reverse of the 0xRRGGBB
// order that QImage pixels use.
constexpr int kWhite = 0xFFFFFF;
constexpr int kRed = 0x0000FF;
constexpr int kBlue = 0xFF0000;
// With this projection the coordinates reach the picture unconverted: a point at (50, 50) in a box
// of 100 is expected at pixel (50, 50).
const OverlayProjection kAsRead{false, 23, "10S"};

// Rebuilds the packed value from the channels, so that a pixel can be compared with the constants
// above: pure blue gives 65536 * 255 = 0xFF0000.
int packedAt(const OverlayPicture& picture, int x, int y) {
    const QColor c = picture.image().pixelColor(x, y);
    return c.red() + 256 * c.green() + 65536 * c.blue();
}

class ShapeRenderersTest : public ScratchDirTest {
protected:
    QString shp(const std::string& name, const std::string& bytes) { return QString::fromStdString(file(name, bytes)); }
};

TEST_F(ShapeRenderersTest, PlacementByBoxOrByTheWholeMapOfAViewer) {
    resetModule1();
    {
        // The inner block destroys the view before the module state is reset at the end of the
        // test.
        frmView view;
        const double specs[] = {10, 5, 1000, 2000, 10};  // ncols, nrows, xllcorner, yllcorner, cellsize
        // The specs are numbered from 1, the array from 0. The size of the map follows from them:
        // 10 columns of 10 make the width 100, 5 rows of 10 the height 50.
        for (int n = 1; n <= 5; ++n) view.setPicSpecs(n, specs[n - 1]);
        const auto whole = overlayPlacement(&view, std::nullopt);
        ASSERT_TRUE(whole);
        EXPECT_EQ(whole->xll, 1000);
        EXPECT_EQ(whole->yll, 2000);
        EXPECT_EQ(whole->width, 100);
        EXPECT_EQ(whole->height, 50);
        // A zoomed map 1 changes nothing: the callers without a box draw on the whole map's image.
        view.setZW(1, 0.5);
        view.setZH(1, 0.5);
        EXPECT_EQ(overlayPlacement(&view, std::nullopt)->width, 100);
        // A box given by the caller wins over the viewer, even when both are passed.
        EXPECT_EQ(overlayPlacement(&view, PlacementBox{1, 2, 3, 4})->xll, 1);

        // The map's corners fall on the picture's corners.
        const QString p = shp("corners.shp", shapeHeader(1) + pointRecord(1, 1000, 2000) + pointRecord(2, 1100, 2050));
        // One pixel is 2.5 map units here. The points land on the outer corners (0, 20) and (40,
        // 0), just outside the last pixel row and column, and their radius of 3 colours the corner
        // pixels inside the picture.
        OverlayPicture picture(40, 20, kWhite);
        DrawPointShapefile(p, picture, kRed, 3, &view, kAsRead);
        EXPECT_EQ(packedAt(picture, 0, 19), kRed);
        EXPECT_EQ(packedAt(picture, 39, 0), kRed);
        EXPECT_EQ(packedAt(picture, 20, 10), kWhite);
    }
    // With neither a viewer nor a box there is nothing to place the drawing on, and the result is
    // empty.
    EXPECT_FALSE(overlayPlacement(nullptr, std::nullopt));
    resetModule1();
}

TEST_F(ShapeRenderersTest, PointOutlinesKeepTheWidthOfTheLineDrawnBefore) {
    const QString line = shp("line.shp", shapeHeader(3) + polyRecord(1, 3, {0}, {{0, 90}, {10, 90}}));
    const QString point = shp("point.shp", shapeHeader(1) + pointRecord(1, 50, 50));
    const PlacementBox box{0, 0, 100, 100};

    OverlayPicture wide(100, 100, kWhite);
    // This call sets the pen width to 4. The point drawing that follows takes no width of its own
    // and inherits it, so the order of the two calls is what the test is about.
    DrawLineShapefile(line, wide, kBlue, 4, nullptr, kAsRead, box);
    DrawPointShapefile(point, wide, kRed, 10, nullptr, kAsRead, box);
    EXPECT_EQ(wide.DrawWidth, 4);
    EXPECT_EQ(wide.FillStyle, 0);
    EXPECT_EQ(wide.ForeColor, kRed);
    EXPECT_EQ(packedAt(wide, 50, 50), kRed);   // filled
    // The fill ends at x = 60. Half of the 4-wide outline adds 2 more, up to about 62, so pixel 61
    // is red here; with the 1-wide pen below the circle stops before 62.
    EXPECT_EQ(packedAt(wide, 61, 50), kRed);   // the 4-wide outline reaches past the radius
    EXPECT_EQ(packedAt(wide, 5, 10), kBlue);   // the line, 4 wide around y = 10

    OverlayPicture thin(100, 100, kWhite);
    DrawPointShapefile(point, thin, kRed, 10, nullptr, kAsRead, box);
    EXPECT_EQ(thin.DrawWidth, 1);
    EXPECT_EQ(packedAt(thin, 50, 50), kRed);
    EXPECT_EQ(packedAt(thin, 62, 50), kWhite);
}

TEST_F(ShapeRenderersTest, PointFileCirclesAreOutlinedOneWide) {
    const QString csv = QString::fromStdString(file("p.csv", "X,Y\n50,50\n"));
    const PlacementBox box{0, 0, 100, 100};
    OverlayPicture picture(100, 100, kWhite);
    // A width of 4 is set first to show that the CSV drawing replaces it with 1, unlike the point
    // shapefile drawing, which keeps the width it finds.
    picture.DrawWidth = 4;
    DrawCsvPoints(csv, picture, kRed, 10, nullptr, "X", "Y", kAsRead, box);
    EXPECT_EQ(picture.DrawWidth, 1);
    EXPECT_EQ(packedAt(picture, 50, 50), kRed);
    EXPECT_EQ(packedAt(picture, 62, 50), kWhite);

    // A header without the column draws nothing and leaves the settings as they were.
    OverlayPicture untouched(100, 100, kWhite);
    untouched.DrawWidth = 3;
    untouched.ForeColor = kBlue;
    const QImage before = untouched.image();
    DrawCsvPoints(csv, untouched, kRed, 10, nullptr, "Xx", "Y", kAsRead, box);
    EXPECT_EQ(untouched.image(), before);
    EXPECT_EQ(untouched.DrawWidth, 3);
    EXPECT_EQ(untouched.ForeColor, kBlue);
}

TEST_F(ShapeRenderersTest, PolylinePartsAndPolygonOutlines) {
    const PlacementBox box{0, 0, 100, 100};
    // Two parts: (10,90)-(40,90) and (60,10)-(90,10); the gap between them stays empty.
    const QString twoParts = shp("two.shp", shapeHeader(3) + polyRecord(1, 3, {0, 2},
                                                                        {{10, 10}, {40, 10}, {60, 90}, {90, 90}}));
    OverlayPicture picture(100, 100, kWhite);
    DrawLineShapefile(twoParts, picture, kBlue, 1, nullptr, kAsRead, box);
    EXPECT_EQ(packedAt(picture, 25, 90), kBlue);
    EXPECT_EQ(packedAt(picture, 75, 10), kBlue);
    EXPECT_EQ(packedAt(picture, 50, 50), kWhite);

    // A part with a single point has no segment, so even a pen 5 wide must leave no dot.
    const QString single = shp("one.shp", shapeHeader(3) + polyRecord(1, 3, {0}, {{50, 50}}));
    OverlayPicture untouched(100, 100, kWhite);
    const QImage before = untouched.image();
    DrawLineShapefile(single, untouched, kBlue, 5, nullptr, kAsRead, box);
    EXPECT_EQ(untouched.image(), before);

    const QString ring = shp("ring.shp", shapeHeader(5) + polyRecord(1, 5, {0}, {{20, 20}, {20, 80}, {80, 80}, {80, 20},
                                                                                {20, 20}}));
    OverlayPicture outline(100, 100, kWhite);
    // Red is passed along with the outline colour, yet the inside stays white and the picture's
    // FillColor ends up as the outline's blue.
    DrawPolygonShapefile(ring, outline, kRed, true, kBlue, 2, nullptr, kAsRead, box);
    EXPECT_EQ(packedAt(outline, 20, 50), kBlue);
    EXPECT_EQ(packedAt(outline, 50, 80), kBlue);  // the closing side, from the stored repeated point
    EXPECT_EQ(packedAt(outline, 50, 50), kWhite);  // outlines only
    EXPECT_EQ(outline.DrawWidth, 2);
    EXPECT_EQ(outline.FillColor, kBlue);

    // Files that cannot be read draw nothing.
    OverlayPicture empty(50, 50, kWhite);
    const QImage blank = empty.image();
    DrawLineShapefile(QString::fromStdString(path("missing.shp")), empty, kBlue, 1, nullptr, kAsRead, box);
    // A shapefile header is 100 bytes long, so a file cut at 50 ends before any record.
    DrawPointShapefile(shp("cut.shp", shapeHeader(1).substr(0, 50)), empty, kBlue, 4, nullptr, kAsRead, box);
    EXPECT_EQ(empty.image(), blank);
}

// What drawing the circles one by one in one painter leaves: the picture the faster ways must match.
QImage circlesOneByOne(QImage image, const std::vector<PixelPoint>& centres, double radius, int width, bool filled,
                       int color) {
    // No antialiasing is switched on, so a pixel holds either the full colour or the background,
    // and whole images can be compared exactly.
    QPainter painter(&image);
    painter.setPen(QPen(colorFromPacked(color), width));
    painter.setBrush(filled ? QBrush(colorFromPacked(color)) : QBrush(Qt::NoBrush));
    for (const PixelPoint& c : centres) painter.drawEllipse(QPointF(c.x, c.y), radius, radius);
    return image;
}

// A background of stripes, so that a pixel painted twice or missed shows.
QImage stripes(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // One pixel in five is coloured, shifted from row to row: x = 0, 5, 10 in row 0, and x = 3, 8,
    // 13 in row 1.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, (x + 2 * y) % 5 == 0 ? 0xFF336699u : 0xFFFFFFFFu);
    return image;
}

TEST(OverlayPictureCircles, ManyCirclesMatchDrawingThemOneByOne) {
    // The fixed seed gives the same centres on every run, so a failure can be repeated. The ranges
    // go 10 past each side of the 240 by 160 picture, which lets circles be cut by its edges.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> across(-10, 250), down(-10, 170);
    std::vector<PixelPoint> centres;
    for (int k = 0; k < 20000; ++k) centres.push_back({across(random), down(random)});
    // Whole and half pixels, copies, and centres well off the picture.
    for (int k = 0; k < 300; ++k) centres.push_back({static_cast<float>(k % 240), static_cast<float>(k / 2 % 160) + 0.5f});
    centres.insert(centres.end(), 50, PixelPoint{100.25f, 80.75f});
    centres.push_back({-1000, 50});
    centres.push_back({50, 5000});
    // Fill style 0 means filled and 1 outline only, as the comparison below passes it on. Radius 0
    // is the edge case in which little more than the pen is left.
    const struct {
        double radius;
        int width;
        int fillStyle;
    } cases[] = {{0.5, 1, 0}, {1, 1, 0}, {2.5, 1, 0}, {3, 2, 0}, {4.3, 3, 1}, {1.5, 1, 1}, {0, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("radius " + std::to_string(c.radius) + " width " + std::to_string(c.width) + " fill style " +
                     std::to_string(c.fillStyle));
        OverlayPicture picture(stripes(240, 160));
        picture.FillStyle = c.fillStyle;
        // Fill and outline share one colour here, so the order of the circles cannot show and a
        // single cover can stand for them all.
        picture.FillColor = kBlue;
        picture.ForeColor = kBlue;
        picture.DrawWidth = c.width;
        picture.drawCircles(centres, c.radius);
        EXPECT_EQ(picture.image(), circlesOneByOne(stripes(240, 160), centres, c.radius, c.width, c.fillStyle == 0, kBlue));
        // A kept cover painted again in another colour, as the preview does after a change of colour.
        OverlayPicture again(stripes(240, 160));
        again.FillStyle = c.fillStyle;
        again.DrawWidth = c.width;
        // The cover comes from a picture that draws in blue and is painted in red, so it must
        // carry no colour of its own.
        again.paint(picture.circleCover(centres, c.radius), kRed);
        EXPECT_EQ(again.image(), circlesOneByOne(stripes(240, 160), centres, c.radius, c.width, c.fillStyle == 0, kRed));
    }
}

TEST(OverlayPictureCircles, AFillInAnotherColourIsDrawnInOrder) {
    // Later circles cover earlier outlines: no cover can tell that, so the circles are drawn one by one.
    std::vector<PixelPoint> centres;
    // 97 and 89 have no common factor and their product, 8633, is above 5000, so no centre
    // repeats. They all lie within 74 by 54, packed closely enough for circles of radius 3 to
    // overlap heavily.
    for (int k = 0; k < 5000; ++k) centres.push_back({static_cast<float>(k % 97) * 0.77f, static_cast<float>(k % 89) * 0.61f});
    OverlayPicture picture(stripes(80, 60));
    picture.FillStyle = 0;
    picture.FillColor = kRed;
    picture.ForeColor = kBlue;
    picture.drawCircles(centres, 3);
    QImage expected = stripes(80, 60);
    {
        // The block ends the painter before the image is compared. Its pen is 1 wide because the
        // picture above keeps its starting width.
        QPainter painter(&expected);
        painter.setPen(QPen(colorFromPacked(kBlue), 1));
        painter.setBrush(QBrush(colorFromPacked(kRed)));
        for (const PixelPoint& c : centres) painter.drawEllipse(QPointF(c.x, c.y), 3.0, 3.0);
    }
    EXPECT_EQ(picture.image(), expected);
}

TEST(OverlayPictureCircles, ALineCoverPaintsWhatDrawingTheLinesDoes) {
    std::mt19937 random(9);
    std::uniform_real_distribution<float> across(-20, 140);
    // Forty lines of six points cross each other and run up to 20 past the edges, so both overlaps
    // and clipping are compared.
    std::vector<std::vector<PixelPoint>> lines(40);
    for (auto& line : lines)
        for (int k = 0; k < 6; ++k) line.push_back({across(random), across(random)});
    for (const int width : {1, 2, 5}) {
        OverlayPicture drawn(stripes(120, 120)), painted(stripes(120, 120));
        drawn.ForeColor = kRed;
        drawn.DrawWidth = width;
        drawn.drawLines(lines);
        // The width has to be set before the cover is made, as it decides which pixels the lines
        // take. The colour comes later, with paint.
        painted.DrawWidth = width;
        painted.paint(painted.lineCover(lines), kRed);
        EXPECT_EQ(painted.image(), drawn.image()) << "width " << width;
    }
}

}  // namespace
}  // namespace vorda
