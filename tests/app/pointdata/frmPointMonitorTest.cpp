// The point monitor as the user drives it: the map folder and preview, the pick, the two dialogs and
// the three kinds of run with their checks.
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QDir>
#include <gtest/gtest.h>
#include <memory>

#include "app/pointdata/PointMonitorDialogs.h"
#include "app/pointdata/frmPointMonitor.h"
#include "app/shell/DrivePickers.h"
#include "app/shell/FileListBox.h"
#include "app/shell/Module1.h"
#include "app/shell/PickOnlyCombo.h"
#include "app/shell/frmMain.h"
#include "app/timestep/DateRangePanel.h"
#include "platform/AvailableMemory.h"
#include "app/rastertools/RasterToolTest.h"
#include "support/HostileGrids.h"
#include "support/QtTestFiles.h"
#include "support/ScriptedPlatform.h"
#include "support/UserInput.h"
#include "support/WindowTest.h"

namespace vorda::test {
namespace {

// 10 x 10 cells at (1000, 2000), cellsize 30.
QByteArray grid10(int base) {
    // The upper edge is at 2000 + 10 * 30 = 2300, the northing the tests expect for the first row.
    QByteArray g = "ncols 10\r\nnrows 10\r\nxllcorner 1000\r\nyllcorner 2000\r\ncellsize 30\r\n";
    for (int r = 0; r < 10; ++r) {
        // The value tells which map and cell it came from: with base 100, row index 1 and column
        // index 2 give 112.
        for (int c = 0; c < 10; ++c) g += QByteArray::number(base + r * 10 + c) + (c == 9 ? "\r\n" : " ");
    }
    return g;
}

// The raster tools' fixture: a scratch folder that is the working directory, and the dialog script.
class PointMonitorTest : public RasterToolTest {
protected:
    // The maps go into their own subfolder so that CSV files and outputs written to the scratch
    // folder stay apart from them.
    void SetUp() override {
        RasterToolTest::SetUp();
        maps = folder + QStringLiteral("/maps");
        QDir().mkpath(maps);
        window = std::make_unique<frmPointMonitor>();
        window->Dir->setPath(maps);
    }
    void TearDown() override {
        window.reset();
        // Deletions still pending are delivered now, while the fixture's folder and dialog script
        // exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RasterToolTest::TearDown();
    }
    QString map(const QString& name, const QByteArray& bytes) {
        writeFileBytes(maps + u'/' + name, bytes);
        // The file was written behind the list's back; without the refresh select() would not find
        // it.
        window->lstFiles->refresh();
        return maps + u'/' + name;
    }
    // Selects the map of that name as the user does, which draws the preview.
    void select(const QString& name) {
        const auto found = window->lstFiles->findItems(name, Qt::MatchExactly);
        // A failed assertion returns from this helper only; the calling test goes on.
        ASSERT_EQ(found.size(), 1);
        window->lstFiles->setCurrentItem(found.front());
        // Setting the current item only moves the selection, so the click handler is called
        // directly.
        window->lstFiles_Click();
    }
    void go() { click(*window, QStringLiteral("cmdGo")); }

    QString maps;
    std::unique_ptr<frmPointMonitor> window;
};

TEST_F(PointMonitorTest, PreviewIsGreyOnePixelPerCellAndKeepsTheMapsShape) {
    map(QStringLiteral("a.asc"),
        "ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9999\n255 256 -1\n-9999 127.5 0\n");
    map(QStringLiteral("wide.grd"), "ncols 100\nnrows 50\nxllcorner 0\nyllcorner 0\ncellsize 1\n" +
                                        QByteArray("0 ").repeated(5000));
    map(QStringLiteral("notes.txt"), "not listed");
    // The .asc and .grd files are listed and the .txt is not.
    EXPECT_EQ(window->lstFiles->count(), 2);
    select(QStringLiteral("a.asc"));
    const QImage& p = window->picTemp();
    ASSERT_EQ(p.size(), QSize(3, 2));
    // 255 is white. 256, -1, the no-data cell and 0 are all black in the loop below, so values
    // outside 0 to 255 are not clamped or wrapped.
    EXPECT_EQ(p.pixel(0, 0), qRgb(255, 255, 255));
    for (const QPoint black : {QPoint(1, 0), QPoint(2, 0), QPoint(0, 1), QPoint(2, 1)})
        EXPECT_EQ(p.pixel(black), qRgb(0, 0, 0)) << black.x() << " " << black.y();
    // 127.5 is rounded up to 128.
    EXPECT_EQ(p.pixel(1, 1), qRgb(128, 128, 128));
    // The longer side gets 6015 twips and the other follows the map's shape: 6015 * 2 / 3 = 4010.
    // For the 100 x 50 map it is 6015 / 2 = 3007.5.
    EXPECT_EQ(window->previewTwips(), QSizeF(6015, 4010));
    EXPECT_EQ(window->prog->value(), 100);

    select(QStringLiteral("wide.grd"));
    EXPECT_EQ(window->previewTwips(), QSizeF(6015, 3007.5));
    EXPECT_EQ(*window->cols, 100);

    // A map too large for the memory left: header values only; a file that is no grid is named. The
    // preview stays as it was.
    map(QStringLiteral("big.asc"), "ncols 30000\nnrows 30000\nxllcorner 5\nyllcorner 6\ncellsize 7\n1 2 3\n");
    {
        // The header promises 30000 x 30000 = 900 million cells, far beyond the limit set here,
        // although the file itself holds three values.
        ScopedAvailableMemory little(1 << 20);
        select(QStringLiteral("big.asc"));
    }
    // The header values are taken over even though no picture can be drawn, and no message is
    // scripted for that.
    EXPECT_EQ(*window->cols, 30000);
    EXPECT_EQ(*window->Xll, 5);
    // The picture is still that of wide.grd, so header and preview describe different maps at this
    // point.
    EXPECT_EQ(window->picTemp().size(), QSize(100, 50));
    const QString text = map(QStringLiteral("text.asc"), "just words\n");
    ui.expectMessage(QStringLiteral("The grid \"%1\" holds no cell values.").arg(text));
    select(QStringLiteral("text.asc"));
    // Unlike the large map, a file that is no grid leaves zero columns and not those of the map
    // before.
    EXPECT_EQ(*window->cols, 0);
    EXPECT_EQ(window->previewTwips(), QSizeF(6015, 3007.5));
}

TEST_F(PointMonitorTest, GridsTheGridRuleRefusesAreNamedAndLeaveNoGeometry) {
    // A good map comes first, so there is a picture that a refused grid could wrongly replace.
    map(QStringLiteral("a.asc"), "ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 2 3\n4 5 6\n");
    select(QStringLiteral("a.asc"));
    const QImage before = window->picTemp();
    const auto table = testing_support::makeHostileGrids(maps.toStdString());
    // The grids were written straight into the map folder and not through map(), so the list has
    // to be refreshed here.
    window->lstFiles->refresh();
    window->txtPrefix->setText(QStringLiteral("P"));
    // With the prefix, the file and both columns filled in, the only thing left to refuse in a
    // time-dependent run is the grid itself.
    window->lstCSV->addItem(write(QStringLiteral("walk.csv"), "X,Y\n0.5,0.5\n"));
    window->CList[0]->setText(QStringLiteral("X"));
    window->CList[1]->setText(QStringLiteral("Y"));
    int named = 0;
    for (const auto& g : table) {
        const QString name = QString::fromStdString(g.path).section(u'/', -1);
        if (window->lstFiles->findItems(name, Qt::MatchExactly).isEmpty()) continue;  // not listed as a file
        SCOPED_TRACE(g.name);
        // Selecting the map raises the message once; the two runs below raise it again, once each.
        ui.expectMessage(QString::fromStdString(testing_support::hostileGridMessage(g)));
        select(name);
        ++named;
        // Zero columns mark that no usable map is described, while the picture stays that of
        // a.asc.
        EXPECT_EQ(*window->cols, 0);
        EXPECT_EQ(window->picTemp(), before);
        EXPECT_TRUE(window->isEnabled());
        // A run with it as the reference map is refused the same way, and writes nothing.
        window->txtOF->setText(path(QStringLiteral("out.csv")));
        // Mode 1 is the entire map and mode 2 the time-dependent run. Neither needs a picked cell,
        // so both get as far as reading the grid.
        for (const int mode : {1, 2}) {
            window->optOutput[static_cast<std::size_t>(mode)]->setChecked(true);
            ui.expectMessage(QString::fromStdString(testing_support::hostileGridMessage(g)));
            go();
        }
        // Goes back to the single-point mode so the next grid starts from the same state.
        window->optOutput[0]->setChecked(true);
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("out.csv"))));
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("P_walk.csv"))));
        EXPECT_TRUE(window->isEnabled());
    }
    // Since unlisted names are skipped, an empty list would otherwise let the loop pass without
    // testing anything.
    EXPECT_GE(named, 5);  // the four short or broken headers and the sparse file at least
    QFile::remove(maps + QStringLiteral("/sparse.asc"));
}

TEST_F(PointMonitorTest, KeysWhileAPreviewIsDrawnLeaveTheMapDescribedSelected) {
    map(QStringLiteral("m1.asc"), grid10(0));
    map(QStringLiteral("far.asc"),
        "ncols 2\r\nnrows 1\r\nxllcorner 5000\r\nyllcorner 6000\r\ncellsize 10\r\n 7 8\r\n");
    bool pressed = false;
    // The hook runs when the window lets events through during its work, which is when a real key
    // press could come in.
    ui.onProcessEvents([&] {
        // The flag is set before the keys are sent, so a further call of the hook, even one nested
        // in the key handling, returns at once.
        if (pressed) return;
        pressed = true;  // the user steps to another map while the first one is drawn
        window->lstFiles->setFocus();
        userKey(*window->lstFiles, Qt::Key_Up);
        userKey(*window->lstFiles, Qt::Key_Home);
    });
    select(QStringLiteral("m1.asc"));
    // The hook refers to a local of this test, and the next selection is to be drawn without it.
    ui.onProcessEvents({});
    // Without this the test would pass even if the hook had not run and no key had been sent.
    ASSERT_TRUE(pressed);
    // The list, the header values and the picture must agree on one map; a key that got through
    // would leave the list on another.
    EXPECT_EQ(window->lstFiles->currentItem()->text(), QStringLiteral("m1.asc"));
    EXPECT_EQ(*window->cols, 10);
    EXPECT_EQ(window->picTemp().size(), QSize(10, 10));

    select(QStringLiteral("far.asc"));
    EXPECT_EQ(*window->cols, 2);
    EXPECT_EQ(*window->Xll, 5000);
    EXPECT_EQ(window->picTemp().size(), QSize(2, 1));

    // The reference map's own cells place the records.
    const QString csv = write(QStringLiteral("walk.csv"), "X,Y\n5015,6005\n");
    window->optOutput[2]->setChecked(true);
    window->txtPrefix->setText(QStringLiteral("A_"));
    window->lstCSV->addItem(csv);
    window->CList[0]->setText(QStringLiteral("X"));
    window->CList[1]->setText(QStringLiteral("Y"));
    // No restricts the run to the reference map, so one value column is added.
    ui.expectMessage(QString::fromLatin1(kMonitorAllMapsQuestion), Answer::No).expectMessage(QStringLiteral("Finished!"));
    go();
    // (5015 - 5000) / 10 = 1.5 puts the record in the second column, which holds 8. The geometry
    // of m1.asc would place it outside the map. No value heading was typed, so the header ends
    // with an empty name.
    EXPECT_EQ(fileBytes(path(QStringLiteral("A_walk.csv"))), "X,Y,\r\n5015,6005,8\r\n");
}

TEST_F(PointMonitorTest, ThePickTakesTheNearestCornerWithinTheMap) {
    // A pick before any map is selected names no cell.
    window->picPrev_MouseUp(10, 10);
    EXPECT_EQ(window->lblCol->text(), QString());
    EXPECT_EQ(window->lblEast->text(), QStringLiteral("0"));
    // The pick is an optional, so "nothing picked" differs from any column number.
    EXPECT_FALSE(window->PickColumn.has_value());

    map(QStringLiteral("m.asc"), grid10(0));
    select(QStringLiteral("m.asc"));
    // The pick is given in the picture's own units, so the cases are stated as shares of its size
    // and do not depend on how large it is drawn.
    const double w = window->picPrev->width(), h = window->picPrev->height();
    struct Case {
        double x, y;
        // Columns and rows are counted from 1, with row 1 at the top of the map.
        int column, row;
        const char *east, *north;
    } cases[] = {
        {0, 0, 1, 1, "1000", "2300"},
        {w, h, 10, 10, "1270", "2030"},        // the far edges pick the last cell, not one beyond
        {-20, -20, 1, 1, "1000", "2300"},      // beside the picture: the edge cell
        {w * 0.26, w * 0.04, 4, 1, "1090", "2300"},  // 2.6 columns rounds to 3: column 4
    };
    // East and north are the cell's upper left corner. Column 10 is at 1000 + 9 * 30 = 1270, row
    // 10 at 2300 - 9 * 30 = 2030, and column 4 at 1000 + 3 * 30 = 1090.
    for (const Case& c : cases) {
        window->picPrev_MouseUp(c.x, c.y);
        EXPECT_EQ(*window->PickColumn, c.column) << c.x;
        EXPECT_EQ(*window->PickRow, c.row) << c.y;
        EXPECT_EQ(window->lblCol->text(), QString::number(c.column));
        EXPECT_EQ(window->lblEast->text(), QLatin1String(c.east));
        EXPECT_EQ(window->lblNorth->text(), QLatin1String(c.north));
    }
    // Another folder: nothing selected, the pick and the header stay.
    window->Dir->setPath(folder);
    EXPECT_EQ(window->lstFiles->currentRow(), -1);
    // This is the pick of the last case above; changing the folder clears only the selection.
    EXPECT_EQ(*window->PickColumn, 4);
    EXPECT_EQ(*window->rows, 10);
}

TEST_F(PointMonitorTest, SinglePointAndEntireMapRuns) {
    map(QStringLiteral("a.asc"), grid10(0));
    map(QStringLiteral("b.asc"), grid10(100));
    // The cell size of 31 differs from the reference map's 30, so this map gets a column in the
    // output but no values.
    map(QStringLiteral("c.asc"), "ncols 10\nnrows 10\nxllcorner 1000\nyllcorner 2000\ncellsize 31\n1\n");
    const QString out = path(QStringLiteral("out.csv"));

    // The checks, in order.
    ui.expectMessage(QString::fromLatin1(kMonitorNoReferenceMessage));
    // Each refusal is followed by the one step that cures it, so the messages also prove the
    // order: reference map, output, then pick.
    go();
    select(QStringLiteral("a.asc"));
    ui.expectMessage(QString::fromLatin1(kMonitorNoOutputMessage));
    go();
    ui.expectSaveFile(QStringLiteral("Output File"), out);
    click(*window, QStringLiteral("cmdOut"));
    EXPECT_EQ(window->txtOF->text(), out);
    // Cancelling must leave the path chosen before, not empty the box.
    ui.expectSaveFile(QStringLiteral("Output File"), Cancelled);
    click(*window, QStringLiteral("cmdOut"));
    EXPECT_EQ(window->txtOF->text(), out);
    ui.expectMessage(QString::fromLatin1(kMonitorNoPickMessage));
    go();
    EXPECT_FALSE(QFile::exists(out));

    // 0.2 of ten columns is 2, so column 3; 0.1 of ten rows is 1, so row 2.
    window->picPrev_MouseUp(window->picPrev->width() * 0.2, window->picPrev->height() * 0.1);  // column 3, row 2
    ui.expectMessage(QStringLiteral("Finished!"));
    go();
    // The corner is 1000 + 2 * 30 = 1060 and 2300 - 30 = 2270. The cell holds 10 + 2 = 12 in a.asc
    // and 112 in b.asc, and the field for c.asc is empty.
    EXPECT_EQ(fileBytes(out), "Easting,Northing,a,b,c\r\n1060,2270,12,112,\r\n");
    EXPECT_TRUE(window->isEnabled());

    window->optOutput[1]->setChecked(true);
    ui.expectMessage(QStringLiteral("Finished!"));
    go();
    const QByteArray all = fileBytes(out);
    // One header line and 10 x 10 cells. The cells go along each row from the left, starting with
    // the top row.
    EXPECT_EQ(all.count('\n'), 101);
    EXPECT_TRUE(all.startsWith("Easting,Northing,a,b,c\r\n1000,2300,0,100,\r\n1030,2300,1,101,\r\n"));
    EXPECT_TRUE(all.endsWith("1270,2030,99,199,\r\n"));

    // A pick made on a larger map lies outside a smaller reference map.
    map(QStringLiteral("small.asc"), "ncols 2\nnrows 2\nxllcorner 1000\nyllcorner 2000\ncellsize 30\n1 2 3 4\n");
    window->optOutput[0]->setChecked(true);
    // Only the current item is changed, with no click handler, so the earlier pick at column 3
    // stays and lies outside the two columns of this map.
    window->lstFiles->setCurrentItem(window->lstFiles->findItems(QStringLiteral("small.asc"), Qt::MatchExactly).front());
    ui.expectMessage(QString::fromLatin1(kMonitorNoPickMessage));
    go();

    // An output that would replace one of the maps is refused; the map stays as it was.
    select(QStringLiteral("a.asc"));
    // The output is b.asc, which is not the reference map: any map in the folder is protected,
    // since the run reads them all.
    window->txtOF->setText(path(QStringLiteral("maps/b.asc")));
    for (const int mode : {0, 1}) {
        window->optOutput[static_cast<std::size_t>(mode)]->setChecked(true);
        ui.expectMessage(QString::fromLatin1(kMonitorOutputIsAMapMessage));
        go();
    }
    EXPECT_EQ(fileBytes(path(QStringLiteral("maps/b.asc"))), grid10(100));
}

TEST_F(PointMonitorTest, AnOutputThatCannotBeWrittenIsReportedInsteadOfFinished) {
    map(QStringLiteral("a.asc"), grid10(0));
    select(QStringLiteral("a.asc"));
    // The entire-map mode needs no pick, so the run gets as far as writing.
    window->optOutput[1]->setChecked(true);
    const QString out = path(QStringLiteral("no/such/folder/out.csv"));
    window->txtOF->setText(out);
    // The error is the only message scripted, so "Finished!" must not follow it.
    ui.expectMessage(QStringLiteral("Cannot write \"%1\": No such file or directory").arg(out));
    go();
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(PointMonitorTest, TimeDependentRunsAppendToPrefixedCopies) {
    // The bases 0, 100 and 200 make the hundreds of a value tell which map it was read from.
    map(QStringLiteral("m1.asc"), grid10(0));
    map(QStringLiteral("m2.asc"), grid10(100));
    map(QStringLiteral("m3.asc"), grid10(200));
    // The first record lies in the top left cell, value 0. The second has (1295 - 1000) / 30 = 9.8
    // and lies in the bottom right cell, value 99.
    const QByteArray walk = "Id,X,Y,D,T\n1,1005,2295,1/1/2004,0:00:00\n2,1295,2005,1/3/2004,0:00:00\n";
    const QString csv = write(QStringLiteral("walk.csv"), walk);
    // This mode has its own checks, in the order prefix, CSV files, reference map, coordinate
    // columns; no output path is asked for.
    window->optOutput[2]->setChecked(true);

    // The checks of this mode, in order.
    ui.expectMessage(QString::fromLatin1(kMonitorNoPrefixMessage));
    go();
    window->txtPrefix->setText(QStringLiteral("A/"));
    ui.expectMessage(QString::fromLatin1(kMonitorNoCsvsMessage));
    go();
    window->lstCSV->addItem(csv);
    ui.expectMessage(QString::fromLatin1(kMonitorNoReferenceMessage));
    go();
    select(QStringLiteral("m1.asc"));
    ui.expectMessage(QString::fromLatin1(kMonitorNoXYMessage));
    go();
    window->CList[0]->setText(QStringLiteral("X"));
    window->CList[1]->setText(QStringLiteral("Y"));

    // Cancel on the question writes nothing; No takes the reference map.
    ui.expectMessage(QString::fromLatin1(kMonitorAllMapsQuestion), Answer::Cancel,
                     QString::fromLatin1(kMonitorAllMapsTitle), MessageButtons::YesNoCancel);
    go();
    const QString copy = path(QStringLiteral("A_walk.csv"));  // "/" in the prefix became "_"
    EXPECT_FALSE(QFile::exists(copy));
    // This text becomes the heading when a run adds a single value column.
    window->txtVFH->setText(QStringLiteral("V"));
    ui.expectMessage(QString::fromLatin1(kMonitorAllMapsQuestion), Answer::No).expectMessage(QStringLiteral("Finished!"));
    go();
    EXPECT_EQ(fileBytes(copy), "Id,X,Y,D,T,V\r\n1,1005,2295,1/1/2004,0:00:00,0\r\n2,1295,2005,1/3/2004,0:00:00,99\r\n");

    ui.expectMessage(QString::fromLatin1(kMonitorAllMapsQuestion), Answer::Yes).expectMessage(QStringLiteral("Finished!"));
    go();
    // With all maps each column is headed by its map's name. The V column of the run before is
    // gone, because the copy is made afresh from walk.csv.
    EXPECT_EQ(fileBytes(copy), "Id,X,Y,D,T,m1,m2,m3\r\n1,1005,2295,1/1/2004,0:00:00,0,100,200\r\n"
                               "2,1295,2005,1/3/2004,0:00:00,99,199,299\r\n");
    // The source file is only read: its bare LF ends are still there, while the copy has CRLF.
    EXPECT_EQ(fileBytes(csv), walk);

    // Nearest time: the date and time columns are needed, and the map times must be readable.
    window->ckUseMultMaps->click();
    EXPECT_TRUE(window->cmdMapTimes->isEnabled());
    ui.expectMessage(QString::fromLatin1(kMonitorNoDateTimeMessage));
    go();
    window->CList[2]->setText(QStringLiteral("D"));
    window->CList[3]->setText(QStringLiteral("T"));
    // The increment is read when the run starts, so text that is no number is refused there.
    window->txtIntNum->setText(QStringLiteral("many"));
    ui.expectMessage(QStringLiteral("The map time increment must be a number!"));
    go();
    window->txtIntNum->setText(QStringLiteral("1"));
    ui.expectMessage(QStringLiteral("Finished!"));
    go();
    // The maps are one day apart from 1/1/2004. The first record takes m1 with 0 and the second,
    // dated 1/3/2004, takes m3 with 299, both under the one heading V.
    EXPECT_EQ(fileBytes(copy), "Id,X,Y,D,T,V\r\n1,1005,2295,1/1/2004,0:00:00,0\r\n2,1295,2005,1/3/2004,0:00:00,299\r\n");
    EXPECT_EQ(window->lstDates->count(), 3);
    EXPECT_EQ(window->lstDates->item(2)->text(), QStringLiteral("1/3/2004"));
    // Noon on 1/2 is exactly midway between two maps, so this pins down how a tie is settled.
    EXPECT_EQ(window->GetCurMap(QStringLiteral("1/2/2004 12:00:00")), 2);
    // A time that cannot be read gives no map at all, which differs from any position.
    EXPECT_EQ(window->GetCurMap(QStringLiteral("someday")), std::nullopt);
}

TEST_F(PointMonitorTest, TheCsvDialogHandsOverFilesAndColumns) {
    const QString walk = write(QStringLiteral("walk.csv"), "Id,East,North,Day,Hour\n1,2,3,4,5\n");
    const QString run = write(QStringLiteral("run.csv"), "East,North\n");
    ui.expectModal(QStringLiteral("frmLoadCSVs"), [&](QWidget& dialog) {
        auto& d = static_cast<frmLoadCSVs&>(dialog);
        // walk.csv is picked twice but listed once: this dialog drops duplicates, unlike the file
        // lists of the filter and interpolation windows.
        ui.expectOpenFiles(QStringLiteral("Add Data File(s)"), QStringList{walk, run, walk});
        click(d, QStringLiteral("cmdAdd"));
        EXPECT_EQ(d.lstCSV->count(), 2);
        // The five headings are those of walk.csv, the first file.
        EXPECT_EQ(d.CList[2]->count(), 5);
        d.CList[0]->setText(QStringLiteral("East"));
        // Only one coordinate is named so far, so Done is refused and the dialog stays open with
        // its entries.
        ui.expectMessage(QString::fromLatin1(kNotAllFieldsMessage));
        click(d, QStringLiteral("cmdDone"));
        EXPECT_TRUE(d.isVisible());
        d.CList[1]->setText(QStringLiteral("North"));
        // The date and time columns are still empty, and Done accepts that; a run by nearest time
        // checks for them itself.
        click(d, QStringLiteral("cmdDone"));
    });
    click(*window, QStringLiteral("cmdCSV"));
    EXPECT_EQ(window->lstCSV->count(), 2);
    EXPECT_EQ(window->CList[0]->text(), QStringLiteral("East"));
    EXPECT_EQ(window->CList[2]->text(), QString());

    // Reopened: the window's settings; closed without Done: they stay as they were.
    ui.expectModal(QStringLiteral("frmLoadCSVs"), [&](QWidget& dialog) {
        auto& d = static_cast<frmLoadCSVs&>(dialog);
        // The dialog is filled from the window each time it opens, not left empty.
        EXPECT_EQ(d.lstCSV->count(), 2);
        EXPECT_EQ(d.CList[1]->text(), QStringLiteral("North"));
        d.lstCSV->item(0)->setSelected(true);
        click(d, QStringLiteral("cmdRemove"));  // clears the four names, lists from run.csv
        EXPECT_EQ(d.CList[0]->text(), QString());
        // Only run.csv is left, with its two headings.
        EXPECT_EQ(d.CList[0]->count(), 2);
    });
    click(*window, QStringLiteral("cmdCSV"));
    // Removing the file changed the dialog alone; without Done nothing reaches the window, and the
    // dialog's own boxes are put back as well.
    EXPECT_EQ(window->lstCSV->count(), 2);
    EXPECT_EQ(window->LoadCSVs->CList[0]->text(), QStringLiteral("East"));
}

TEST_F(PointMonitorTest, TheMapTimeDialogHandsOverTheTextAmountAndUnit) {
    // The button for the map times is enabled by this box, so it is ticked first.
    window->ckUseMultMaps->click();
    ui.expectModal(QStringLiteral("frmMapTimes"), [&](QWidget& dialog) {
        auto& d = static_cast<frmMapTimes&>(dialog);
        EXPECT_EQ(d.UnitTSI->text(), QStringLiteral("Day"));
        // The day lists of the months.
        d.DS->setText(QStringLiteral("31"));
        d.MS->setText(QStringLiteral("February"));
        d.MS_Click();
        // The starting year is a leap year, so February offers 29 days and the chosen 31 is drawn
        // back to 29.
        EXPECT_EQ(d.DS->count(), 29);
        EXPECT_EQ(d.DS->text(), QStringLiteral("29"));
        d.YS->setText(QStringLiteral("2003"));
        // The year affects the day list too, and leaving its box is what brings the list up to
        // date: 28 days for 2003.
        d.YS_LostFocus();
        EXPECT_EQ(d.DS->count(), 28);
        d.MS->setText(QStringLiteral("December"));
        d.MS_Click();
        EXPECT_EQ(d.DS->count(), 31);
        // A year the run could not read back is refused, and typed letters become "0".
        d.YS->setText(QStringLiteral("abc"));
        ui.expectMessage(QString::fromLatin1(kBadStartingYearMessage));
        click(d, QStringLiteral("cmdDone"));
        ui.expectMessage(QString::fromLatin1(kBadStartingYearMessage));
        // Leaving the box also refuses the text, but in addition replaces it with "0"; Done leaves
        // the text alone.
        d.YS_LostFocus();
        EXPECT_EQ(d.YS->text(), QStringLiteral("0"));
        d.YS->setText(QStringLiteral("2005"));
        d.MS->setText(QStringLiteral("March"));
        d.MS_Click();
        d.DS->setText(QStringLiteral("7"));
        d.hs->setText(QStringLiteral("13"));
        d.ns->setText(QStringLiteral("5"));
        d.ss->setText(QStringLiteral("9"));
        d.txtTSI->setText(QStringLiteral("1.5"));
        d.UnitTSI->setText(QStringLiteral("Month"));
        // Years and months differ in length, so a fraction of one has no fixed span; 1.5 is
        // refused with Month.
        ui.expectMessage(QStringLiteral("The map time increment must be a whole number of years or months!"));
        click(d, QStringLiteral("cmdDone"));
        d.txtTSI->setText(QStringLiteral("15"));
        d.UnitTSI->setText(QStringLiteral("Minute"));
        click(d, QStringLiteral("cmdDone"));
    });
    click(*window, QStringLiteral("cmdMapTimes"));
    // The time comes first and its parts are not padded with zeros, so 5 minutes and 9 seconds
    // read 5:9.
    EXPECT_EQ(window->txtDate->text(), QStringLiteral("13:5:9 March 7, 2005"));
    EXPECT_EQ(window->txtIntNum->text(), QStringLiteral("15"));
    // The window keeps the unit as a short code, "n" for Minute and "yyyy" for Year, while the
    // dialog shows the full name.
    EXPECT_EQ(window->txtIntType->text(), QStringLiteral("n"));
    EXPECT_EQ(window->MapTimes->hs->text(), QStringLiteral("13"));
    EXPECT_EQ(window->MapTimes->ns->text(), QStringLiteral("5"));
    EXPECT_EQ(window->MapTimes->UnitTSI->text(), QStringLiteral("Minute"));
    EXPECT_EQ(mapTimeUnitCode(QStringLiteral("Year")), QStringLiteral("yyyy"));
    // An unknown code gives an empty name and not some default unit.
    EXPECT_EQ(mapTimeUnitName(QStringLiteral("q")), QString());
}

TEST(PointMonitorOpening, TheMainWindowOpensOneInstanceAndExitCloses) {
    ScriptedPlatform ui;
    resetModule1();
    {
        frmMain main;
        // The main window gets its opener before the menu is used; the second click on the menu
        // entry must reuse the open monitor.
        main.setOpener(MainWindowTool::PointMonitor, singleToolWindow<frmPointMonitor>(main));
        main.show();
        click(main, QStringLiteral("mSPM"));
        click(main, QStringLiteral("mSPM"));
        EXPECT_EQ(main.findChildren<frmPointMonitor*>().size(), 1);
        frmPointMonitor* monitor = main.findChild<frmPointMonitor*>();
        click(*monitor, QStringLiteral("cmdExit"));
        // Exit leaves the deletion to a posted event, which is delivered here because the test
        // runs no event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(main.findChild<frmPointMonitor*>(), nullptr);
    }
    resetModule1();
}

}  // namespace
}  // namespace vorda::test
