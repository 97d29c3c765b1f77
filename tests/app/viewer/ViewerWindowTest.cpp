// The viewer window, its menus and its layout in twips as maps come and go.
#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include "app/viewer/StatusPanels.h"
#include "ViewerTestSupport.h"
#include "support/HostileGrids.h"
#include "support/WindowTest.h"

namespace vorda {
namespace {

using test::GridSpec;
using test::ViewerTest;

// Converts twips to pixels at 15 twips per pixel. The four values are rounded one by one: 375, 60,
// 4980, 4275 becomes 25, 4, 332, 285.
QRect pixels(double left, double top, double width, double height) {
    return QRect(qRound(left / 15), qRound(top / 15), qRound(width / 15), qRound(height / 15));
}

// The fields are filled by position in menus(). As they are all bool, a changed order here still
// compiles but makes the checks read the wrong action.
struct MenuState {
    bool open, insert, web, close, closeVisible, closeSelected, closeAll, zoom, autoZoom, mapTools;
};

// The zoom and mapTools fields join two controls: true means both are enabled, false that at least
// one of them is not. The visible fields read a flag that does not depend on the window being
// shown, so a viewer that was not shown can be checked too.
MenuState menus(frmView& v) {
    return {v.mOpen->isEnabled(),         v.mInsert->isEnabled(),        v.mGMFW->menuAction()->isEnabled(),
            v.mClose->isEnabled(),        v.mClose->isVisible(),         v.mCloseSelected->isVisible(),
            v.mCloseAll->isVisible(),     v.mZoom->menuAction()->isEnabled() && v.mHome->isEnabled(),
            v.mAutoZoom->isEnabled(),     v.mDataTB->isEnabled() && v.mMetric->isEnabled()};
}

// Expected both for a new viewer and after the last map is closed by Close, Close All or Close
// Selected. Close stays visible but disabled, while Close Selected and Close All are hidden.
// Palette changes and Exit stay usable without a map.
void expectEmptyMenus(frmView& v) {
    const MenuState m = menus(v);
    EXPECT_TRUE(m.open);
    EXPECT_FALSE(m.insert);
    EXPECT_FALSE(m.web);
    EXPECT_FALSE(m.close);
    EXPECT_TRUE(m.closeVisible);
    EXPECT_FALSE(m.closeSelected);
    EXPECT_FALSE(m.closeAll);
    EXPECT_FALSE(m.zoom);
    EXPECT_FALSE(m.autoZoom);
    EXPECT_FALSE(m.mapTools);
    EXPECT_FALSE(v.mExpCur->isEnabled());
    EXPECT_FALSE(v.mConvertASC->isVisible());
    EXPECT_TRUE(v.mChngPal->isEnabled());
    EXPECT_TRUE(v.mExit->isEnabled());
}

TEST_F(ViewerTest, NewViewerLayoutMenusAndStatusBar) {
    frmView v;
    // The window is the box plus fixed margins: 4980 + 570 across and 4275 + 1275 down both give
    // 5550. The later size checks rest on the same two margins.
    EXPECT_EQ(v.Width(), 5550);
    EXPECT_EQ(v.Height(), 5550);
    EXPECT_EQ(v.layoutTwips().boxes[1], (TwipsBox{375, 60, 4980, 4275}));
    // In the first column the palette bar stands left of its box: it ends at 60 + 255 = 315, which
    // leaves 60 twips before the box at 375.
    EXPECT_EQ(v.layoutTwips().bars[1], (TwipsBox{60, 60, 255, 4275}));
    EXPECT_EQ(v.picMap(1)->geometry(), pixels(375, 60, 4980, 4275));
    EXPECT_EQ(v.PSclP(1)->geometry(), pixels(60, 60, 255, 4275));
    // Slot 1 has its controls even without a map. The controls of slots 2 to 4 come with an
    // inserted map and go when it is closed.
    EXPECT_EQ(v.picMap(2), nullptr);
    EXPECT_EQ(v.NumPictures(), 0);
    EXPECT_EQ(v.CurrentPicture, 0);
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(v.PicSpecs(n), 0);
    EXPECT_EQ(v.ZW(1), 1);
    EXPECT_EQ(v.x1(4), 0);
    expectEmptyMenus(v);
    EXPECT_EQ(v.mFile->title(), QStringLiteral("&File"));
    EXPECT_EQ(v.mInsert->text(), QStringLiteral("&Insert Another"));
    EXPECT_EQ(v.mHome->shortcut(), QKeySequence(QStringLiteral("Ctrl+H")));
    EXPECT_EQ(v.mCenter->text(), QStringLiteral("Center View/Pan"));

    StatusPanels& bar = *v.sbView;
    ASSERT_EQ(bar.count(), 5);
    const QStringList texts{"X:", "Y:", "Value:", "", "Done"};
    const QStringList keys{"", "", "Value", "Palette", ""};
    const QStringList tips{"X Coordinate", "Y Coordinate", "Cell Value", "Viewing Palette", ""};
    // Panels count from 1 and the lists from 0, hence i - 1. The index is streamed so that a
    // failure names the panel.
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(bar.key(i), keys[i - 1]) << i;
        EXPECT_EQ(bar.toolTip(i), tips[i - 1]) << i;
    }
    EXPECT_EQ(bar.text(1), texts[0]);
    EXPECT_EQ(bar.text(5), texts[4]);
    // The default palette was read into slot 1 and its bar drawn: entry 255 at the top.
    EXPECT_EQ(v.MapPalettes(1)[200], 200u);
    EXPECT_EQ(v.PSclP(1)->image().pixelColor(5, 0), entry(255));
    // The bar's image is as high in pixels as the control, so it has to be drawn anew when the
    // layout changes the bar's height.
    EXPECT_EQ(v.PSclP(1)->image().height(), v.PSclP(1)->height());
    // Shown, the client area below the menus holds the boxes: 4410 twips above the status bar.
    v.show();
    // Showing the window only queues part of the layout work. The events have to run before the
    // height of the map area can be read: 4410 / 15 = 294 pixels.
    QCoreApplication::processEvents();
    EXPECT_EQ(v.mapArea->height(), qRound((5550 - 1140) / 15.0));
    EXPECT_EQ(v.Width(), 5550);
    EXPECT_EQ(v.Height(), 5550);
}

TEST_F(ViewerTest, OpeningA200By100GridWidensTheWindow) {
    // Columns and rows count from 1, so c + r runs from 2 to 300, and the remainder keeps the
    // cells within 0 to 255. Such a map opens without the scale question, which is why open() gets
    // no answer here.
    const QString path = grid(QStringLiteral("wide.asc"), {200, 100}, [](int c, int r) { return (c + r) % 256; });
    frmView v;
    open(v, path);
    EXPECT_EQ(v.Width(), 9120);
    EXPECT_EQ(v.Height(), 5550);
    // The grid is twice as wide as high, so the box keeps its height of 4275 and becomes 2 * 4275
    // = 8550 wide. With the margin of 570 the window is 9120.
    EXPECT_EQ(v.layoutTwips().boxes[1], (TwipsBox{375, 60, 8550, 4275}));
    EXPECT_EQ(v.picMap(1)->geometry(), pixels(375, 60, 8550, 4275));
    EXPECT_EQ(v.NumPictures(), 1);
    EXPECT_EQ(v.CurrentPicture, 1);
    EXPECT_EQ(v.MapFiles(1), path);
    EXPECT_EQ(v.PicSpecs(1), 200);
    EXPECT_EQ(v.PicSpecs(2), 100);
    // The fifth value is the cell size from the header; 10 is what the test grids have unless a
    // spec sets another.
    EXPECT_EQ(v.PicSpecs(5), 10);
    EXPECT_EQ(v.sbView->text(4), QStringLiteral("wide"));
    EXPECT_EQ(v.sbView->text(5), QStringLiteral("Done"));
    // The pointer is used right below, so a missing dialog has to end the test here.
    const test::ShownDialog* dialog = ui.lastShown(test::DialogKind::OpenFile);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->file.fileName, dir.path() + QStringLiteral("/*.asc;*.grd"));
    EXPECT_EQ(dialog->file.filter, QStringLiteral("ASCII Raster (.asc, .grd)|*.asc;*.grd"));

    const MenuState m = menus(v);
    // Open serves for the first map alone. From then on Insert takes over, until four maps fill
    // the window.
    EXPECT_FALSE(m.open);
    EXPECT_TRUE(m.insert);
    EXPECT_TRUE(m.web);
    EXPECT_TRUE(m.close);
    EXPECT_FALSE(m.closeSelected);
    EXPECT_TRUE(m.zoom);
    EXPECT_TRUE(m.autoZoom);
    EXPECT_TRUE(m.mapTools);
    EXPECT_TRUE(v.mExpCur->isEnabled());
    EXPECT_FALSE(v.mConvertASC->isVisible());
}

TEST_F(ViewerTest, OpeningA100By200GridHeightensTheWindow) {
    const QString path = grid(QStringLiteral("tall.asc"), {100, 200}, [](int c, int) { return c; });
    frmView v;
    open(v, path, Answer::No);
    EXPECT_EQ(v.Width(), 5550);
    EXPECT_EQ(v.Height(), 11235);
    // Here the width stays at 4980 and the height doubles to 9960, which with the margin of 1275
    // gives the window height of 11235.
    EXPECT_EQ(v.layoutTwips().boxes[1], (TwipsBox{375, 60, 4980, 9960}));
}

TEST_F(ViewerTest, InsertedMapsKeepTheBoxSizeTwoByTwo) {
    const GridSpec spec{200, 100};
    const auto value = [](int c, int r) { return (c + r) % 256; };  // 0 to 255: no question
    frmView v;
    open(v, grid(QStringLiteral("a.asc"), spec, value));
    const double w = 8550, h = 4275;
    insert(v, grid(QStringLiteral("b.asc"), spec, value));
    EXPECT_EQ(v.NumPictures(), 2);
    // Two boxes and 945 twips of bars and gaps: 2 * 8550 + 945 = 18045. The second map goes beside
    // the first, so the height does not change.
    EXPECT_EQ(v.Width(), 2 * w + 945);
    EXPECT_EQ(v.Height(), 5550);
    // Box 1 ends at 375 + 8550 = 8925, and box 2 begins 60 twips later at 8985, which is w + 435.
    EXPECT_EQ(v.layoutTwips().boxes[2], (TwipsBox{w + 435, 60, w, h}));
    EXPECT_EQ(v.picMap(2)->geometry(), pixels(w + 435, 60, w, h));
    // In the second column the bar stands to the right of its box. Box 2 ends at 17535 and the bar
    // begins 60 twips later, at 17595.
    EXPECT_EQ(v.PSclP(2)->geometry(), pixels(2 * w + 495, 60, 255, h));
    EXPECT_EQ(v.picMap(2)->objectName(), QStringLiteral("picMap(2)"));
    EXPECT_FALSE(v.mClose->isVisible());
    EXPECT_TRUE(v.mCloseSelected->isVisible());
    EXPECT_TRUE(v.mCloseAll->isVisible());
    // One value panel more, in front of the title panel.
    ASSERT_EQ(v.sbView->count(), 6);
    EXPECT_EQ(v.sbView->key(4), QStringLiteral("Value2"));
    EXPECT_EQ(v.sbView->text(4), QStringLiteral("Value:"));
    EXPECT_TRUE(v.sbView->autoSize(4));
    EXPECT_EQ(v.sbView->key(5), QStringLiteral("Palette"));
    // The new map starts with the default palette and is drawn whole.
    EXPECT_EQ(v.MapPalettes(2)[17], 17u);
    // The picture has one pixel per cell, whatever size the box on the screen has.
    EXPECT_EQ(v.picR(2).size(), QSize(200, 100));

    insert(v, grid(QStringLiteral("c.asc"), spec, value));
    // The third map opens a second row. Its box begins 60 twips below the first row, at 60 + 4275
    // + 60 = 4395, and the window grows to 2 * 4275 + 1335 = 9885.
    EXPECT_EQ(v.Height(), 2 * h + 1335);
    EXPECT_EQ(v.layoutTwips().boxes[3], (TwipsBox{375, h + 120, w, h}));
    insert(v, grid(QStringLiteral("d.asc"), spec, value));
    EXPECT_EQ(v.layoutTwips().boxes[4], (TwipsBox{w + 435, h + 120, w, h}));
    EXPECT_EQ(v.layoutTwips().bars[4], (TwipsBox{2 * w + 495, h + 120, 255, h}));
    // Four maps fill the two by two layout, so both ways of adding another are switched off.
    EXPECT_FALSE(v.mInsert->isEnabled());
    EXPECT_FALSE(v.mGMFW->menuAction()->isEnabled());
    // X, Y, four value panels, the title and the state make eight.
    EXPECT_EQ(v.sbView->count(), 8);
}

TEST_F(ViewerTest, InsertRefusesAGridOfAnotherGeometry) {
    frmView v;
    open(v, grid(QStringLiteral("a.asc"), {20, 10}, [](int c, int) { return c; }), Answer::No);
    // Columns and rows match the open map, so the cell size of 30 against 10 is the one reason for
    // the refusal.
    GridSpec coarse{20, 10};
    coarse.cellsize = 30;
    const QString other = grid(QStringLiteral("coarse.asc"), coarse, [](int c, int) { return c; });
    const QString same = grid(QStringLiteral("same.asc"), {20, 10}, [](int, int r) { return r; });
    const QString text = QStringLiteral(
        "This Map is Corrupt or Does Not Conform to the Existing Map Specifications! Please Choose Another.");
    // OK chooses again, Cancel stops; the count is restored each time.
    ui.expectOpenFile(QStringLiteral("Select Map"), other)
        .expectMessage(text, Answer::OK, QStringLiteral("Error Loading Map!"), MessageButtons::OKCancel)
        .expectOpenFile(QStringLiteral("Select Map"), dir.filePath(QStringLiteral("missing.asc")))
        .expectMessage(text, Answer::Cancel);
    // The whole script has to be queued before the click, because the handler runs its dialogs in
    // a loop before it returns. A file that does not exist gets the same message as one of another
    // geometry.
    v.mInsert_Click();
    EXPECT_EQ(v.NumPictures(), 1);
    EXPECT_EQ(v.picMap(2), nullptr);
    EXPECT_EQ(v.sbView->count(), 5);
    EXPECT_EQ(v.PicSpecs(5), 10);
    // A cancelled dialog changes nothing.
    ui.expectOpenFile(QStringLiteral("Select Map"), test::Cancelled);
    v.mInsert_Click();
    EXPECT_EQ(v.NumPictures(), 1);
    // After the refusals and the cancelled dialog a fitting grid is still accepted as map 2, so
    // the restored count leaves the viewer ready for use.
    insert(v, same, Answer::No);
    EXPECT_EQ(v.NumPictures(), 2);
}

TEST_F(ViewerTest, HeaderValuesCompareAsNumbersByLinePosition) {
    frmView v;
    open(v,
         write(QStringLiteral("a.asc"), "ncols 3\r\nnrows 1\r\nxllcorner 30\r\nyllcorner 0\r\ncellsize 30\r\n 1 2 3\r\n"),
         Answer::No);
    // 30.0 equals 30; several blanks before a value; a line without a blank is read whole.
    insert(v, write(QStringLiteral("b.asc"), "ncols    3\r\nnrows 1.0\r\nX 30.0\r\nY0\r\ncellsize 3e1\r\n 4 5 6\r\n"),
           Answer::No);
    // The five header values are compared by line, not by key word: 1.0 equals 1, 30.0 and 3e1
    // equal 30, and the line Y0 counts as 0.
    EXPECT_EQ(v.NumPictures(), 2);
    EXPECT_EQ(v.CellValues().value(3, 1, 2), 6.0);
}

TEST_F(ViewerTest, OpenRefusesACorruptHeaderAndOffersAnotherChoice) {
    frmView v;
    const QString text = QStringLiteral(
        "This Map is Corrupt or Does Not Conform to the Existing Map Specifications! Please Choose Another.");
    // This header stops after two of its five lines. The next file has all five lines but no
    // columns.
    const QString shortFile = write(QStringLiteral("short.asc"), "ncols 3\r\nnrows 1\r\n");
    const QString noSize = write(QStringLiteral("nosize.asc"), "ncols 0\r\nnrows 1\r\nx 0\r\ny 0\r\nc 1\r\n1\r\n");
    const QString good = grid(QStringLiteral("good.asc"), {3, 1}, [](int c, int) { return c; });
    ui.expectOpenFile(QStringLiteral("Select Map to Add"), shortFile)
        .expectMessage(text, Answer::OK, QStringLiteral("Error Loading Map!"), MessageButtons::OKCancel)
        .expectOpenFile(QStringLiteral("Select Map to Add"), noSize)
        .expectMessage(text, Answer::OK)
        .expectOpenFile(QStringLiteral("Select Map to Add"), good);
    // The good grid holds 1 to 3, which brings up the scale question once the header is accepted.
    expectScaleQuestion(Answer::No);
    v.mOpen_Click();
    EXPECT_EQ(v.NumPictures(), 1);
    EXPECT_EQ(v.MapFiles(1), good);
}

TEST_F(ViewerTest, OpenRefusesEveryGridTheGridRuleRefusesWithoutReadingIt) {
    frmView v;
    const QString text = QStringLiteral(
        "This Map is Corrupt or Does Not Conform to the Existing Map Specifications! Please Choose Another.");
    const QString good = grid(QStringLiteral("good.asc"), {3, 1}, [](int c, int) { return c; });
    // A pipe would block the open, the sparse file and the device would be read on and on.
    for (const auto& g : testing_support::makeHostileGrids(dir.path().toStdString()))
        ui.expectOpenFile(QStringLiteral("Select Map to Add"), QString::fromStdString(g.path))
            .expectMessage(text, Answer::OK, QStringLiteral("Error Loading Map!"), MessageButtons::OKCancel);
    // An OK on the message leads to another file dialog, so the list has to end with a grid that
    // is accepted.
    ui.expectOpenFile(QStringLiteral("Select Map to Add"), good);
    expectScaleQuestion(Answer::No);
    v.mOpen_Click();
    EXPECT_EQ(v.NumPictures(), 1);
    EXPECT_EQ(v.MapFiles(1), good);
    EXPECT_EQ(v.CellValues().value(3, 1, 1), 3.0);
    QFile::remove(dir.filePath(QStringLiteral("sparse.asc")));
}

TEST_F(ViewerTest, AMapIsReadWhollyFromTheOpenItsHeaderWasCheckedIn) {
    // The file is replaced once the reading has begun: the map opened, checked and ranged is the one
    // drawn (each step opened the file anew, and the cells came from another file than the header).
    for (const bool inserted : {false, true}) {
        SCOPED_TRACE(inserted ? "insert" : "open");
        frmView v;
        // An insert needs a map to compare with, so a grid of the same 3 by 1 geometry is opened
        // first.
        if (inserted) open(v, grid(QStringLiteral("first.asc"), {3, 1}, [](int c, int) { return c; }), Answer::No);
        const QString path = grid(QStringLiteral("m.asc"), {3, 1}, [](int c, int) { return 10 * c; });
        bool replaced = false;
        // The hook runs while the map is being read, and the flag limits the replacement to its
        // first call. It holds references to variables of this pass of the loop, so it has to be
        // cleared before they go out of scope.
        ui.onProcessEvents([&] {
            if (replaced) return;
            replaced = true;
            // Removing the file before writing a new one gives the path to another file. Writing
            // into the old one would also change what an open already made on it reads.
            QFile::remove(path);
            grid(QStringLiteral("m.asc"), {3, 1}, [](int c, int) { return 100 * c; });
        });
        if (inserted) insert(v, path, Answer::No);
        else open(v, path, Answer::No);
        ui.onProcessEvents({});
        // Without this check the test would also pass when the hook had not run and nothing was
        // replaced.
        EXPECT_TRUE(replaced);
        const int layer = inserted ? 2 : 1;
        // Cells from the first file are 10, 20 and 30; the replacement would show as 100, 200 and
        // 300.
        for (int c = 1; c <= 3; ++c) EXPECT_EQ(v.CellValues().value(c, 1, layer), 10.0 * c) << c;
    }
}

TEST_F(ViewerTest, OpenMapFileRefusesAnUnreadableHeaderSilently) {
    frmView v;
    // Called directly, so no file dialog comes first and none is scripted. The window ends up
    // shown although the test does not call show().
    v.OpenMapFile(dir.filePath(QStringLiteral("none.asc")));
    EXPECT_EQ(v.NumPictures(), 0);
    EXPECT_TRUE(v.mOpen->isEnabled());
    EXPECT_TRUE(v.isVisible());
}

TEST_F(ViewerTest, CloseAndCloseAllReturnToTheEmptyViewer) {
    const auto value = [](int c, int) { return c; };
    frmView v;
    open(v, grid(QStringLiteral("a.asc"), {200, 100}, value), Answer::No);
    v.mClose_Click();
    EXPECT_EQ(v.NumPictures(), 0);
    EXPECT_EQ(v.Width(), 5550);
    EXPECT_EQ(v.Height(), 5550);
    EXPECT_TRUE(v.picR(1).isNull());
    EXPECT_EQ(v.PicSpecs(1), 0);
    EXPECT_EQ(v.MapFiles(1), QString());
    expectEmptyMenus(v);
    // Closing writes "Done:" with a colon, while opening a map writes "Done" without one.
    EXPECT_EQ(v.sbView->text(5), QStringLiteral("Done:"));

    open(v, grid(QStringLiteral("b.asc"), {200, 100}, value), Answer::No);
    insert(v, grid(QStringLiteral("c.asc"), {200, 100}, value), Answer::No);
    insert(v, grid(QStringLiteral("d.asc"), {200, 100}, value), Answer::Cancel);
    // A press on a map selects it, and its value panel is then raised. This gives Close All a
    // state to undo, as the check for Inset further down shows.
    v.picMap_MouseDown(1, 1, 0, 0, 0);
    v.picMap_MouseMove(1, 0, 0, 100, 100);
    EXPECT_EQ(v.sbView->bevel(3), StatusPanels::Bevel::Raised);
    v.mCloseAll_Click();
    EXPECT_EQ(v.NumPictures(), 0);
    EXPECT_EQ(v.CurrentPicture, 0);
    // The controls of the added slots are gone, while slot 1 keeps its own for the next map.
    EXPECT_EQ(v.picMap(2), nullptr);
    EXPECT_EQ(v.PSclP(3), nullptr);
    EXPECT_NE(v.picMap(1), nullptr);
    EXPECT_EQ(v.Width(), 5550);
    expectEmptyMenus(v);
    // X, Y, one value panel, the last name and "Done:".
    ASSERT_EQ(v.sbView->count(), 5);
    EXPECT_EQ(v.sbView->text(1), QStringLiteral("X:"));
    EXPECT_EQ(v.sbView->text(2), QStringLiteral("Y:"));
    EXPECT_EQ(v.sbView->text(3), QStringLiteral("Value:"));
    EXPECT_EQ(v.sbView->text(4), QStringLiteral("b"));
    EXPECT_EQ(v.sbView->text(5), QStringLiteral("Done:"));
    EXPECT_EQ(v.sbView->bevel(3), StatusPanels::Bevel::Inset);
    // The viewer opens a map again.
    open(v, grid(QStringLiteral("e.asc"), {100, 200}, value), Answer::No);
    EXPECT_EQ(v.NumPictures(), 1);
    EXPECT_EQ(v.Height(), 11235);
}

TEST_F(ViewerTest, CloseSelectedOfMap2Of3MovesMap3Down) {
    const GridSpec spec{6, 3};
    frmView v;
    // The three maps get different cell values, so that after the close a cell tells which map its
    // layer holds.
    open(v, grid(QStringLiteral("one.asc"), spec, [](int c, int) { return c; }), Answer::No);
    insert(v, grid(QStringLiteral("two.asc"), spec, [](int c, int) { return 10 * c; }), Answer::No);
    // Map 3: values 0 to 100, stretched, and a palette of its own.
    const QString three = grid(QStringLiteral("three.asc"), spec, [](int c, int r) { return (c - 1) * 20.0 + r - 1; });
    insert(v, three, Answer::Yes);
    // The factor 65536 puts the entry number into the blue byte, so entry 5 is 5 * 65536 and entry
    // 255 is pure blue.
    const QString blue = palette(QStringLiteral("blue.ptf"), [](int i) { return 65536 * i; });
    // The palette change applies to the selected map, so map 3 has to be pressed first.
    v.picMap_MouseDown(3, 1, 0, 0, 0);
    ui.expectOpenFile(QStringLiteral("Select Palette"), blue);
    v.mChngPal_Click();
    // Picture and palette are kept from before the close, so that slot 2 can be compared with what
    // slot 3 held.
    const QImage image3 = v.picR(3);
    const Palette palette3 = v.MapPalettes(3);
    // If the palette had not been taken over, the comparison after the close would prove nothing,
    // so the test ends here.
    ASSERT_EQ(palette3[5], 5u * 65536u);

    // Map 2 has its own zoom window, which stays with slot 2.
    v.picMap_MouseDown(2, 1, 0, 0, 0);
    v.mZoomIn_Click();
    const ZoomWindow zoom2{v.x1(2), v.y1(2), v.ZW(2), v.ZH(2)};
    const double widthBefore = v.Width();
    v.mCloseSelected_Click();

    EXPECT_EQ(v.NumPictures(), 2);
    // File name, cells, palette, range and picture move from slot 3 to slot 2 together. If one
    // were left behind, the map would be drawn with the data of the closed one.
    EXPECT_EQ(v.MapFiles(2), three);
    EXPECT_EQ(v.MapFiles(3), QString());
    EXPECT_EQ(v.CellValues().layers(), 2);
    EXPECT_EQ(v.CellValues().value(6, 3, 2), 102.0);
    EXPECT_EQ(v.CellValues().value(6, 3, 1), 6.0);
    EXPECT_EQ(v.MapPalettes(2), palette3);
    EXPECT_TRUE(v.MapRanges(2).stretched);
    EXPECT_EQ(v.MapRanges(2).Min, 0);
    EXPECT_EQ(v.MapRanges(2).Max, 102);
    EXPECT_EQ(v.picR(2), image3);
    EXPECT_EQ(v.picR(3), QImage());
    // The controls removed are those of the last slot, not those of the map that was closed: slot
    // 2 lives on with map 3 in it.
    EXPECT_EQ(v.picMap(3), nullptr);
    EXPECT_EQ(v.PSclP(3), nullptr);
    EXPECT_EQ((ZoomWindow{v.x1(2), v.y1(2), v.ZW(2), v.ZH(2)}), zoom2);
    // Map 1 is selected; the bar lost a value panel; the second row went.
    EXPECT_EQ(v.CurrentPicture, 1);
    EXPECT_EQ(v.sbView->count(), 6);
    EXPECT_EQ(v.sbView->bevel(3), StatusPanels::Bevel::Raised);
    EXPECT_EQ(v.sbView->bevel(4), StatusPanels::Bevel::Inset);
    EXPECT_EQ(v.sbView->text(5), QStringLiteral("one"));
    // Two maps still take two columns, so the width stays. The lost row brings the height back to
    // one box plus 1275.
    EXPECT_EQ(v.Width(), widthBefore);
    EXPECT_EQ(v.Height(), v.layoutTwips().box.height + 1275);
    EXPECT_TRUE(v.mInsert->isEnabled());
    // Slot 2 shows the moved map with its palette: the blue ramp at stretched entries.
    v.DrawZoomWindow(2, ZoomReset::Whole);
    // The value 102 is the maximum of the stretched range and so takes entry 255, which this
    // palette makes pure blue.
    EXPECT_EQ(screen(v, 2).pixelColor(cellCentre(v, 2, 6, 3)), QColor(0, 0, 255));

    // Closing one of two maps narrows the window back to one column.
    v.picMap_MouseDown(2, 1, 0, 0, 0);
    v.mCloseSelected_Click();
    EXPECT_EQ(v.NumPictures(), 1);
    EXPECT_EQ(v.Width(), v.layoutTwips().box.width + 570);
    // Close Selected stays visible with one map left after a close, unlike after opening a single
    // map, where it is hidden.
    EXPECT_TRUE(v.mCloseSelected->isVisible());
    // Closing the last map leaves the menus as Close does, but the window keeps its size.
    const double width = v.Width(), height = v.Height();
    v.mCloseSelected_Click();
    EXPECT_EQ(v.NumPictures(), 0);
    expectEmptyMenus(v);
    EXPECT_EQ(v.Width(), width);
    EXPECT_EQ(v.Height(), height);
    EXPECT_EQ(v.sbView->text(4), QString());
}

TEST_F(ViewerTest, ResizingBelowTheMinimumFitsTheWindowToTheMapAgain) {
    frmView v;
    open(v, grid(QStringLiteral("a.asc"), {100, 100}, [](int c, int) { return c; }), Answer::No);
    // The grid is square, and so is the box the window is fitted to: 1430 + 570 = 2000 across and
    // 1430 + 1275 = 2705 down.
    v.setWindowTwips(1500, 1500);
    EXPECT_EQ(v.Width(), 2000);
    EXPECT_EQ(v.Height(), 2705);
    EXPECT_EQ(v.layoutTwips().box, (TwipsSize{1430, 1430}));
    // 1430 / 15 is 95.33, so the control is 95 pixels wide and high.
    EXPECT_EQ(v.picMap(1)->size(), QSize(qRound(1430 / 15.0), qRound(1430 / 15.0)));
    // A bar of another height is drawn again, with the pen of its height.
    EXPECT_EQ(v.PSclP(1)->image().height(), v.PSclP(1)->height());
}

TEST_F(ViewerTest, ExitClosesTheWindow) {
    frmView v;
    // A window that was not shown is not visible either, so without this call the check below
    // would pass whatever the menu entry does.
    v.show();
    test::click(v, QStringLiteral("mExit"));
    EXPECT_FALSE(v.isVisible());
}

}  // namespace
}  // namespace vorda
