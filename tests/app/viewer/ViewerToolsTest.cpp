// The viewer's tools: data-layer markers and the map lock, the measurement tool, region export and the
// place of the data layer toolbox.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QScreen>

#include "app/shell/DataToolbox.h"
#include "app/viewer/StatusPanels.h"
#include "app/viewer/frmMetric.h"
#include "core/shell/WriteFaultScope.h"
#include "platform/Twips.h"
#include "ViewerTestSupport.h"
#include "platform/LongWork.h"
#include "support/WindowTest.h"

namespace vorda {
namespace {

using test::GridSpec;
using test::ViewerTest;

// The file is opened without text translation, so the \r\n line ends are compared too. A file that
// cannot be opened gives a marker text instead of an empty string, which keeps a missing file
// apart from an empty one.
QString fileText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<missing>");
    return QString::fromLatin1(file.readAll());
}

// The fixture's map measures 1000 m by 500 m, so distances in metres turn into simple fractions of
// the picture. Mouse positions are in twips from the picture's upper-left corner, as the viewer's
// handlers take them.
class ViewerTools : public ViewerTest {
protected:
    // A map of 100 x 50 cells of 10 m from (0, 0), values by column.
    void openMap(frmView& v, int maps = 1) {
        // The values run from 1 to 100 only, so every map asks the scale question, and each open
        // or insert must script an answer to it.
        const auto value = [](int c, int) { return c % 256; };
        open(v, grid(QStringLiteral("m1.asc"), GridSpec(100, 50), value), Answer::Yes);
        for (int k = 2; k <= maps; ++k)
            insert(v, grid(QStringLiteral("m%1.asc").arg(k), GridSpec(100, 50), value), Answer::Yes);
        // Selects map 1 again after the inserts, because the zoom and tool commands act on the
        // selected map. The release ends the press, so no drag is left pending.
        v.picMap_MouseDown(1, 1, 0, 0, 0);
        v.picMap_MouseUp(1, 1, 0, 0, 0);
    }

    static void click(frmView& v, double x, double y, int button = 1) {
        v.picMap_MouseDown(1, button, 0, x, y);
        v.picMap_MouseUp(1, button, 0, x, y);
    }

    // The labels come in a fixed order: the current segment, the whole line, the area. The window
    // is shared by all viewers, so this reads whatever was measured last.
    static QStringList readOut() {
        QStringList out;
        for (QLabel* l : sharedMetricWindow().lblSLength) out << l->text();
        return out;
    }
};

TEST_F(ViewerTools, MarkerAtTheCentreOfTheMap) {
    frmView v;
    openMap(v, 2);
    // Map 2 is zoomed to the half that starts at its middle, while map 1 shows everything. One
    // call then has to place the same point differently on each map.
    v.setX1(2, 0.5);
    v.setZW(2, 0.5);
    std::vector<int> lda;
    v.DrawMark(500, 250, 0, 0xFF0000, 150, 1, lda, 1);  // pure blue
    // The vector starts empty and is grown to reach index 1, the number of the data file, which
    // then holds the step drawn.
    ASSERT_EQ(lda.size(), 2u);
    EXPECT_EQ(lda[1], 1);
    // A marker's name is shp, the map number, the file number in three digits and the marker's
    // index in five. Here that is map 1, file 001, index 00001.
    const DataMarker* m1 = v.Markers().find("shp100100001");
    const DataMarker* m2 = v.Markers().find("shp200100001");
    ASSERT_TRUE(m1 && m2);
    // x = 500 of 1000 m is half the width, and y = 250 of 500 m is half the height.
    EXPECT_DOUBLE_EQ(m1->left, twipsWidth(v, 1) / 2);
    EXPECT_DOUBLE_EQ(m1->top, twipsHeight(v, 1) / 2);
    EXPECT_DOUBLE_EQ(m2->left, 0);  // map 2 shows its eastern half
    // The circle lies over the map, its upper-left corner at the point.
    const QImage shown = screen(v, 1);
    // The marker is 150 twips wide, so its centre lies 75 twips right of and below its corner.
    // Dividing by 15 gives pixels.
    const QPoint centre(static_cast<int>((m1->left + 75) / 15), static_cast<int>((m1->top + 75) / 15));
    EXPECT_EQ(shown.pixelColor(centre), QColor(0, 0, 255));

    EXPECT_TRUE(v.RemoveMarker(QStringLiteral("shp100100001")));
    EXPECT_EQ(v.Markers().find("shp100100001"), nullptr);
    // The ramp palette has no blue in any entry, so blue at this pixel could only come from the
    // marker.
    EXPECT_NE(screen(v, 1).pixelColor(centre), QColor(0, 0, 255));
}

// The screen follows the markers through the picture the viewer keeps of them: new markers are added
// to it, and a change to one already drawn (moved, raised, removed) shows as well.
TEST_F(ViewerTools, TheScreenFollowsTheMarkersAcrossRepaints) {
    frmView v;
    openMap(v);
    std::vector<int> lda;
    // Turns a map position in metres into the pixel at the centre of a 150-twip marker placed
    // there. y is turned over because it grows northwards on the map but downwards on the screen.
    const auto at = [&](double xx, double yy) {
        const double ncols = v.PicSpecs(1), nrows = v.PicSpecs(2), cell = v.PicSpecs(5);
        return QPoint(static_cast<int>((xx / (ncols * cell) * twipsWidth(v, 1) + 75) / 15),
                      static_cast<int>(((1 - yy / (nrows * cell)) * twipsHeight(v, 1) + 75) / 15));
    };
    const QColor blue(0, 0, 255), red(255, 0, 0), green(0, 255, 0);
    v.DrawMark(200, 250, -1, 0xFF0000, 150, 1, lda, 1);
    EXPECT_EQ(screen(v, 1).pixelColor(at(200, 250)), blue);
    v.DrawMark(600, 250, -1, 0x0000FF, 150, 1, lda, 2);
    EXPECT_EQ(screen(v, 1).pixelColor(at(200, 250)), blue) << "the older marker stays";
    EXPECT_EQ(screen(v, 1).pixelColor(at(600, 250)), red);
    v.DrawMark(600, 250, -1, 0x00FF00, 150, 2, lda, 1);  // another file's marker over the red one
    EXPECT_EQ(screen(v, 1).pixelColor(at(600, 250)), green);
    // File 1's second marker lies under file 2's at the same point. Raising it changes only the
    // paint order, so the kept picture has to be rebuilt, not merely added to.
    EXPECT_TRUE(v.BringMarkerToFront(QStringLiteral("shp100100002")));
    EXPECT_EQ(screen(v, 1).pixelColor(at(600, 250)), red) << "raised above the newer one";
    v.DrawMark(400, 250, -1, 0xFF0000, 150, 1, lda, 1);  // step 1 again: its marker moves
    EXPECT_EQ(screen(v, 1).pixelColor(at(400, 250)), blue);
    // The marker that moved must not leave its old image behind.
    EXPECT_NE(screen(v, 1).pixelColor(at(200, 250)), blue);
    // On map 1, file 1 owns the moved marker and the raised red one. Both go, which uncovers file
    // 2's green marker again.
    EXPECT_EQ(v.RemoveMarkers(1, 1), 2u);
    EXPECT_NE(screen(v, 1).pixelColor(at(400, 250)), blue);
    EXPECT_EQ(screen(v, 1).pixelColor(at(600, 250)), green);
}

TEST_F(ViewerTools, TrailOfThreeOverTheView) {
    frmView v;
    openMap(v);
    std::vector<int> lda;
    std::vector<int> placed;
    for (int sn = 1; sn <= 4; ++sn) {
        // The third argument limits the trail to three markers. Steps 1 to 3 fill indices 1 to 3.
        // Step 4 drops the oldest, moves the others down by one and takes index 3 again.
        v.DrawMark(100.0 * sn, 250, 3, sn, 120, 2, lda, sn);
        placed.push_back(lda[2]);
    }
    EXPECT_EQ(placed, (std::vector<int>{1, 2, 3, 3}));
    EXPECT_EQ(v.Markers().size(), 3u);
    const double w = twipsWidth(v, 1);
    // Index 1 is now step 2, at 200 m of 1000, and index 3 is step 4, at 400 m.
    EXPECT_DOUBLE_EQ(v.Markers().find(1, 2, 1)->left, w * 0.2);
    EXPECT_DOUBLE_EQ(v.Markers().find(1, 2, 3)->left, w * 0.4);
    EXPECT_TRUE(v.BringMarkerToFront(QStringLiteral("shp100200001")));
    // Painting goes from back to front of this list, so its last marker lies on top.
    EXPECT_EQ(v.Markers().paintOrder(1).back()->index, 1);
}

// The step is recorded under the file number even if there is no map to draw on, so lda[3] becomes
// 7 while no marker is made.
TEST_F(ViewerTools, MarkersWithoutMapsStillCountTheStep) {
    frmView v;
    std::vector<int> lda;
    v.DrawMark(500, 250, -1, 1, 120, 3, lda, 7);
    ASSERT_EQ(lda.size(), 4u);
    EXPECT_EQ(lda[3], 7);
    EXPECT_EQ(v.Markers().size(), 0u);
}

TEST_F(ViewerTools, LockFreezesTheMapsAndTheWindowSize) {
    frmView v;
    openMap(v);
    const QImage before = screen(v, 1);
    const double width = v.Width(), height = v.Height();
    v.setLockedZoom(true);
    EXPECT_TRUE(v.LockedZoom());
    EXPECT_TRUE(v.PictureLocked(1));
    v.mZoomIn_Click();
    // The zoom window itself still shrinks to 0.8 while the maps are locked. Only the drawing is
    // held back, which is why the picture changes on unlocking without another zoom command.
    EXPECT_DOUBLE_EQ(v.ZW(1), 0.8);
    EXPECT_EQ(screen(v, 1), before);  // the redraw does nothing while frozen
    v.setWindowTwips(width + 1500, height + 1500);
    // While locked, a resize is refused outright and not remembered: the size changes later only
    // because it is asked for again.
    EXPECT_EQ(v.Width(), width);
    EXPECT_EQ(v.Height(), height);

    v.setLockedZoom(false);
    EXPECT_FALSE(v.LockedZoom());
    EXPECT_NE(screen(v, 1), before);  // redrawn from the zoom window
    v.setWindowTwips(width + 1500, height + 1500);
    EXPECT_NE(v.Width(), width);
}

TEST_F(ViewerTools, MeasuringAHundredMetreSquare) {
    frmView v;
    openMap(v);
    test::click(v, QStringLiteral("mMetric"));
    EXPECT_TRUE(v.MetricMode);
    EXPECT_TRUE(v.mMetric->isChecked());
    EXPECT_TRUE(v.LockedZoom());
    // The lock alone would still let the zoom window change, so the zoom commands are disabled as
    // well.
    EXPECT_FALSE(v.mZoom->menuAction()->isEnabled());
    EXPECT_FALSE(v.mHome->isEnabled());
    frmMetric& readout = sharedMetricWindow();
    EXPECT_TRUE(readout.isVisible());

    // 100 m is a tenth of the map's width and a fifth of its height.
    const double dx = twipsWidth(v, 1) / 10, dy = twipsHeight(v, 1) / 5;
    click(v, dx, dy);
    EXPECT_TRUE(v.Measuring());
    click(v, 2 * dx, dy);
    click(v, 2 * dx, 2 * dy);
    // The moving pointer counts as a provisional vertex: two fixed sides of 100 m and the rubber
    // band make 300 m, with 100 m as the current segment.
    v.picMap_MouseMove(1, 0, 0, dx, 2 * dy);
    EXPECT_EQ(readOut()[0], "100 m");
    EXPECT_EQ(readOut()[1], "300 m");
    click(v, dx, 2 * dy);
    click(v, dx, 2 * dy, 2);  // right click closes the polygon
    EXPECT_FALSE(v.Measuring());
    // Closing adds the side back to the start, so the length is 400 m. The area is 100 m by 100 m,
    // 10000 square metres or 1 ha.
    EXPECT_EQ(readOut(), QStringList({"100 m", "400 m", "1 ha"}));
    EXPECT_NEAR(v.MeasuredArea(), 10000, 1e-6);
    // The list holds one entry for the first press, three for the sides clicked and one for the
    // closing side.
    EXPECT_EQ(v.lMetric().size(), 5u);
    test::click(readout, QStringLiteral("optUnits(1)"));
    EXPECT_EQ(readOut(), QStringList({"328.084 ft", "1312.336 ft", "107639.1042 ft^2"}));
    // The readout window is shared and outlives this viewer, so the metric unit is restored for
    // the tests that follow.
    test::click(readout, QStringLiteral("optUnits(0)"));

    // The next press starts afresh.
    v.picMap_MouseDown(1, 1, 0, dx, dy);
    EXPECT_EQ(readOut(), QStringList({"0 m", "0 m", "0 ha"}));
    EXPECT_EQ(v.lMetric().size(), 1u);
    v.picMap_MouseUp(1, 1, 0, dx, dy);
    // The open line runs 200 m east and then 200 m south, which gives the 400 m below. Its three
    // entries are the first press and two sides, with no closing side.
    click(v, 3 * dx, dy);
    // A double click ends the line open: its first click added the vertex, the rubber band goes.
    click(v, 3 * dx, 3 * dy);
    v.picMap_DblClick(1);
    // A double click ends with a release of its own, which must not start a new line.
    v.picMap_MouseUp(1, 1, 0, 3 * dx, 3 * dy);
    EXPECT_FALSE(v.Measuring());
    EXPECT_EQ(readOut()[1], "400 m");
    EXPECT_EQ(v.lMetric().size(), 3u);

    // Keys do nothing while measuring.
    v.picMap_KeyPress(1, QLatin1Char('='));
    EXPECT_EQ(v.ZW(1), 1.0);

    // A right click with nothing in progress switches the tool off.
    click(v, dx, dy, 2);
    EXPECT_FALSE(v.MetricMode);
    EXPECT_FALSE(v.mMetric->isChecked());
    EXPECT_FALSE(readout.isVisible());
    EXPECT_TRUE(v.lMetric().empty());
    EXPECT_TRUE(v.mZoom->menuAction()->isEnabled());
    EXPECT_FALSE(v.LockedZoom());
}

TEST_F(ViewerTools, MenuSwitchesTheToolOffAndClosingTheViewToo) {
    frmView v;
    openMap(v);
    test::click(v, QStringLiteral("mMetric"));
    click(v, 100, 100);
    test::click(v, QStringLiteral("mMetric"));
    EXPECT_FALSE(v.MetricMode);
    EXPECT_TRUE(v.lMetric().empty());
    EXPECT_FALSE(sharedMetricWindow().isVisible());

    test::click(v, QStringLiteral("mMetric"));
    EXPECT_EQ(sharedMetricWindow().parentWidget(), &v);
    v.close();
    EXPECT_FALSE(v.MetricMode);
    // The readout became a child of this view when shown. It must be detached on closing, because
    // Qt deletes children with their parent and the window is shared with other views.
    EXPECT_EQ(sharedMetricWindow().parentWidget(), nullptr);
}

TEST_F(ViewerTools, RubberBandStopsAtThePictureEdge) {
    frmView v;
    openMap(v);
    v.mMetric_Click();
    click(v, 0, 0);
    // The pointer leaves the picture by 900 twips on the right and 300 at the top. Both
    // coordinates are held at the edge, so the band spans the full width, which is 1000 m.
    v.picMap_MouseMove(1, 1, 0, twipsWidth(v, 1) + 900, -300);
    // Entry 0 belongs to the first press, entry 1 is the rubber band.
    ASSERT_EQ(v.lMetric().size(), 2u);
    EXPECT_DOUBLE_EQ(v.lMetric()[1].x2, twipsWidth(v, 1));
    EXPECT_DOUBLE_EQ(v.lMetric()[1].y2, 0);
    EXPECT_EQ(readOut()[0], "1000 m");
    EXPECT_EQ(v.picMap(1)->cursor().shape(), Qt::BitmapCursor);
    v.mMetric_Click();
    EXPECT_EQ(v.picMap(1)->cursor().shape(), Qt::CrossCursor);
}

// Every cell's value tells its own place: 41026 is row 41, column 26. A region cut out one row or
// column off therefore cannot match.
class RegionExport : public ViewerTools {
protected:
    // 100 x 80 cells of 30 m from (500000, 4000000); cell (c, r) holds r * 1000 + c.
    QString source() {
        GridSpec spec(100, 80, -9999);
        spec.xllcorner = 500000;
        spec.yllcorner = 4000000;
        spec.cellsize = 30;
        return grid(QStringLiteral("src.asc"), spec, [](int c, int r) { return r * 1000 + c; });
    }
};

TEST_F(RegionExport, QuarterOfTheMap) {
    frmView v;
    const QString src = source();
    open(v, src, Answer::No);
    v.picMap_MouseDown(1, 1, 0, 0, 0);
    // The window starts a quarter from the left and half way down. Of 100 columns that leaves 26
    // to 75, of 80 rows 41 to 80.
    v.setX1(1, 0.25);
    v.setY1(1, 0.5);
    v.setZW(1, 0.5);
    v.setZH(1, 0.5);
    const QString out = dir.filePath(QStringLiteral("part.asc"));
    ui.expectSaveFile(QStringLiteral("Export Region"), out);
    test::click(v, QStringLiteral("mExpCur"));
    const test::ShownDialog* dialog = ui.lastShown(test::DialogKind::SaveFile);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->file.filter, QStringLiteral("ASCII Raster Data File (.asc)|*.asc"));
    EXPECT_EQ(dialog->file.defaultExtension, QStringLiteral("asc"));
    EXPECT_EQ(dialog->file.fileName, dir.path() + QStringLiteral("/*.asc"));

    // The left edge moves by 25 cells of 30 m, from 500000 to 500750. The lower edge stays at
    // 4000000, because the region reaches down to the map's last row.
    QString expected = QStringLiteral(
        "ncols         50\r\nnrows         40\r\nxllcorner     500750\r\nyllcorner     4000000\r\n"
        "cellsize      30\r\nNODATA_value  -9999\r\n");
    for (int r = 41; r <= 80; ++r) {
        for (int c = 26; c <= 75; ++c) expected += QStringLiteral(" %1").arg(r * 1000 + c);
        expected += QStringLiteral("\r\n");
    }
    EXPECT_EQ(fileText(out), expected);
    EXPECT_EQ(v.sbView->text(v.sbView->count()), QStringLiteral("Done"));
}

TEST_F(RegionExport, ProgressThenDone) {
    frmView v;
    open(v, grid(QStringLiteral("rows.asc"), GridSpec(4, 25), [](int c, int) { return c; }), Answer::No);
    v.picMap_MouseDown(1, 1, 0, 0, 0);
    QStringList progress;
    // Installed after the map is open, so only the export's own yields are recorded. That allows
    // an exact comparison: 25 rows yield after rows 10 and 20.
    ui.onProcessEvents([&] { progress << v.sbView->text(v.sbView->count()); });
    ui.expectSaveFile(QStringLiteral("Export Region"), dir.filePath(QStringLiteral("all.asc")));
    v.mExpCur_Click();
    EXPECT_EQ(progress, QStringList({"40%", "80%"}));
    EXPECT_EQ(v.sbView->text(v.sbView->count()), QStringLiteral("Done"));
}

TEST_F(RegionExport, TheWindowStaysOpenAndTakesNoInputWhileTheRegionIsWritten) {
    frmView v;
    open(v, grid(QStringLiteral("rows.asc"), GridSpec(4, 25), [](int c, int) { return c; }), Answer::No);
    v.show();
    v.picMap_MouseDown(1, 1, 0, 0, 0);
    // The user closes the window (which would delete it under the export) while the export yields.
    int refused = 0;
    ui.onProcessEvents([&] {
        EXPECT_TRUE(longWork().busy()) << "no second export can start";
        refused += v.close() ? 0 : 1;
    });
    const QString out = dir.filePath(QStringLiteral("all.asc"));
    ui.expectSaveFile(QStringLiteral("Export Region"), out);
    v.mExpCur_Click();
    // Stops the counting and the closing before events are delivered below.
    ui.onProcessEvents({});
    // One refusal for each of the two yields that 25 rows cause.
    EXPECT_EQ(refused, 2);
    EXPECT_TRUE(v.isEnabled());
    EXPECT_TRUE(QFile::exists(out));
    // The close held meanwhile is carried out once the export has ended.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(v.isVisible());
}

TEST_F(RegionExport, OverwriteQuestionAndRefusals) {
    frmView v;
    const QString src = source();
    open(v, src, Answer::No);
    v.picMap_MouseDown(1, 1, 0, 0, 0);
    const QString out = write(QStringLiteral("old.asc"), "old");
    const QString title = QStringLiteral("Export Cropped Region");

    ui.expectSaveFile(QStringLiteral("Export Region"), out)
        .expectMessage(QStringLiteral("Overwrite Existing File?"), Answer::Cancel, title, MessageButtons::YesNoCancel);
    v.mExpCur_Click();
    EXPECT_EQ(fileText(out), QStringLiteral("old"));

    // A zoom window narrower than one cell has nothing to export: asked before any file is chosen.
    v.setZW(1, 0.005);
    ui.expectMessage(QStringLiteral("The region shown is smaller than one cell. Zoom out to export it."), Answer::OK,
                     title);
    v.mExpCur_Click();
    v.setZW(1, 1);

    // A source that no longer holds the grid shown: the failure is told and the old file stays.
    write(QStringLiteral("src.asc"), "ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\n1 2 3\r\n4 5 6\r\n");
    ui.expectSaveFile(QStringLiteral("Export Region"), out)
        .expectMessage(QStringLiteral("Overwrite Existing File?"), Answer::Yes, title)
        .expectMessage(QStringLiteral("The file \"%1\" no longer holds the grid shown.").arg(src), Answer::OK, title);
    v.mExpCur_Click();
    EXPECT_EQ(fileText(out), QStringLiteral("old"));
}

TEST_F(RegionExport, AFullDiskKeepsTheOldFileAndSaysSo) {
    frmView v;
    open(v, source(), Answer::No);
    v.picMap_MouseDown(1, 1, 0, 0, 0);
    const QString out = write(QStringLiteral("old.asc"), "old");
    const QString title = QStringLiteral("Export Cropped Region");
    // The disk fills up either while the cells are being written or only when the finished file is
    // put in place. Both must end the same way, with the old file untouched and no temporary file
    // left over.
    for (const bool atCommit : {false, true}) {
        const auto full = atCommit ? WriteFaultScope::failingCommit() : WriteFaultScope::failingWrite(2);
        ui.expectSaveFile(QStringLiteral("Export Region"), out)
            .expectMessage(QStringLiteral("Overwrite Existing File?"), Answer::Yes, title)
            .expectMessage(QStringLiteral("Cannot write \"%1\": the disk is full").arg(out), Answer::OK, title);
        v.mExpCur_Click();
        // Shows that the failure came from the planned fault and not from something earlier.
        EXPECT_TRUE(full.fired());
        EXPECT_EQ(fileText(out), QStringLiteral("old"));
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
            EXPECT_FALSE(name.contains(QStringLiteral(".tmp"))) << name.toStdString();
    }
}

// A toolbox of fixed size, so that the positions below can be worked out. MI starts at -1, which
// is no view index, so a value of 2 must have been set by the view. Q_OBJECT in a source file
// needs the .moc include at the end.
class StandInToolbox : public QWidget, public DataToolbox {
    Q_OBJECT
public:
    StandInToolbox() : QWidget(nullptr, Qt::Window) { setFixedSize(200, 300); }
    int MI() const override { return mi; }
    void setMI(int k) override { mi = k; }
    int mi = -1;
};

TEST_F(ViewerTools, ToolboxStandsLeftOfTheView) {
    auto* toolbox = new StandInToolbox;  // owned by the view once shown
    // The toolbox sits at index 2, matching the ViewIndex by which the view looks it up.
    module1().DataToolboxes = {nullptr, nullptr, toolbox};
    frmView v;
    v.ViewIndex = 2;
    v.move(500, 40);
    openMap(v);
    v.ViewIndex = 2;
    v.move(500, 40);
    test::click(v, QStringLiteral("mDataTB"));
    EXPECT_TRUE(toolbox->isVisible());
    EXPECT_EQ(toolbox->parentWidget(), &v);
    EXPECT_EQ(toolbox->MI(), 2);
    EXPECT_EQ(toolbox->y(), v.frameGeometry().top());
    // QRect::right() is the last column inside the frame, so + 1 gives the edge itself. The
    // further 8 pixels are the gap between the two windows.
    EXPECT_EQ(toolbox->frameGeometry().right() + 1 + 8, v.frameGeometry().left());

    // At the screen's left edge and near its bottom: Left 0, bottom 800 twips above the screen's edge.
    const int screenHeight = v.screen()->geometry().height();
    // There is no room to the left here, and 300 pixels of toolbox do not fit into the 100 left
    // below. Both coordinates have to be corrected.
    v.move(0, screenHeight - 100);
    v.mDataTB_Click();
    EXPECT_EQ(toolbox->x(), 0);
    EXPECT_EQ(toolbox->frameGeometry().bottom() + 1, screenHeight - twipsToPixels(800));
    // The view destroys the toolbox as its child when it goes out of scope, so the global list
    // must not keep the pointer.
    module1().DataToolboxes.clear();
}

}  // namespace
}  // namespace vorda

#include "ViewerToolsTest.moc"
