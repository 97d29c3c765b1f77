/*
 * Exercises the analysis window from loading a map and event files through the count to its
 * images, tables and buttons, with dialogs answered by a script. Each answer is queued before the
 * click that asks for it, and the results are read back from the window's accessors and image
 * pixels. The fixture sets up the shared module state first and builds the window later, through
 * open(), so a test can also start from the main window or own a window itself. Counting, map
 * loading and the collecting of values for a constraint process events while they run, and several
 * tests act on the window at that moment.
 */
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

#include "app/evaluation/frmAnalyze1.h"
#include "app/shell/DataConstraintRows.h"
#include "app/shell/PickOnlyCombo.h"
#include "app/shell/ColorWidgets.h"
#include "app/shell/Module1.h"
#include "app/shell/frmMain.h"
#include "core/viewer/MapImage.h"
#include "platform/Twips.h"
#include "support/HostileGrids.h"
#include "support/QtTestFiles.h"
#include "support/ScriptedPlatform.h"
#include "support/UserInput.h"
#include "support/WindowTest.h"

namespace vorda {
namespace {

using test::Cancelled;
using test::click;
using test::ScriptedPlatform;
using test::typeText;

const QString kMapTitle = QStringLiteral("Select Suitability Map");
const QString kAddTitle = QStringLiteral("Add Data File(s)");
const QString kPaletteTitle = QStringLiteral("Select Palette");
const QString kCapped =
    QStringLiteral("Some cells received more than 32767 events; each of them holds 32767 in the cell counts.");

// 3 x 2 cells of 10 with the lower-left corner at (0, 0).
const QByteArray kSmallMap = "ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\n"
                             " 1 2 3\r\n 4 5 6\r\n";

// The window is not built by the constructor: open() has to be called before loadMap(), addFiles()
// and chooseColumns(), which work on the fixture's window. A test that builds its own window
// leaves the member null and uses just the folder and the script.
class AnalyzeTest : public ::testing::Test {
protected:
    AnalyzeTest() {
        resetModule1();
        // Entry k of the default palette is the packed colour k, so a pixel tells its entry.
        QByteArray palette;
        // A packed colour has red in its lowest byte, so the colours 0 to 255 differ in red alone.
        // That is why entryAt() can read the palette entry from the red channel. The file needs
        // the full 256 lines, as a short one is refused as corrupt.
        for (int k = 0; k < 256; ++k) palette += QByteArray::number(k) + "\r\n";
        module1().Settings.DefaultPalettePath = file("index.ptf", palette).toStdString();
        module1().Settings.WorkingDirectory = dir.path().toStdString() + "/";
    }
    ~AnalyzeTest() override {
        // The window is destroyed before the reset because members outlive the destructor body,
        // and the window would otherwise be torn down against module state that is already
        // cleared.
        window.reset();
        resetModule1();
    }

    QString file(const QString& name, const QByteArray& content) {
        const QString p = dir.filePath(name);
        test::writeFileBytes(p, content);
        return p;
    }
    frmAnalyze1& open() {
        window = std::make_unique<frmAnalyze1>();
        return *window;
    }
    // Queues no message, so it suits maps that load without complaint; a test that expects a
    // refusal queues the dialog and its message itself.
    void loadMap(const QString& path) {
        ui.expectOpenFile(kMapTitle, path);
        click(*window, "cmdLoadMap");
    }
    void addFiles(const QStringList& paths) {
        ui.expectOpenFiles(kAddTitle, paths);
        click(*window, "cmdAdd");
    }
    void chooseColumns(const QString& x, const QString& y) {
        typeText(*window, "CList0", x);
        typeText(*window, "CList1", y);
    }
    bool resultButtons() const {
        return window->cmdPlotHistogram->isEnabled() && window->cmdROC->isEnabled() && window->cmdExport->isEnabled() &&
               window->cmdSeries->isEnabled();
    }
    static QStringList items(const QComboBox* box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
        return out;
    }
    // The palette entry a pixel of the map image shows (red holds it).
    static int entryAt(const QImage& image, int x, int y) { return qRed(image.pixel(x, y)); }

    QTemporaryDir dir;
    ScriptedPlatform ui;
    std::unique_ptr<frmAnalyze1> window;
};

// Uses the main window's own child instead of the fixture's window, to cover the way from the menu
// entry to a result. The second click on the menu must find the existing window and not add
// another.
TEST_F(AnalyzeTest, FromTheMainWindowThroughACountAndClear) {
    frmMain main;
    plugEvaluationInto(main);
    ASSERT_TRUE(main.mAnalyze->isEnabled());
    click(main, "mAnalyze");
    auto* w = main.findChild<frmAnalyze1*>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Analyze Suitability Map");
    EXPECT_FALSE(w->cmdPlotHistogram->isEnabled());
    click(main, "mAnalyze");  // one window only
    EXPECT_EQ(main.findChildren<frmAnalyze1*>().size(), 1);

    const QString map = file("map.asc", kSmallMap);
    ui.expectOpenFile(kMapTitle, map);
    click(*w, "cmdLoadMap");
    EXPECT_EQ(w->txtMap->text(), map);
    EXPECT_EQ(module1().AnalysisMapGeometry, (GridGeometry{3, 2, 0, 0, 10}));

    // The two files have X and Y in different positions and use different line ends, so columns
    // must be found by header in each file. The points (5,5), (15,15) and (25,5) fall on the
    // values 4, 2 and 6. The point (50,50) is outside the map, yet it is included in "4 of 4 data
    // points".
    const QString a = file("a.csv", "ID,X,Y\r\n1,5,5\r\n2,15,15\r\n3,50,50\r\n");
    const QString b = file("b.csv", "X,Y\n25,5\n");
    ui.expectOpenFiles(kAddTitle, QStringList{a, b});
    click(*w, "cmdAdd");
    EXPECT_EQ(items(w->CList[0]), (QStringList{"ID", "X", "Y"}));
    typeText(*w, "CList0", "X");
    typeText(*w, "CList1", "Y");
    click(*w, "cmdGenerate");
    EXPECT_EQ(w->lblDP->text(), "4 of 4 data points");
    EXPECT_TRUE(w->HasResults());
    EXPECT_TRUE(w->cmdPlotHistogram->isEnabled() && w->cmdROC->isEnabled() && w->cmdExport->isEnabled() &&
                w->cmdSeries->isEnabled());
    EXPECT_EQ(w->picPrev[1]->image(), w->picPoints());
    // Each counted point sits in its cell's pixel, in the point colour (black).
    EXPECT_EQ(w->picPoints().pixel(0, 1), qRgb(0, 0, 0));
    // Image rows run from the top while y runs from the bottom: (15,15) is in the upper row, hence
    // pixel (1, 0), and (5,5) in the lower one, pixel (0, 1).
    EXPECT_EQ(w->picPoints().pixel(1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(w->picPoints().pixel(2, 1), qRgb(0, 0, 0));
    EXPECT_NE(w->picPoints().pixel(0, 0), qRgb(0, 0, 0));
    // The cell table counts columns and rows from 1, the image from 0, so at(1, 2) is the cell of
    // pixel (0, 1).
    EXPECT_EQ(w->CellCounts().at(1, 2), 1);
    EXPECT_EQ(w->FrequencyTable()[4], 1);  // the cell of value 4 (column 1, row 2)
    EXPECT_EQ(w->FrequencyTable()[2], 1);
    EXPECT_EQ(w->FrequencyTable()[6], 1);

    click(*w, "cmdClear");
    EXPECT_FALSE(w->cmdPlotHistogram->isEnabled() || w->cmdROC->isEnabled() || w->cmdExport->isEnabled() ||
                 w->cmdSeries->isEnabled());
    EXPECT_FALSE(w->HasResults());
    EXPECT_TRUE(w->CellCounts().empty());
    EXPECT_EQ(w->lblDP->text(), "4 of 4 data points");  // Clear leaves the status text

    // Closing brings the main window forward; opening again starts afresh.
    main.hide();
    w->close();
    EXPECT_TRUE(main.isVisible());
}

TEST_F(AnalyzeTest, GenerateChecksItsInputsInOrder) {
    open();
    // A refused count must give its message and leave the four result buttons disabled.
    auto expectRefusal = [&](const QString& text) {
        ui.expectMessage(text);
        click(*window, "cmdGenerate");
        EXPECT_FALSE(resultButtons());
    };
    // The constraint is checked before the map: with neither chosen, the message is about the
    // constraint. Each later step supplies what the last message lacked, so the next check is
    // reached, and a single chosen column is still not enough.
    window->ckUseConstraint->setChecked(true);
    expectRefusal("You have chosen to use a constraint without specifying one!");
    window->ckUseConstraint->setChecked(false);
    expectRefusal("You Must First Select a Suitability Map!");
    loadMap(file("map.asc", kSmallMap));
    expectRefusal("No Data Files Specified!");
    addFiles({file("a.csv", "X,Y\n5,5\n")});
    expectRefusal("You must specify the column headers for the X and Y coordinates!");
    chooseColumns("X", "");
    expectRefusal("You must specify the column headers for the X and Y coordinates!");
}

TEST_F(AnalyzeTest, ConstraintRowsFilterTheCountAndIncompleteRowsRefuseIt) {
    open();
    loadMap(file("map.asc", kSmallMap));
    // The ages are 5, 20, 30 and 50. Between with the bounds 50 and 10 is turned round to 10 and
    // 50 and counts 20 and 30: 5 is too low, and 50 is left out because the upper bound itself
    // does not belong to the range.
    const QString a = file("a.csv", "X,Y,Age,Kind\n5,5,5,fox\n15,5,20,owl\n25,5,30,fox\n5,15,50,fox\n");
    addFiles({a});
    chooseColumns("X", "Y");
    DataConstraintRows& rows = *window->constraintRows;
    click(*window, "cmdAddC");
    // The new row offers the columns of the X field box.
    EXPECT_EQ(items(rows.row(1).FC), (QStringList{"X", "Y", "Age", "Kind"}));
    typeText(*window, "FC1", "Age");
    auto choose = [&](int i, const QString& test) {
        PickOnlyComboBox* box = rows.row(i).lstType;
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is sent by hand to let the row react to its new test.
        box->setCurrentIndex(box->findText(test));
        Q_EMIT box->activated(box->currentIndex());
    };
    choose(1, "Between");
    typeText(*window, "txtLBound1", "50");
    typeText(*window, "txtUBound1", "10");
    click(*window, "cmdGenerate");
    EXPECT_EQ(rows.row(1).txtLBound->text(), "10");  // the bounds show in order
    EXPECT_EQ(rows.row(1).txtUBound->text(), "50");
    EXPECT_EQ(window->lblDP->text(), "2 of 4 data points");
    EXPECT_EQ(window->CellCounts().at(2, 2), 1);
    EXPECT_EQ(window->CellCounts().at(3, 2), 1);

    // An incomplete row refuses the run: nothing is cleared, nothing counted.
    click(*window, "cmdAddC");
    // Row 1 stays complete, so the messages concern row 2, and they follow the order in which a
    // row is checked: column, test, values. The rows are checked before the old counts are
    // cleared, which is why the status text and the results of the last run survive the refusal.
    const struct {
        QString column;
        QString test;
        QString message;
    } cases[] = {
        {"", "At Most", "Data constraint 2 has no column header to filter!"},
        {"Kind", "", "Data constraint 2 (Kind) has no test chosen!"},
        {"Kind", "One of", "Data constraint 2 (Kind) has no values: choose them with Define and confirm with OK!"},
    };
    for (const auto& c : cases) {
        rows.row(2).FC->setEditText(c.column);
        rows.row(2).lstType->setText(c.test);
        ui.expectMessage(c.message);
        click(*window, "cmdGenerate");
        ui.verifyAllAnswered();
        EXPECT_EQ(window->lblDP->text(), "2 of 4 data points") << c.message.toStdString();
        EXPECT_TRUE(window->HasResults());
    }
    // A date row whose bound is no date stops the count once the file shows dates.
    const QString dated = file("dated.csv", "X,Y,Age,Kind\n5,5,20,1/5/2004\n");
    addFiles({dated});
    rows.row(2).lstType->setText("At Least");
    rows.row(2).txtMM->setText("soon");
    ui.expectMessage("Data constraint 2 (Kind): the bound \"soon\" is not a date, but the values in " + dated +
                     " are dates!");
    click(*window, "cmdGenerate");
    EXPECT_FALSE(window->HasResults());
    EXPECT_TRUE(window->CellCounts().empty());
}

// A file without the needed columns is skipped after a message that names just the headers it
// lacks: Y for the second file, both for the third. Its lines do not enter the total either, hence
// 2 of 2 and not 2 of 4.
TEST_F(AnalyzeTest, FilesLackingAColumnAreReportedAndTheOthersCounted) {
    open();
    loadMap(file("map.asc", kSmallMap));
    const QString good = file("good.csv", "X,Y\n5,5\n15,5\n");
    const QString noY = file("noY.csv", "X,North\n5,5\n");
    const QString none = file("none.csv", "A,B\n5,5\n");
    addFiles({good, noY, none});
    chooseColumns("X", "Y");
    ui.expectMessage("The column header(s) Y was not found in " + noY);
    ui.expectMessage("The column header(s) X and Y was not found in " + none);
    click(*window, "cmdGenerate");
    EXPECT_EQ(window->lblDP->text(), "2 of 2 data points");
    EXPECT_TRUE(resultButtons());
}

TEST_F(AnalyzeTest, ACellKeeps32767EventsAndTheCountSaysSo) {
    open();
    loadMap(file("map.asc", kSmallMap));
    QByteArray content = "X,Y\n";
    // 32768 events in one cell are one more than a signed 16-bit count can hold. The cell stays at
    // 32767 instead of wrapping to a negative number, and the frequency table adds up that capped
    // count, while the status text still gives the true number of points.
    for (int i = 0; i < 32768; ++i) content += "5,5\n";
    addFiles({file("many.csv", content)});
    chooseColumns("X", "Y");
    ui.expectMessage(kCapped);
    click(*window, "cmdGenerate");
    EXPECT_EQ(window->CellCounts().at(1, 2), 32767);
    EXPECT_EQ(window->lblDP->text(), "32768 of 32768 data points");
    EXPECT_EQ(window->FrequencyTable()[4], 32767);
}

TEST_F(AnalyzeTest, WhileACountYieldsItsInputsAndResultsCannotChange) {
    open();
    // The window must be shown here, because the test later tells a postponed close from a
    // completed one by its visibility.
    window->show();
    loadMap(file("map.asc", kSmallMap));
    QByteArray content = "X,Y\n";
    for (int i = 0; i < 90; ++i) content += "5,5\n";
    addFiles({file("a.csv", content)});
    chooseColumns("X", "Y");
    int yields = 0;
    ui.onProcessEvents([&] {
        if (++yields != 2) return;
        // No control takes the user's click: a second count, a clear, another map or file list.
        for (const char* name : {"cmdGenerate", "cmdClear", "cmdLoadMap", "cmdAdd", "cmdRemove", "CList0", "cmdChngPal",
                                 "picPC", "optDrawGen0"}) {
            auto* control = window->findChild<QWidget*>(QString::fromLatin1(name));
            ASSERT_NE(control, nullptr) << name;
            test::userClick(*control);
        }
        // Closing the window now would take the count's state with it: the close waits for the count.
        EXPECT_FALSE(window->close());
        EXPECT_TRUE(window->isVisible());
    });
    click(*window, "cmdGenerate");
    ui.onProcessEvents({});
    EXPECT_EQ(yields, 3);  // every 30 data lines
    // A second count let in by the clicks would change the 90 or the number of yields, cmdRemove
    // would empty the file list, and cmdClear would drop the results.
    EXPECT_EQ(window->CellCounts().at(1, 2), 90);
    EXPECT_EQ(window->lstFiles->count(), 1);
    EXPECT_TRUE(resultButtons());
    // The close refused during the count was put off as a posted event; delivering the posted
    // events carries it out once the count has returned.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(window->isVisible());

    // So does a map while it loads.
    window->show();
    int mapYields = 0;
    // Loading this map yields once. As with the count, the close is refused at that moment and
    // done afterwards, so the window is still visible until the posted events are delivered.
    ui.onProcessEvents([&] {
        ++mapYields;
        EXPECT_FALSE(window->close());
    });
    loadMap(file("again.asc", kSmallMap));
    ui.onProcessEvents({});
    EXPECT_EQ(mapYields, 1);
    EXPECT_TRUE(window->isVisible());
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(AnalyzeTest, ClosingTheWindowWhileDefineCollectsValuesEndsTheCollection) {
    QByteArray content = "X,Y,Kind\n";
    for (int i = 0; i < 300; ++i) content += "5,5,k" + QByteArray::number(i % 7) + "\n";
    // The window deletes itself on closing, so it is created with new and watched by a QPointer
    // instead of being held by the fixture, whose unique_ptr would delete it a second time. The
    // reference rows below is reached through this window and must not be used once Define has
    // been clicked.
    QPointer<frmAnalyze1> w = new frmAnalyze1();
    w->setAttribute(Qt::WA_DeleteOnClose);
    ui.expectOpenFiles(kAddTitle, QStringList{file("a.csv", content)});
    click(*w, "cmdAdd");
    click(*w, "cmdAddC");
    DataConstraintRows& rows = *w->constraintRows;
    rows.row(1).FC->setEditText("Kind");
    rows.row(1).lstType->setText("One of");
    rows.lstType_Click(1);
    int yields = 0;
    ui.onProcessEvents([&] {
        if (++yields != 2 || !w) return;
        // The event loop deletes a closed window as soon as the handler that closed it has returned.
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    w->findChild<QPushButton*>("cmdDefine1")->click();
    ui.onProcessEvents({});
    EXPECT_TRUE(w.isNull());
    // The handler was called again after the yield that closed the window, so the collecting code
    // came back from that yield and had to cope with the window being closed under it.
    EXPECT_GT(yields, 2);
}

TEST_F(AnalyzeTest, MapValuesAreKeptAsReadAndPaintedWithinTheirRange) {
    open();
    loadMap(file("map.asc", "ncols 4\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1\n254.5 255.5 -0.2 7\n"));
    // The values are stored unrounded, and the limits apply to painting alone: 254.5 shows entry
    // 254, while 255.5 and -0.2 are outside the palette's range and take the no-data colour.
    EXPECT_EQ(window->map().values.cells(), (std::vector<float>{254.5f, 255.5f, -0.2f, 7}));
    const QImage& image = window->picMap();
    ASSERT_EQ(image.size(), QSize(4, 1));
    EXPECT_EQ(entryAt(image, 0, 0), 254);
    EXPECT_EQ(image.pixel(1, 0), qRgb(255, 255, 255));  // the no-data colour, white
    EXPECT_EQ(image.pixel(2, 0), qRgb(255, 255, 255));
    EXPECT_EQ(entryAt(image, 3, 0), 7);
    EXPECT_EQ(window->picPrev[0]->image(), image);
}

TEST_F(AnalyzeTest, PreviewsKeepTheMapsProportionsAndTheWindowItsSize) {
    open();
    EXPECT_EQ(window->picPrev[0]->width(), window->picPrev[0]->height());  // square before a map
    QByteArray cells;
    for (int i = 0; i < 200 * 100; ++i) cells += " 1";
    loadMap(file("wide.asc", "ncols 200\nnrows 100\nxllcorner 0\nyllcorner 0\ncellsize 1\n" + cells + "\n"));
    const QSize p0 = window->picPrev[0]->size();
    // 200 x 100 cells ask for a preview twice as wide as high. The tolerance of 1 allows for
    // rounding to whole pixels.
    EXPECT_NEAR(p0.width(), 2 * p0.height(), 1);
    EXPECT_EQ(window->picPrev[1]->size(), p0);
    EXPECT_EQ(window->PSclP->height(), p0.height());

    // The crosshair follows the pointer onto the other preview, and leaves with it.
    window->picPrev_MouseMove(0, 300, 150);
    EXPECT_EQ(window->picPrev[1]->crossHair(), QPointF(300, 150));
    EXPECT_FALSE(window->picPrev[0]->crossHair());
    window->picPrev_MouseMove(1, 600, 450);
    EXPECT_EQ(window->picPrev[0]->crossHair(), QPointF(600, 450));
    EXPECT_FALSE(window->picPrev[1]->crossHair());
    window->Form_MouseMove();
    EXPECT_FALSE(window->picPrev[0]->crossHair() || window->picPrev[1]->crossHair());

    // The height is fixed and the width has a lower limit, so a request for 100 x 100 ends at the
    // minimum width and the usual height.
    window->resize(100, 100);
    EXPECT_EQ(window->width(), twipsToPixels(frmAnalyze1::kMinWidthTwips));
    EXPECT_EQ(window->height(), twipsToPixels(frmAnalyze1::kHeightTwips));
    // Maximised, it returns to normal at the left edge, as wide as the screen, its height unchanged.
    window->show();
    window->showMaximized();
    EXPECT_FALSE(window->isMaximized());
    const int screenWidth = window->screen()->availableGeometry().width();
    EXPECT_EQ(window->width(), std::max(screenWidth, twipsToPixels(frmAnalyze1::kMinWidthTwips)));
    EXPECT_EQ(window->height(), twipsToPixels(frmAnalyze1::kHeightTwips));
    window->hide();

    // A tall map keeps its previews above the draw options.
    QByteArray tallCells;
    for (int i = 0; i < 10 * 100; ++i) tallCells += " 1";
    loadMap(file("tall.asc", "ncols 10\nnrows 100\nxllcorner 0\nyllcorner 0\ncellsize 1\n" + tallCells + "\n"));
    EXPECT_LE(window->picPrev[0]->geometry().bottom(), window->Frame4->geometry().top());
    // 10 x 100 cells make the preview ten times as high as wide. One pixel of rounding in the
    // width is worth ten in the height, hence the wider tolerance.
    EXPECT_NEAR(window->picPrev[0]->height(), 10 * window->picPrev[0]->width(), 10);
}

// A map is taken over only after it has been read as a whole. For each refused grid the path, the
// header, the six cells and the enabled state of the window must be those of the map loaded first;
// the trace names the grid when a check fails.
TEST_F(AnalyzeTest, AMapThatCannotBeReadLeavesThePreviousOneInEffect) {
    open();
    const QString good = file("good.asc", kSmallMap);
    loadMap(good);
    // Each named with its file, before anything is read: the window and its map stay as they were.
    for (const auto& grid : testing_support::makeHostileGrids(dir.path().toStdString())) {
        SCOPED_TRACE(grid.name);
        ui.expectOpenFile(kMapTitle, QString::fromStdString(grid.path));
        ui.expectMessage(QString::fromStdString(testing_support::hostileGridMessage(grid)));
        click(*window, "cmdLoadMap");
        EXPECT_EQ(window->txtMap->text(), good);
        EXPECT_EQ(window->map().header.ncols, 3);
        EXPECT_EQ(window->map().values.cells().size(), 6u);
        EXPECT_TRUE(window->isEnabled());
    }
    std::filesystem::remove(dir.path().toStdString() + "/sparse.asc");

    // A cancelled dialog changes nothing.
    ui.expectOpenFile(kMapTitle, Cancelled);
    click(*window, "cmdLoadMap");
    EXPECT_EQ(window->txtMap->text(), good);
}

// The path alone cannot tell whether the map has changed. The file is rewritten from 3 x 2 to 4 x
// 2 cells under the same name, and counts kept from the first load would no longer match the new
// map's shape.
TEST_F(AnalyzeTest, LoadingTheSameFileAgainDropsTheResultsOfTheMapItHeld) {
    open();
    const QString map = file("map.asc", kSmallMap);
    loadMap(map);
    addFiles({file("a.csv", "X,Y\n5,5\n")});
    chooseColumns("X", "Y");
    click(*window, "cmdGenerate");
    ASSERT_TRUE(window->HasResults());
    // The file now holds a map of another shape; the counts of the old one must not outlive it.
    file("map.asc", "ncols 4\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\n1 2 3 4\r\n5 6 7 8\r\n");
    loadMap(map);
    EXPECT_FALSE(window->HasResults());
    EXPECT_TRUE(window->CellCounts().empty());
    EXPECT_FALSE(resultButtons());
    // These options redraw the frequency image. With the counts gone they must cope with an empty
    // cell table and raise no dialog.
    click(*window, "ckZFC");
    click(*window, "optDrawGen0");
    ui.verifyAllAnswered();
}

TEST_F(AnalyzeTest, TheFileListFillsTheColumnBoxesAndItsChangesDropTheResults) {
    open();
    loadMap(file("map.asc", kSmallMap));
    // The third header is empty and still gets its own entry in the column boxes, so an entry's
    // position equals the column's position in the file.
    const QString a = file("a.csv", "X,Y,,Date\n5,5,,1/1/2000\n");
    addFiles({a});
    EXPECT_EQ(items(window->CList[0]), (QStringList{"X", "Y", "", "Date"}));
    EXPECT_EQ(items(window->CList[1]), items(window->CList[0]));
    chooseColumns("X", "Y");
    addFiles({a, file("b.csv", "X,Y\n15,5\n")});
    EXPECT_EQ(window->eventFiles().size(), 2);  // the listed file is skipped
    EXPECT_EQ(window->CList[0]->currentText(), "X");

    click(*window, "cmdGenerate");
    EXPECT_TRUE(window->HasResults());
    // The counts were made with another Y column, so they stop being valid as soon as the choice
    // changes, without waiting for a new count.
    typeText(*window, "CList1", "Date");
    EXPECT_FALSE(window->HasResults());
    EXPECT_EQ(window->picPrev[1]->image(), window->picPoints());  // what is drawn stays

    ui.expectMessage("No Files Selected. Remove all files?", Answer::Yes);
    click(*window, "cmdRemove");
    EXPECT_EQ(window->lstFiles->count(), 0);
    EXPECT_EQ(window->CList[0]->count(), 0);
    EXPECT_EQ(window->CList[1]->currentText(), "");
    click(*window, "cmdRemove");  // an empty list asks nothing
}

TEST_F(AnalyzeTest, PaletteChangesAskAgainUntilAValidFileAndRepaint) {
    open();
    loadMap(file("map.asc", kSmallMap));
    // The point (15,15) is listed twice, so the highest cell count is 2. The frequency image
    // spreads 0 to 2 over the palette, and count 1 lands in the middle: 255 / 2 = 127.5, entry
    // 128.
    addFiles({file("a.csv", "X,Y\n5,5\n15,15\n15,15\n")});
    chooseColumns("X", "Y");
    click(*window, "cmdGenerate");

    QByteArray reversed;
    for (int k = 0; k < 256; ++k) reversed += QByteArray::number(255 - k) + "\r\n";
    const QString good = file("reversed.ptf", reversed);
    const QString corrupt = file("short.ptf", "1\r\n2\r\n");
    // The answers are used up in this order by a single click: a missing file and one with too few
    // lines each lead to a message and a new file dialog, until a valid file or a cancel ends the
    // loop. The text box then shows the file name without its folder.
    ui.expectOpenFile(kPaletteTitle, dir.filePath("missing.ptf"))
        .expectMessage("The palette file you specified does not exist! Please choose another.")
        .expectOpenFile(kPaletteTitle, corrupt)
        .expectMessage("The specified palette file is corrupt! Please choose another.")
        .expectOpenFile(kPaletteTitle, good);
    click(*window, "cmdChngPal");
    EXPECT_EQ(window->txtPal->text(), "reversed.ptf");
    EXPECT_EQ(window->drawingPalette()[0], 255u);
    EXPECT_EQ(entryAt(window->picMap(), 0, 0), 254);  // value 1 in the reversed palette
    // The cell-frequency image follows: counts 0..2 over entries 0, 128, 255 of the new palette.
    EXPECT_EQ(entryAt(window->picFreq(), 1, 0), 0);    // count 2 -> entry 255 -> colour 0
    EXPECT_EQ(entryAt(window->picFreq(), 0, 1), 127);  // count 1 -> entry 128 -> colour 127
    EXPECT_EQ(entryAt(window->picFreq(), 2, 1), 255);  // count 0 -> entry 0 -> colour 255

    // A cancel keeps the palette.
    ui.expectOpenFile(kPaletteTitle, Cancelled);
    click(*window, "cmdChngPal");
    EXPECT_EQ(window->txtPal->text(), "reversed.ptf");
}

// With no map there is nothing to repaint, so the choice has to be remembered and applied by the
// next load: value 1 gets entry 1 of the reversed palette, 255 - 1 = 254.
TEST_F(AnalyzeTest, APaletteChosenBeforeAnyMapPaintsTheMapLoadedLater) {
    open();
    QByteArray reversed;
    for (int k = 0; k < 256; ++k) reversed += QByteArray::number(255 - k) + "\r\n";
    ui.expectOpenFile(kPaletteTitle, file("reversed.ptf", reversed));
    click(*window, "cmdChngPal");
    EXPECT_EQ(window->txtPal->text(), "reversed.ptf");
    EXPECT_TRUE(window->picMap().isNull());
    loadMap(file("map.asc", kSmallMap));
    EXPECT_EQ(entryAt(window->picMap(), 0, 0), 254);  // value 1
}

TEST_F(AnalyzeTest, DrawOptionsRecolourAndANewPointColourRecounts) {
    open();
    loadMap(file("map.asc", kSmallMap));
    addFiles({file("a.csv", "X,Y\n5,5\n")});
    chooseColumns("X", "Y");
    click(*window, "cmdGenerate");

    // Packed colours have red in the lowest byte, so 0x0000FF is red and matches qRgb(255, 0, 0).
    // A new point colour runs the count again, so the results must still be there afterwards.
    ui.expectColor("New Color", 0x0000FF);
    window->picPC_DblClick();
    EXPECT_EQ(window->picPC->color(), 0x0000FF);
    EXPECT_TRUE(window->HasResults());
    EXPECT_EQ(window->picPoints().pixel(0, 1), qRgb(255, 0, 0));  // recounted in the new colour

    // The cell-frequency view; zero-count cells in the zero-frequency colour once it is checked.
    click(*window, "optDrawGen0");
    EXPECT_EQ(window->picPrev[1]->image(), window->picFreq());
    ui.expectColor("New Color", 0x00FF00);
    // The colour is chosen before the option is checked, so the checkbox has to pick up a swatch
    // set earlier. Pixel (0, 0) is the cell of value 1, where no event fell.
    window->picZFC_DblClick();
    click(*window, "ckZFC");
    EXPECT_EQ(window->picFreq().pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(window->picPrev[1]->image(), window->picFreq());

    // A cancelled colour keeps the swatch; the no-data colour only changes the swatch.
    ui.expectColor("New Color", Cancelled);
    window->picND_DblClick();
    EXPECT_EQ(window->picND->color(), 0xFFFFFF);
}

}  // namespace
}  // namespace vorda

namespace vorda {
namespace {

// Unnamed namespaces in one source file are the same namespace, so the fixture and the constants
// defined above can be used here as well.
const QString kConstraintTitle = QStringLiteral("Select Constraint");

TEST_F(AnalyzeTest, TheConstraintGridIsCheckedReadIntoTheWindowsMaskAndPainted) {
    open();
    ui.expectMessage("You must first specify a suitability map!");
    // The handler is called directly because the button is still disabled: it becomes available
    // only when ckUseConstraint is checked. Without a map the request is refused before a file
    // dialog appears.
    window->cmdAddConstraint_Click();
    loadMap(file("map.asc", kSmallMap));
    EXPECT_FALSE(window->cmdAddConstraint->isEnabled());
    click(*window, "ckUseConstraint");
    EXPECT_TRUE(window->cmdAddConstraint->isEnabled());

    const QByteArray header = "ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\nNODATA_value -9999\r\n";
    // Three kinds of input: a valid grid whose no-data cell becomes 0 in the mask, a grid with a 2
    // where only 0, 1 and no-data are accepted, and one whose cell size differs from the map's by
    // 0.000000000001. Even so small a difference counts as another specification.
    const QString good = file("c.asc", header + "0 1 -9999\r\n1 1 0\r\n");
    const QString notOne = file("n.asc", header + "0 2 1\r\n1 1 1\r\n");
    const QString other = file("o.asc", "ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10.000000000001\r\n0 1 1\r\n1 1 1\r\n");
    // OK after the message leads back to the file dialog, Cancel ends the choice. Both ways are
    // covered, OK here and Cancel further down.
    ui.expectOpenFile(kConstraintTitle, notOne)
        .expectMessage("Invalid Constraint!", Answer::OK, QStringLiteral("Error Loading Constraint"), MessageButtons::OKCancel)
        .expectOpenFile(kConstraintTitle, good);
    click(*window, "cmdAddConstraint");
    EXPECT_EQ(window->txtConstraint->text(), good);
    ASSERT_NE(window->analysisMask(), nullptr);
    // The reference is kept so that the later checks see whether a refused file has altered the
    // accepted mask. It must not be used after the last map load below, when the window has no
    // mask left.
    const auto& mask = *window->analysisMask();
    EXPECT_EQ(std::vector<int>(mask.cells().begin(), mask.cells().end()), (std::vector<int>{0, 1, 0, 1, 1, 0}));
    // Painted cells are those with 0 in the grid file: (0, 0) and (2, 1). The no-data cell (2, 0)
    // is also 0 in the mask but keeps the map's look, so the painting cannot go by the mask alone.
    const QRgb painted = window->picMap().pixel(0, 0);
    EXPECT_EQ(window->picMap().pixel(2, 1), painted);
    EXPECT_NE(window->picMap().pixel(2, 0), painted);  // no-data: excluded, not painted
    EXPECT_NE(window->picMap().pixel(1, 0), painted);

    // Refusals leave the accepted grid as it was.
    ui.expectOpenFile(kConstraintTitle, other).expectMessage("Constraint and Map have Different Specifications!");
    click(*window, "cmdAddConstraint");
    ui.expectOpenFile(kConstraintTitle, notOne).expectMessage("Invalid Constraint!", Answer::Cancel);
    click(*window, "cmdAddConstraint");
    EXPECT_EQ(window->txtConstraint->text(), good);
    // A file the grid rule refuses is named (it ended the choice without a word, and a four-line header
    // was taken as a constraint whose last cell of a row was its cell size).
    for (const auto& grid : testing_support::makeHostileGrids(dir.path().toStdString())) {
        SCOPED_TRACE(grid.name);
        ui.expectOpenFile(kConstraintTitle, QString::fromStdString(grid.path))
            .expectMessage(QString::fromStdString(testing_support::hostileGridMessage(grid)));
        click(*window, "cmdAddConstraint");
        EXPECT_EQ(window->txtConstraint->text(), good);
        EXPECT_EQ(std::vector<int>(mask.cells().begin(), mask.cells().end()), (std::vector<int>{0, 1, 0, 1, 1, 0}));
        EXPECT_TRUE(window->isEnabled());
    }
    std::filesystem::remove(dir.path().toStdString() + "/sparse.asc");

    // A map generated elsewhere leaves the evaluation's mask alone.
    module1().ConstraintMask.assign(1, 1, 1);
    EXPECT_EQ(window->analysisMask()->ncols(), 3);

    // Unchecking repaints the map without the cells; the grid stays chosen.
    click(*window, "ckUseConstraint");
    EXPECT_NE(window->picMap().pixel(0, 0), painted);
    EXPECT_EQ(window->txtConstraint->text(), good);

    // A map of another shape drops the constraint.
    ui.expectOpenFile(kMapTitle, file("wide.asc", "ncols 4\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\n1 2 3 4\r\n5 6 7 8\r\n"))
        .expectMessage("Constraint and Map have Different Specifications!");
    click(*window, "cmdLoadMap");
    EXPECT_TRUE(window->txtConstraint->text().isEmpty());
    EXPECT_EQ(window->analysisMask(), nullptr);
}

TEST_F(AnalyzeTest, ARandomSubsetAsksForANumberAndWritesThatManyRecords) {
    open();
    ui.expectMessage("No Data Files Specified!");
    click(*window, "cmdExtractRandom");
    const QString a = file("a.csv", "X,Y\r\n5,5\r\n15,5\r\n");
    const QString b = file("b.csv", "X,Y\r\n5,5\r\n25,15\r\n");
    addFiles({a, b});
    const QString out = dir.filePath("random.csv");
    // One click runs through the loop: text that is no number and a number above the total of 4
    // are each followed by a new question, and 2.5 is accepted and gives 2 records.
    ui.expectInput("Number of Points:", QStringLiteral("abc"))
        .expectMessage("Not a valid number of points!", Answer::OK)
        .expectInput("Number of Points:", QStringLiteral("5"))
        .expectMessage("You must enter a number of points between 1 and your total (4)", Answer::OK)
        .expectInput("Number of Points:", QStringLiteral("2.5"))
        .expectSaveFile("Output File", out);
    click(*window, "cmdExtractRandom");
    const QByteArray two = test::fileBytes(out);
    EXPECT_EQ(two.count("\r\n"), 2);
    // Records are copied without the header line, so the line ends counted above equal the number
    // of records.
    EXPECT_FALSE(two.contains("X,Y"));

    ui.expectInput("Number of Points:", QStringLiteral("4")).expectSaveFile("Output File", out);
    click(*window, "cmdExtractRandom");
    // The order of the records is random, so they are sorted before comparing. Splitting at the
    // final line feed leaves an empty last piece, which is removed, and each record keeps its
    // carriage return. Asking for the full total must give each of the 4 records once, with 5,5
    // twice because both files hold it.
    QList<QByteArray> lines = test::fileBytes(out).split('\n');
    lines.removeLast();
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (QList<QByteArray>{"15,5\r", "25,15\r", "5,5\r", "5,5\r"}));

    ui.expectInput("Number of Points:", QStringLiteral("0")).expectMessage("Not a valid number of points!", Answer::Cancel);
    click(*window, "cmdExtractRandom");

    // With the constraint only points in cells of mask 1 are candidates.
    loadMap(file("map.asc", kSmallMap));
    chooseColumns("X", "Y");
    click(*window, "ckUseConstraint");
    ui.expectMessage("You have chosen to use a constraint without specifying one!");
    click(*window, "cmdExtractRandom");
    ui.expectOpenFile(kConstraintTitle,
                      file("c.asc", "ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\n0 0 1\r\n1 0 0\r\n"));
    click(*window, "cmdAddConstraint");
    ui.expectInput("Number of Points:", QStringLiteral("4"))
        .expectMessage("You must enter a number of points between 1 and your total (3)", Answer::OK)
        .expectInput("Number of Points:", QStringLiteral("3"))
        .expectSaveFile("Output File", out);
    click(*window, "cmdExtractRandom");
    lines = test::fileBytes(out).split('\n');
    lines.removeLast();
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (QList<QByteArray>{"25,15\r", "5,5\r", "5,5\r"}));
}

}  // namespace
}  // namespace vorda
