// The map statistics window as the user drives it from the main window: adding maps, showing one, the
// constraint, the three exports, and maps that cannot be read.
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

#include "app/rastertools/frmMapStats.h"
#include "app/shell/frmMain.h"
#include "RasterToolTest.h"
#include "support/HostileGrids.h"
#include "support/QtTestFiles.h"
#include "support/WindowTest.h"

namespace vorda::test {
namespace {

// Opens the map statistics window from a real main window and checks its labels, its histogram
// picture and its exported files against small grids worked out by hand. Maps are listed first and
// read when they are shown or exported, so a listed file may be missing, short or refused by then.
// A loaded constraint limits the counted cells and applies to later displays and exports. The
// failure tests share one pattern: take the labels, provoke the error, then check that the labels
// are unchanged or that no file was written.
const QByteArray kHeader5 = "ncols 5\r\nnrows 4\r\nxllcorner 10\r\nyllcorner 20\r\ncellsize 30\r\n";
// The sixth line decides whether -9999 is no data or an ordinary value; the two headers exist to
// test both cases.
const QByteArray kHeader6 = kHeader5 + "NODATA_value -9999\r\n";
// 18 counted cells: 1 to 16, 0.5 and -2; the constraint keeps 14 of them.
const QByteArray kMap = kHeader6 + "1 2 3 4 5\r\n6 7 8 9 10\r\n-9999 0.5 -2 11 12\r\n13 14 15 16 -9999\r\n";
// The zeros fall on 3, 6 and 11, and the no-data cell on 10. Dropping these takes 30 from the sum,
// 134.5 to 104.5, and 4 from the count, 18 to 14.
const QByteArray kConstraint = kHeader6 + "1 1 0 1 1\r\n0 1 1 1 -9999\r\n1 1 1 0 1\r\n1 1 1 1 1\r\n";

const QString kAddTitle = QStringLiteral("Add Maps");
const QString kCumulativeTitle = QStringLiteral("Export Statistics of All Listed Maps");
const QString kHistogramTitle = QStringLiteral("Export Frequency Histogram");

QStringList texts(const std::array<QLabel*, 6>& labels) {
    QStringList out;
    for (QLabel* l : labels) out << l->text();
    return out;
}

// The tool window belongs to the main window, so it is held by a QPointer that turns null once it
// is deleted.
class MapStatsTest : public RasterToolTest {
protected:
    void SetUp() override {
        RasterToolTest::SetUp();
        main = std::make_unique<frmMain>();
        // The main window's start-up has read the settings: the scratch folder is the working folder again.
        module1().Settings.WorkingDirectory = (folder + u'/').toStdString();
        main->setOpener(MainWindowTool::MapStatistics, singleToolWindow<frmMapStats>(*main));
        main->show();
        ASSERT_TRUE(main->mMapStats->isEnabled());
        click(*main, QStringLiteral("mMapStats"));
        window = main->findChild<frmMapStats*>();
        ASSERT_NE(window, nullptr);
    }
    // Destroying the main window takes the tool window with it; the deferred deletions are then
    // delivered while the base fixture is still in place.
    void TearDown() override {
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RasterToolTest::TearDown();
    }
    void add(const QStringList& files) {
        ui.expectOpenFiles(kAddTitle, files);
        click(*window, QStringLiteral("cmdAdd"));
    }
    // Changes the selection without showing anything, for tests that need a map selected but not
    // yet read.
    void select(std::initializer_list<int> rows) {
        window->lstFiles->clearSelection();
        for (int r : rows) window->lstFiles->item(r)->setSelected(true);
    }
    // Selecting an item from code does not count as a mouse click in Qt, so the click handler is
    // called directly.
    void show(std::initializer_list<int> rows) {
        select(rows);
        window->lstFiles_Click();
    }
    // Removes the file of an earlier call first, so the bytes returned can only come from this
    // export. The dialog title must carry the path of the map that is current.
    QByteArray exportCurrent(const QString& map) {
        const QString out = path(QStringLiteral("current.txt"));
        QFile::remove(out);
        ui.expectSaveFile(QStringLiteral("Export Statistics of ") + map, out);
        click(*window, QStringLiteral("cmdExportCurrentStats"));
        return fileBytes(out);
    }

    std::unique_ptr<frmMain> main;
    QPointer<frmMapStats> window;
};

// The expected mean is 134.5 / 18. The deviation divides by the number of cells and not by one
// less: the squares sum to 1500.25, and 1500.25 / 18 less the squared mean gives 27.51, whose root
// is 5.245.
TEST_F(MapStatsTest, ShowsTheFirstSelectedMapAndExportsItsStatistics) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Map Statistics"));
    EXPECT_EQ(texts(window->lblMapParams), (QStringList{"Columns:", "Rows:", "X Lower-Left:", "Y Lower-Left:",
                                                          "Cell Size:", "NODATA Value:"}));
    const QString a = write(QStringLiteral("a map.asc"), kMap);
    const QString b = write(QStringLiteral("b.asc"), kHeader5 + "-9999 3\r\n");
    add({a, b, a});  // a repeat is dropped
    ASSERT_EQ(window->lstFiles->count(), 2);
    EXPECT_EQ(ui.lastShown(DialogKind::OpenFiles)->file.filter, QStringLiteral("ASCII Raster Files (.asc)|*.asc"));

    // Both rows are selected, and the one nearer the top of the list is shown, not the one
    // selected first.
    show({1, 0});
    EXPECT_EQ(texts(window->lblMapParams), (QStringList{"Columns: 5", "Rows: 4", "X Lower-Left: 10", "Y Lower-Left: 20",
                                                          "Cell Size: 30", "NODATA Value: -9999"}));
    EXPECT_EQ(texts(window->lblStats), (QStringList{"Minimum: -2", "Maximum: 16", "Mean: 7.47222",
                                                      "Standard Deviation: 5.24529", "Cell Count: 18",
                                                      "Cell Sum: 134.5"}));
    EXPECT_EQ(window->lblXMin->text(), QStringLiteral("-2"));
    EXPECT_EQ(window->lblXMax->text(), QStringLiteral("16"));
    // The closest values in the map are 0.5 apart and a bin is about 0.07 wide, so the tallest bar
    // counts one cell.
    EXPECT_EQ(window->lblYMax->text(), QStringLiteral("1"));  // a bin is 18 / 255 wide: no two cells share one
    EXPECT_EQ(window->lblYMin->text(), QStringLiteral("0"));
    EXPECT_EQ(exportCurrent(a), "Filename: " + a.toUtf8() +
                                    "\r\nMinimum: -2\r\nMaximum: 16\r\nMean: 7.47222\r\nStandard Deviation: 5.24529\r\n"
                                    "Cell Count: 18\r\nCell Sum: 134.5\r\n");
    EXPECT_EQ(ui.lastShown(DialogKind::SaveFile)->file.defaultExtension, QStringLiteral("txt"));

    // The constraint shows the map again; the export names it. The next dialog starts from the last name.
    const QString c = write(QStringLiteral("c.asc"), kConstraint);
    ui.expectOpenFile(QStringLiteral("Load Constraint"), c);
    // Row 0 is still the shown map; loading the constraint recalculates it without another click
    // on the list.
    click(*window, QStringLiteral("cmdLoadConstraint"));
    EXPECT_EQ(ui.lastShown(DialogKind::OpenFile)->file.fileName, folder + QStringLiteral("/*.asc"));
    EXPECT_EQ(window->txtConstraint->text(), c);
    EXPECT_EQ(window->lblStats[4]->text(), QStringLiteral("Cell Count: 14"));
    EXPECT_EQ(exportCurrent(a), "Filename: " + a.toUtf8() + "\r\nConstraint: " + c.toUtf8() +
                                    "\r\nMinimum: -2\r\nMaximum: 16\r\nMean: 7.46429\r\nStandard Deviation: 5.69606\r\n"
                                    "Cell Count: 14\r\nCell Sum: 104.5\r\n");
    // The save dialog offers the name of the constraint just opened, without its extension.
    EXPECT_EQ(ui.lastShown(DialogKind::SaveFile)->file.fileName, folder + QStringLiteral("/c"));
}

// The header speaks of 5 x 4 cells but the map holds four, and the statistics count the cells that
// are there.
TEST_F(MapStatsTest, FiveHeaderLinesCountMinus9999AndLeaveTheNoDataLabelBare) {
    const QString map = write(QStringLiteral("m.asc"), kHeader5 + "-9999 1 1 1\r\n");
    add({map});
    show({0});
    EXPECT_EQ(window->lblMapParams[5]->text(), QStringLiteral("NODATA Value: "));
    EXPECT_EQ(window->lblStats[0]->text(), QStringLiteral("Minimum: -9999"));
    EXPECT_EQ(window->lblStats[4]->text(), QStringLiteral("Cell Count: 4"));
    // The lowest value, -9999, fills bin 0 with one cell, and the three ones share bin 255, which
    // sets the top of the axis.
    EXPECT_EQ(window->lblYMax->text(), QStringLiteral("3"));

    // The tallest bar, bin 255, reaches nine tenths of the picture; bin 0's bar a third of that.
    const QImage& picture = window->histogramPicture();
    // This point lies high above the short bar of bin 0, so it gives the background colour without
    // naming it.
    const QRgb background = picture.pixel(1, 1);
    const int h = picture.height();
    // The picture keeps one pixel free at either side: bin 0 is drawn at x = 1 and bin 255 at
    // width - 2.
    const int x255 = picture.width() - 2;
    EXPECT_EQ(picture.pixel(x255, h - 2), qRgb(0, 128, 0));
    // The top of a bar is probed two pixels below and three above its computed height, which
    // leaves room for rounding.
    EXPECT_EQ(picture.pixel(x255, h - static_cast<int>(0.9 * h) + 2), qRgb(0, 128, 0));
    EXPECT_EQ(picture.pixel(x255, h - static_cast<int>(0.9 * h) - 3), background);
    EXPECT_EQ(picture.pixel(1, h - static_cast<int>(0.3 * h) - 3), background);
    EXPECT_EQ(picture.pixel(1, h - static_cast<int>(0.3 * h) + 2), qRgb(0, 128, 0));
    // The bins between the two values are empty, so no bar stands in the middle.
    EXPECT_EQ(picture.pixel(picture.width() / 2, h / 2), background);
}

TEST_F(MapStatsTest, CumulativeAndHistogramExports) {
    // Before any map is shown the histogram holds 256 empty ranges.
    const QString fh = path(QStringLiteral("fh.csv"));
    ui.expectSaveFile(kHistogramTitle, fh);
    click(*window, QStringLiteral("cmdExportFH"));
    QByteArray empty = "Category Number, Category Value Range, Cell Count\r\n";
    // The count is left blank here; once a map has been shown, an empty bin reads 0 instead, as in
    // the last export of this test.
    for (int i = 0; i < 256; ++i) empty += QByteArray::number(i) + ",0-0,\r\n";
    EXPECT_EQ(fileBytes(fh), empty);

    const QString a = write(QStringLiteral("a.asc"), kMap);
    const QString one = write(QStringLiteral("one.asc"), kHeader6 + "4 4 -9999\r\n");
    // A map with nothing but no data has no minimum or mean to report; its line in the table is
    // all zeros and the export goes on.
    const QString none = write(QStringLiteral("none.asc"), kHeader6 + "-9999\r\n");
    add({a, none, one});
    const QString csv = path(QStringLiteral("all.csv"));
    ui.expectSaveFile(kCumulativeTitle, csv);
    click(*window, QStringLiteral("cmdExportCumulativeStats"));
    EXPECT_EQ(ui.lastShown(DialogKind::SaveFile)->file.filter, QStringLiteral("Comma Separated Values File (.csv)|*.csv"));
    // Lines follow the order of the list, and numbers have up to six significant digits, as on the
    // labels.
    EXPECT_EQ(fileBytes(csv), "Filename, Minimum, Maximum, Mean, Standard Deviation, Cell Count, Cell Sum\r\n" +
                                  a.toUtf8() + ",-2,16,7.47222,5.24529,18,134.5\r\n" + none.toUtf8() +
                                  ",0,0,0,0,0,0\r\n" + one.toUtf8() + ",4,4,4,0,2,8\r\n");
    EXPECT_EQ(window->prog->value(), 100);
    // Events are processed at least once per map, which keeps the window responsive and lets the
    // bar be drawn.
    EXPECT_GE(ui.processEventsCount(), 3);

    // The histogram of a one-value map: every range reads "4-4", both cells in bin 0; it stays the
    // map last shown after the map leaves the list.
    show({2});
    EXPECT_EQ(window->lblStats[3]->text(), QStringLiteral("Standard Deviation: 0"));
    window->lstFiles->clearSelection();
    window->lstFiles->item(2)->setSelected(true);
    click(*window, QStringLiteral("cmdRemove"));
    ASSERT_EQ(window->lstFiles->count(), 2);
    ui.expectSaveFile(kHistogramTitle, fh);
    click(*window, QStringLiteral("cmdExportFH"));
    QByteArray single = "Category Number, Category Value Range, Cell Count\r\n";
    // Lowest and highest value are both 4, so the bin width is zero and all 256 ranges collapse to
    // the same text.
    for (int i = 0; i < 256; ++i) single += QByteArray::number(i) + ",4-4," + (i == 0 ? "2" : "0") + "\r\n";
    EXPECT_EQ(fileBytes(fh), single);
}

// Goes through the refusals in one window, so the state is carried along: which row is selected
// and which constraint is loaded matters to the later steps.
TEST_F(MapStatsTest, RefusalsAndUnreadableFilesAreNamedAndChangeNothing) {
    // Enter presses Add; Cancel adds nothing.
    ui.expectOpenFiles(kAddTitle, Cancelled);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::NoModifier);
    QCoreApplication::sendEvent(window.data(), &enter);
    EXPECT_EQ(window->lstFiles->count(), 0);
    // With an empty list the message comes instead of the save dialog, for which no answer is
    // queued here.
    ui.expectMessage(QStringLiteral("No Maps Loaded!"), Answer::OK, QStringLiteral("VORDA"), MessageButtons::OK);
    click(*window, QStringLiteral("cmdExportCumulativeStats"));

    const QString a = write(QStringLiteral("a.asc"), kMap);
    const QString gone = write(QStringLiteral("gone.asc"), kMap);
    add({a, gone});
    ui.expectMessage(QStringLiteral("No Map Selected!"));
    click(*window, QStringLiteral("cmdExportCurrentStats"));

    // A constraint holding a 2 is refused; one that cannot be read is named.
    const QString bad = write(QStringLiteral("bad.asc"), kHeader6 + "1 2\r\n");
    ui.expectOpenFile(QStringLiteral("Load Constraint"), bad).expectMessage(QStringLiteral("Bad Constraint!"));
    click(*window, QStringLiteral("cmdLoadConstraint"));
    // The refused file does not become the constraint, so the path box stays empty.
    EXPECT_TRUE(window->txtConstraint->text().isEmpty());
    ui.expectOpenFile(QStringLiteral("Load Constraint"), Cancelled);
    click(*window, QStringLiteral("cmdLoadConstraint"));

    show({0});
    const QStringList shown = texts(window->lblStats);
    // The file disappears after it was listed, which is how a map can fail at the moment it is
    // shown.
    QFile::remove(gone);
    const QString missing = QStringLiteral("Cannot open \"%1\": No such file or directory").arg(gone);
    ui.expectMessage(missing);
    show({1});
    // The labels still describe the previous map, although the selection has moved on to the
    // missing one.
    EXPECT_EQ(texts(window->lblStats), shown);

    // An export of a map that cannot be read writes nothing.
    const QString out = path(QStringLiteral("out.txt"));
    // The save dialog comes before the map is read, so a target has been chosen by the time the
    // error appears; it still must not be created.
    ui.expectSaveFile(QStringLiteral("Export Statistics of ") + gone, out).expectMessage(missing);
    click(*window, QStringLiteral("cmdExportCurrentStats"));
    EXPECT_FALSE(QFile::exists(out));
    const QString csv = path(QStringLiteral("all.csv"));
    ui.expectSaveFile(kCumulativeTitle, csv).expectMessage(missing);
    click(*window, QStringLiteral("cmdExportCumulativeStats"));
    // The first map of the list could be read, and even so no partial table is left.
    EXPECT_FALSE(QFile::exists(csv));

    // A constraint shorter than the map: named with the map, nothing shown or written.
    const QString shortOne = write(QStringLiteral("short.asc"), kHeader6 + "1 1 1\r\n");
    const QString tooShort = QStringLiteral("The constraint \"%1\" holds fewer cells than the map \"%2\".").arg(shortOne, a);
    select({0});
    // Loading shows the selected map again, and there the constraint runs out after 3 cells while
    // the map has 20.
    ui.expectOpenFile(QStringLiteral("Load Constraint"), shortOne).expectMessage(tooShort);
    click(*window, QStringLiteral("cmdLoadConstraint"));
    EXPECT_EQ(texts(window->lblStats), shown);
    // The constraint stays loaded after the message, so the export meets the same error.
    ui.expectSaveFile(QStringLiteral("Export Statistics of ") + a, out).expectMessage(tooShort);
    click(*window, QStringLiteral("cmdExportCurrentStats"));
    EXPECT_FALSE(QFile::exists(out));

    // Cancel writes nothing.
    ui.expectSaveFile(kHistogramTitle, Cancelled);
    click(*window, QStringLiteral("cmdExportFH"));
}

// The good map stands first and is shown, which gives the labels something to lose when a refused
// grid is selected after it.
TEST_F(MapStatsTest, GridsTheGridRuleRefusesAreNamedAndNothingIsShownOrWritten) {
    const QString a = write(QStringLiteral("a.asc"), kMap);
    const auto table = testing_support::makeHostileGrids(folder.toStdString());
    QStringList files{a};
    for (const auto& g : table) files << QString::fromStdString(g.path);
    add(files);
    show({0});
    const QStringList shown = texts(window->lblStats);
    for (std::size_t k = 0; k < table.size(); ++k) {
        SCOPED_TRACE(table[k].name);
        // A header-only grid showed "Cell Count: 6", its header lines counted as cells of 0.
        ui.expectMessage(QString::fromStdString(testing_support::hostileGridMessage(table[k])));
        // Row 0 is the good map, so entry k of the table sits in row k + 1.
        show({static_cast<int>(k) + 1});
        EXPECT_EQ(texts(window->lblStats), shown);
    }
    const QString csv = path(QStringLiteral("all.csv"));
    // The export works down the list and stops at the first refused grid, so one message is
    // expected and not one per grid.
    ui.expectSaveFile(kCumulativeTitle, csv).expectMessage(QString::fromStdString(testing_support::hostileGridMessage(table[0])));
    click(*window, QStringLiteral("cmdExportCumulativeStats"));
    EXPECT_FALSE(QFile::exists(csv));
    EXPECT_TRUE(window->isEnabled());
    QFile::remove(path(QStringLiteral("sparse.asc")));
}

// The export hands control to the event loop between maps, and a close may arrive there while the
// window's own code is still running.
TEST_F(MapStatsTest, ClosingDuringTheCumulativeExportWaitsForIt) {
    const QString a = write(QStringLiteral("a.asc"), kMap);
    add({a, a + QStringLiteral("x")});
    // The second map is created after it was listed; adding a map does not need the file to exist.
    write(QStringLiteral("a.ascx"), kMap);
    int closes = 0;
    // Runs inside the export whenever it processes events. The close must be turned down, and
    // delivering deferred deletions at once would destroy the window here if the close had
    // scheduled one.
    ui.onProcessEvents([&] {
        ++closes;
        EXPECT_FALSE(window->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    const QString csv = path(QStringLiteral("all.csv"));
    ui.expectSaveFile(kCumulativeTitle, csv);
    click(*window, QStringLiteral("cmdExportCumulativeStats"));
    // The callback refers to the local counter and must not outlive this test; it would also turn
    // the later close into another attempt.
    ui.onProcessEvents({});
    // Without at least one attempt the rest of the test would prove nothing.
    EXPECT_GT(closes, 0);
    ASSERT_TRUE(window);
    EXPECT_TRUE(QFile::exists(csv));
    // The close is carried out once the export has ended.
    QCoreApplication::sendPostedEvents();
    // The postponed close schedules the deletion when it is delivered, so the deferred deletions
    // are sent in a second pass.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
}

}  // namespace
}  // namespace vorda::test
