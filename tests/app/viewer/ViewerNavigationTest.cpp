// Zoom and pan of the maps, and the pointer read-out in the status bar.
#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QCoreApplication>

#include "app/viewer/StatusPanels.h"
#include "ViewerTestSupport.h"
#include "support/WindowTest.h"

namespace vorda {
namespace {

using test::GridSpec;
using test::ViewerTest;

// A key typed on a picture, as the keyboard delivers it.
void type(QWidget* picture, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(picture, &press);
}

void mouse(QWidget* picture, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, picture->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(picture, &event);
}

ZoomWindow zoomOf(const frmView& v, int n) { return {v.x1(n), v.y1(n), v.ZW(n), v.ZH(n)}; }
constexpr ZoomWindow kWhole{};

class ViewerNavigation : public ViewerTest {
protected:
    // A 200 x 100 map, values 0 to 255 by column, and n - 1 more like it.
    void openMaps(frmView& v, int n) {
        const auto value = [](int c, int r) { return (c + r) % 256; };
        open(v, grid(QStringLiteral("m1.asc"), GridSpec(200, 100), value));
        for (int k = 2; k <= n; ++k)
            insert(v, grid(QStringLiteral("m%1.asc").arg(k), GridSpec(200, 100), value));
    }
};

TEST_F(ViewerNavigation, ZoomInAndOutThroughTheMenu) {
    frmView v;
    openMaps(v, 1);
    test::click(v, QStringLiteral("mZoomIn"));
    EXPECT_DOUBLE_EQ(v.ZW(1), 0.8);
    EXPECT_DOUBLE_EQ(v.ZH(1), 0.8);
    EXPECT_DOUBLE_EQ(v.x1(1), 0.1);  // 20 cells: already on a cell edge
    EXPECT_DOUBLE_EQ(v.y1(1), 0.1);
    test::click(v, QStringLiteral("mZoomOut"));
    EXPECT_EQ(zoomOf(v, 1), kWhole);
    test::click(v, QStringLiteral("mZoomOut"));
    EXPECT_EQ(zoomOf(v, 1), kWhole);
    // The box shows the zoomed part: one cell spans 1 / (ZW x ncols) of the box.
    test::click(v, QStringLiteral("mZoomIn"));
    test::click(v, QStringLiteral("mZoomIn"));
    const QImage shown = screen(v, 1);
    const int col = static_cast<int>(v.x1(1) * 200) + 1;  // the first visible column
    EXPECT_EQ(shown.pixelColor(1, 1), v.picR(1).pixelColor(col - 1, static_cast<int>(v.y1(1) * 100)));
    test::click(v, QStringLiteral("mHome"));
    EXPECT_EQ(zoomOf(v, 1), kWhole);
}

TEST_F(ViewerNavigation, RedrawMovesTheWindowOntoWholeCells) {
    frmView v;
    const auto value = [](int c, int r) { return (c + r) % 256; };
    open(v, grid(QStringLiteral("sq.asc"), GridSpec(300, 300), value));
    v.setX1(1, 0.123);
    v.setZW(1, 0.5);
    v.setZH(1, 0.5);
    v.DrawZoomWindow(1);
    EXPECT_NEAR(v.x1(1), 37.0 / 300, 1e-15);  // 36.9 cells -> 37
}

TEST_F(ViewerNavigation, KeysZoomPanAndGoHome) {
    frmView v;
    openMaps(v, 1);
    v.picMap_MouseDown(1, 1, 0, 0, 0);
    MapPicture* picture = v.picMap(1);
    // Arrow keys at full view change nothing.
    type(picture, Qt::Key_Right);
    type(picture, Qt::Key_Down);
    EXPECT_EQ(zoomOf(v, 1), kWhole);
    type(picture, Qt::Key_Equal, QStringLiteral("="));  // "=" zooms in
    EXPECT_DOUBLE_EQ(v.ZW(1), 0.8);
    type(picture, Qt::Key_Right);  // a tenth of 0.8 = 16 cells
    EXPECT_DOUBLE_EQ(v.x1(1), 0.18);
    type(picture, Qt::Key_Up);
    EXPECT_DOUBLE_EQ(v.y1(1), 0.02);
    type(picture, Qt::Key_Minus, QStringLiteral("-"));  // "-" zooms out
    EXPECT_EQ(zoomOf(v, 1), kWhole);
    type(picture, Qt::Key_Equal, QStringLiteral("="));
    type(picture, Qt::Key_Home);
    EXPECT_EQ(zoomOf(v, 1), kWhole);
    // In measuring mode the keys do nothing.
    v.MetricMode = true;
    type(picture, Qt::Key_Equal, QStringLiteral("="));
    EXPECT_EQ(zoomOf(v, 1), kWhole);
}

TEST_F(ViewerNavigation, ZoomInNeverReachesZeroAndPanningStillEnds) {
    frmView v;
    openMaps(v, 1);
    v.picMap_MouseDown(1, 1, 0, 0, 0);
    for (int i = 0; i < 400; ++i) v.mZoomIn_Click();
    EXPECT_GT(v.ZW(1), 0);
    EXPECT_NEAR(v.ZW(1), 1.0 / 200, 1e-12);  // one cell across
    v.picMap_KeyDown(1, 39, 0);
    v.picMap_KeyDown(1, 40, 0);
    EXPECT_LE(v.x1(1) + v.ZW(1), 1.0 + 1e-12);
}

TEST_F(ViewerNavigation, ZoomBoxDraggedWithTheMouse) {
    frmView v;
    openMaps(v, 1);
    const double W = twipsWidth(v, 1), H = twipsHeight(v, 1);
    test::click(v, QStringLiteral("mZoomBox"));
    EXPECT_TRUE(v.ZoomBoxMode);
    // Press, a first move shows the lines, a second one sizes the box; release zooms to it.
    v.picMap_MouseDown(1, 1, 0, W / 4, H / 4);
    v.picMap_MouseMove(1, 1, 0, W / 4 + 10, H / 4 + 10);
    EXPECT_TRUE(v.LB[0].visible);
    EXPECT_EQ(v.LB[0].x2, W / 4);
    v.picMap_MouseMove(1, 1, 0, 3 * W / 4, 3 * H / 4 + 900);  // taller than the map: flattens
    EXPECT_DOUBLE_EQ(v.LB[1].x1, 3 * W / 4);
    EXPECT_DOUBLE_EQ(v.LB[3].y2, 3 * H / 4);
    v.picMap_MouseUp(1, 1, 0, 3 * W / 4, 3 * H / 4 + 900);
    EXPECT_FALSE(v.LB[0].visible);
    EXPECT_DOUBLE_EQ(v.x1(1), 0.25);
    EXPECT_DOUBLE_EQ(v.y1(1), 0.25);
    EXPECT_DOUBLE_EQ(v.ZW(1), 0.5);
    EXPECT_DOUBLE_EQ(v.ZH(1), 0.5);
    EXPECT_TRUE(v.ZoomBoxMode);  // a left release keeps the mode

    // A box dragged up and to the left zooms to the region it shows.
    v.DrawZoomWindow(1, ZoomReset::Whole);
    v.picMap_MouseDown(1, 1, 0, 3 * W / 4, 3 * H / 4);
    v.picMap_MouseMove(1, 1, 0, 3 * W / 4, 3 * H / 4);
    v.picMap_MouseMove(1, 1, 0, W / 4, H / 4);
    v.picMap_MouseUp(1, 1, 0, W / 4, H / 4);
    EXPECT_DOUBLE_EQ(v.x1(1), 0.25);
    EXPECT_DOUBLE_EQ(v.ZW(1), 0.5);
}

TEST_F(ViewerNavigation, ZoomBoxWithoutSizeOrWithoutDragZoomsNothing) {
    frmView v;
    openMaps(v, 1);
    v.mZoomBox_Click();
    // A click without a drag: the lines never show.
    v.picMap_MouseDown(1, 1, 0, 500, 500);
    v.picMap_MouseUp(1, 1, 0, 500, 500);
    EXPECT_EQ(zoomOf(v, 1), kWhole);
    // Press, one move that shows the lines, release: a box of no size is refused.
    v.picMap_MouseDown(1, 1, 0, 500, 500);
    v.picMap_MouseMove(1, 1, 0, 800, 700);
    v.picMap_MouseUp(1, 1, 0, 800, 700);
    EXPECT_EQ(zoomOf(v, 1), kWhole);
    // A box at the right edge has no width left.
    const double W = twipsWidth(v, 1);
    v.picMap_MouseDown(1, 1, 0, W, 100);
    v.picMap_MouseMove(1, 1, 0, W, 100);
    v.picMap_MouseMove(1, 1, 0, W + 3000, 1600);
    v.picMap_MouseUp(1, 1, 0, W + 3000, 1600);
    EXPECT_EQ(zoomOf(v, 1), kWhole);
    // A right click ends the mode without zooming.
    v.picMap_MouseDown(1, 2, 0, 500, 500);
    v.picMap_MouseUp(1, 2, 0, 500, 500);
    EXPECT_FALSE(v.ZoomBoxMode);
    EXPECT_EQ(zoomOf(v, 1), kWhole);
}

TEST_F(ViewerNavigation, RightDragLeavesTheModes) {
    frmView v;
    openMaps(v, 1);
    v.mCenter_Click();
    EXPECT_TRUE(v.CenterMode);
    EXPECT_FALSE(v.ZoomBoxMode);
    v.mZoomBox_Click();
    EXPECT_FALSE(v.CenterMode);
    v.picMap_MouseMove(1, 2, 0, 100, 100);
    EXPECT_FALSE(v.ZoomBoxMode);
    EXPECT_FALSE(v.CenterMode);
}

TEST_F(ViewerNavigation, CentreModeScrollsTowardsThePointer) {
    frmView v;
    openMaps(v, 1);
    v.picMap_MouseDown(1, 1, 0, 0, 0);
    v.mZoomIn_Click();
    v.mZoomIn_Click();  // 0.64, at 0.18
    const double W = twipsWidth(v, 1), H = twipsHeight(v, 1);
    v.mCenter_Click();
    v.picMap_MouseDown(1, 1, 0, W / 2, H / 2);
    v.picMap_MouseUp(1, 1, 0, W, H / 2);  // the right edge becomes the centre, clamped inside
    EXPECT_DOUBLE_EQ(v.x1(1) + v.ZW(1), 1.0);
    EXPECT_TRUE(v.CenterMode);
    // A drag re-centres at every move.
    v.picMap_MouseDown(1, 1, 0, W / 2, H / 2);
    v.picMap_MouseMove(1, 1, 0, 0, H / 2);
    EXPECT_EQ(v.x1(1), 0.04);
    v.picMap_MouseUp(1, 4, 0, 0, H / 2);  // middle button: the mode ends
    EXPECT_FALSE(v.CenterMode);
    EXPECT_EQ(v.x1(1), 0.04);
}

TEST_F(ViewerNavigation, AutoZoomAllFollowsTheSelectedMap) {
    frmView v;
    openMaps(v, 3);
    v.picMap_MouseDown(2, 1, 0, 0, 0);
    v.mZoomIn_Click();
    EXPECT_EQ(zoomOf(v, 1), kWhole);  // unchecked: each map keeps its window
    test::click(v, QStringLiteral("mAutoZoom"));
    EXPECT_TRUE(v.mAutoZoom->isChecked());
    EXPECT_EQ(zoomOf(v, 1), zoomOf(v, 2));
    EXPECT_EQ(zoomOf(v, 3), zoomOf(v, 2));
    v.picMap_KeyDown(2, 39, 0);
    EXPECT_EQ(zoomOf(v, 1), zoomOf(v, 2));
    // Redraws of another map do not propagate.
    v.setX1(3, 0);
    v.DrawZoomWindow(3);
    EXPECT_NE(zoomOf(v, 1).x1, 0);
    test::click(v, QStringLiteral("mAutoZoom"));
    EXPECT_FALSE(v.mAutoZoom->isChecked());
    v.mZoomIn_Click();
    EXPECT_NE(zoomOf(v, 1), zoomOf(v, 2));
}

TEST_F(ViewerNavigation, ZoomMenuIsDisabledWithoutAMap) {
    frmView v;
    EXPECT_FALSE(v.mZoom->menuAction()->isEnabled());
    EXPECT_FALSE(v.mHome->isEnabled());
    // Keys and mouse steps on an empty window do nothing.
    v.picMap_KeyDown(1, 39, 0);
    v.picMap_KeyPress(1, QLatin1Char('='));
    v.picMap_MouseMove(1, 1, 0, 100, 100);
    v.picMap_MouseUp(1, 1, 0, 100, 100);
    EXPECT_EQ(zoomOf(v, 1), kWhole);
    EXPECT_EQ(v.sbView->text(1), QStringLiteral("X:"));
}

// --- Read-out ------------------------------------------------------------------------------------------

class ViewerReadOut : public ViewerTest {
protected:
    // 100 x 50 cells of 10 from (1000, 2000); cell (c, r) holds c + 1000 r.
    QString worked(const QString& name, double offset = 0) {
        GridSpec spec(100, 50);
        spec.xllcorner = 1000;
        spec.yllcorner = 2000;
        return grid(name, spec, [offset](int c, int r) { return c + 1000.0 * r + offset; });
    }
};

TEST_F(ViewerReadOut, WorkedExample) {
    frmView v;
    open(v, worked(QStringLiteral("w.asc")), Answer::No);
    v.picMap_MouseDown(1, 1, 0, 0, 0);
    // Half the width and a fifth of the height, as (1500, 300) of a 3000 x 1500 picture.
    const double x = twipsWidth(v, 1) / 2, y = twipsHeight(v, 1) / 5;
    v.picMap_MouseMove(1, 0, 0, x, y);
    EXPECT_EQ(v.sbView->text(1), QStringLiteral("X: 1500"));
    EXPECT_EQ(v.sbView->text(2), QStringLiteral("Y: 2400"));
    EXPECT_EQ(v.sbView->text(3), QStringLiteral("11051"));  // column 51, row 11
    EXPECT_EQ(v.picMap(1)->toolTip(), QStringLiteral("11051"));
    // The top-left corner: xllcorner, the northern edge, cell (1, 1).
    v.picMap_MouseMove(1, 0, 0, 0, 0);
    EXPECT_EQ(v.sbView->text(1), QStringLiteral("X: 1000"));
    EXPECT_EQ(v.sbView->text(2), QStringLiteral("Y: 2500"));
    EXPECT_EQ(v.sbView->text(3), QStringLiteral("1001"));
    // The last pixel column: column 100.
    v.picMap_MouseMove(1, 0, 0, twipsWidth(v, 1) - 1, 0);
    EXPECT_EQ(v.sbView->text(3), QStringLiteral("1100"));
}

TEST_F(ViewerReadOut, CoordinatesRoundToTheDecimalPlaces) {
    module1().Settings.DecimalPlaces = 0;
    frmView v;
    GridSpec spec(4, 2);
    spec.xllcorner = 12.5;
    spec.cellsize = 1;
    open(v, grid(QStringLiteral("h.asc"), spec, [](int c, int) { return c; }), Answer::No);
    v.picMap_MouseDown(1, 1, 0, 0, 0);
    v.picMap_MouseMove(1, 0, 0, 0, 0);
    EXPECT_EQ(v.sbView->text(1), QStringLiteral("X: 12"));
    v.picMap_MouseMove(1, 0, 0, twipsWidth(v, 1) / 4, 0);
    EXPECT_EQ(v.sbView->text(1), QStringLiteral("X: 14"));  // 13.5
}

TEST_F(ViewerReadOut, NoDataReadsItsStoredNumber) {
    frmView v;
    open(v, grid(QStringLiteral("nd.asc"), GridSpec(2, 1, -9999.0), {-9999, 5}), Answer::No);
    v.picMap_MouseDown(1, 1, 0, 0, 0);
    v.picMap_MouseMove(1, 0, 0, 1, 1);
    EXPECT_EQ(v.sbView->text(3), QStringLiteral("-9999"));
}

TEST_F(ViewerReadOut, EveryMapsValueAndCrossesOnTheOthers) {
    frmView v;
    open(v, worked(QStringLiteral("a.asc")), Answer::No);
    insert(v, worked(QStringLiteral("b.asc"), 0.5), Answer::No);
    insert(v, worked(QStringLiteral("c.asc"), -0.25), Answer::No);
    v.picMap_MouseDown(2, 1, 0, 0, 0);
    EXPECT_EQ(v.sbView->bevel(4), StatusPanels::Bevel::Raised);
    EXPECT_EQ(v.sbView->bevel(3), StatusPanels::Bevel::Inset);
    EXPECT_EQ(v.sbView->text(6), QStringLiteral("b"));
    const double x = twipsWidth(v, 2) / 2, y = twipsHeight(v, 2) / 5;
    v.picMap_MouseMove(2, 0, 0, x, y);
    EXPECT_EQ(v.sbView->text(3), QStringLiteral("11051"));
    EXPECT_EQ(v.sbView->text(4), QStringLiteral("11051.5"));
    EXPECT_EQ(v.sbView->text(5), QStringLiteral("11050.75"));
    EXPECT_EQ(v.picMap(2)->toolTip(), QStringLiteral("11051.5"));
    // No cross on the map under the pointer; the others mark the same picture position.
    EXPECT_FALSE(v.CH(2).visible);
    ASSERT_TRUE(v.CH(1).visible);
    EXPECT_DOUBLE_EQ(v.CH(1).x1, x - 120);
    EXPECT_DOUBLE_EQ(v.CH(1).x2, x + 120);
    EXPECT_DOUBLE_EQ(v.CH(1).y1, y);
    EXPECT_DOUBLE_EQ(v.CV(3).y1, y - 120);
    EXPECT_TRUE(v.CV(3).visible);
    // A map zoomed away from the point shows no cross.
    v.setX1(3, 0.6);
    v.setZW(3, 0.4);
    v.setZH(3, 0.4);
    v.picMap_MouseMove(2, 0, 0, x, y);
    EXPECT_FALSE(v.CH(3).visible);
    EXPECT_TRUE(v.CH(1).visible);
    // The cross of the picture under the pointer hides at once.
    v.picMap_MouseMove(1, 0, 0, x, y);
    EXPECT_FALSE(v.CH(1).visible);
    EXPECT_TRUE(v.CH(2).visible);
    // The cross is painted inverted over the map.
    const QImage shown = screen(v, 2);
    const QPoint centre(static_cast<int>(x / 15), static_cast<int>(y / 15));
    const QColor under = v.picR(2).pixelColor(50, 10);
    EXPECT_EQ(shown.pixelColor(centre.x() + 3, centre.y()),
              QColor(255 - under.red(), 255 - under.green(), 255 - under.blue()));
}

TEST_F(ViewerReadOut, BeyondTheRightOrBottomEdgeOnlyTheCoordinatesMove) {
    frmView v;
    open(v, worked(QStringLiteral("a.asc")), Answer::No);
    v.picMap_MouseDown(1, 1, 0, 0, 0);
    v.picMap_MouseMove(1, 1, 0, 15, 15);
    const QString value = v.sbView->text(3);
    v.picMap_MouseMove(1, 1, 0, twipsWidth(v, 1) * 1.5, 15);
    EXPECT_EQ(v.sbView->text(1), QStringLiteral("X: 2500"));
    EXPECT_EQ(v.sbView->text(3), value);
    // Left of an unzoomed map: column 0, which reads 0.
    v.picMap_MouseMove(1, 1, 0, -twipsWidth(v, 1) / 10, 15);
    EXPECT_EQ(v.sbView->text(3), QStringLiteral("0"));
}

TEST_F(ViewerReadOut, ScreenToMapGivesDistancesFromTheNorthWestCorner) {
    frmView v;
    open(v, worked(QStringLiteral("a.asc")), Answer::No);
    v.picMap_MouseDown(1, 1, 0, 0, 0);
    EXPECT_DOUBLE_EQ(v.ScreenToMapX(twipsWidth(v, 1) / 2), 500);
    EXPECT_DOUBLE_EQ(v.ScreenToMapY(twipsHeight(v, 1) / 5), 100);
}

TEST_F(ViewerReadOut, RealMouseEventsReachTheHandlersInTwips) {
    frmView v;
    open(v, worked(QStringLiteral("a.asc")), Answer::No);
    v.show();
    QWidget* picture = v.picMap(1);
    mouse(picture, QEvent::MouseButtonPress, QPointF(0, 0), Qt::LeftButton, Qt::LeftButton);
    mouse(picture, QEvent::MouseButtonRelease, QPointF(0, 0), Qt::LeftButton, Qt::NoButton);
    mouse(picture, QEvent::MouseMove, QPointF(picture->width() / 2.0, picture->height() / 5.0), Qt::NoButton,
          Qt::NoButton);
    EXPECT_EQ(v.sbView->text(1), QStringLiteral("X: 1500"));
    EXPECT_EQ(v.sbView->text(2), QStringLiteral("Y: 2400"));
    EXPECT_EQ(v.CurrentPicture, 1);
}

}  // namespace
}  // namespace vorda
