/*
 * Drives the single-map interpolation window through its buttons and boxes and compares the grids
 * it writes byte for byte. The fixture gives each test a temporary folder, a script of expected
 * dialogs and a fresh window, with small helpers that list files, type the map layout and choose
 * the output. Dialog answers are scripted before the click that raises them, since the click runs
 * the whole action before it returns. Most runs use two points on a grid of two cells, so the
 * expected numbers can be worked out by hand. The tests cover the interpolation methods, the order
 * of the checks, the constraint grid, the rows that filter points by column, and a failed write.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "app/pointdata/frmInterpolate.h"
#include "app/shell/DataConstraintRows.h"
#include "app/shell/frmLstSelect.h"
#include "app/shell/Module1.h"
#include "app/shell/PickOnlyCombo.h"
#include "app/shell/frmMain.h"
#include "core/pointdata/Gridding.h"
#include "core/shell/WriteFaultScope.h"
#include "platform/AvailableMemory.h"
#include "support/HostileGrids.h"
#include "support/QtTestFiles.h"
#include "support/ScriptedPlatform.h"
#include "support/WindowTest.h"

namespace vorda {
namespace {

using test::click;
using test::ScriptedPlatform;
using test::typeText;

const QString kAddTitle = QStringLiteral("Add Data File(s)");
const QString kOutTitle = QStringLiteral("Specify Interpolation Output");
const QString kFinished = QStringLiteral("Finished Interpolating Data!");

// 2 x 1 cells of 10 from (0, 0).
const QByteArray kLayout = "ncols 2\r\nnrows 1\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\nNODATA_value -9999\r\n 1 1\r\n";
// The header as the window writes it, with the names padded to sixteen characters. Tests append
// the no-data line and the cells, so a change in spacing fails them too.
const QByteArray kHeader2x1 =
    "ncols           2\r\nnrows           1\r\nxllcorner       0\r\nyllcorner       0\r\ncellsize        10\r\n";

class InterpolateTest : public ::testing::Test {
protected:
    // The working directory is set after the reset, which would otherwise clear it, and before the
    // window is built, so the window starts with it in place.
    InterpolateTest() {
        resetModule1();
        module1().Settings.WorkingDirectory = dir.path().toStdString() + "/";
        window = std::make_unique<frmInterpolate>();
    }
    // The window is ended by hand so that it is gone before the module state is reset; as a member
    // it would outlive this body.
    ~InterpolateTest() override {
        window.reset();
        resetModule1();
    }

    QString file(const QString& name, const QByteArray& content) {
        const QString p = dir.filePath(name);
        test::writeFileBytes(p, content);
        return p;
    }
    void addFiles(const QStringList& paths) {
        ui.expectOpenFiles(kAddTitle, paths);
        click(*window, "cmdAdd");
    }
    // The five values are columns, rows, left edge, lower edge and cell size, in that order.
    void mapInfo(const QStringList& values) {
        for (int i = 0; i < 5; ++i) typeText(*window, QStringLiteral("txtMapInfo%1").arg(i), values[i]);
    }
    // Only chooses the path; the file does not exist until a run writes it. The name is taken
    // inside the temporary folder, so giving an input's name chooses that input itself.
    QString output(const QString& name = QStringLiteral("out.asc")) {
        const QString p = dir.filePath(name);
        ui.expectSaveFile(kOutTitle, p);
        click(*window, "cmdSpecOut");
        return p;
    }
    // Files a.csv and b.csv with X, Y and V, the columns chosen, the 2 x 1 layout typed and out.asc chosen.
    QString ready() {
        // The second file has its columns in another order and bare LF ends. The points are (5,5)
        // with 10 and (16,5) with 30, against cell centres (5,5) and (15,5).
        addFiles({file("a.csv", "Id,X,Y,V\r\n1,5,5,10\r\n"), file("b.csv", "V,Y,X\n30,5,16\n")});
        typeText(*window, "CList0", "X");
        typeText(*window, "CList1", "Y");
        typeText(*window, "CList2", "V");
        mapInfo({"2", "1", "0", "0", "10"});
        return output();
    }
    // Chooses a test from row i's list, as the user would.
    void choose(int i, const QString& test) {
        PickOnlyComboBox* box = window->constraintRows->row(i).lstType;
        // Setting the index in code does not emit activated, which Qt keeps for the user's own
        // choice, so the signal is raised by hand on the next line.
        box->setCurrentIndex(box->findText(test));
        Q_EMIT box->activated(box->currentIndex());
    }
    // "Define" on row i: the values are collected, those given are selected and confirmed.
    void define(int i, const QStringList& values) {
        // The callback is handed the dialog while it is open, inside the click on cmdDefine below;
        // capturing locals by reference is fine because they outlive that click.
        ui.expectModal(QStringLiteral("frmLstSelect"), [&](QWidget& dialog) {
            QListWidget* list = frmLstSelect::defaultInstance().lstSelect(*window->constraintRows, i);
            // A failed assertion leaves only this callback, not the test, and cmdOK is then not
            // clicked.
            ASSERT_NE(list, nullptr);
            // Sets the state of each item both ways, so a value selected beforehand but not asked
            // for is cleared.
            for (int k = 0; k < list->count(); ++k) list->item(k)->setSelected(values.contains(list->item(k)->text()));
            click(dialog, QStringLiteral("cmdOK"));
        });
        click(*window, QStringLiteral("cmdDefine%1").arg(i));
        ui.verifyAllAnswered();
    }
    static QStringList items(const QComboBox* box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
        return out;
    }

    QTemporaryDir dir;
    ScriptedPlatform ui;
    std::unique_ptr<frmInterpolate> window;
};

TEST_F(InterpolateTest, FromTheMainWindowToAWrittenGrid) {
    frmMain main;
    plugInterpolationInto(main);
    ASSERT_TRUE(main.mInterpSingle->isEnabled());
    click(main, "mInterpSingle");
    auto* w = main.findChild<frmInterpolate*>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Single Map Vector Interpolation");
    // The second click must lead back to the open window, not add another.
    click(main, "mInterpSingle");
    EXPECT_EQ(main.findChildren<frmInterpolate*>().size(), 1);

    // Start-up state.
    EXPECT_TRUE(w->optValueField->isChecked());
    EXPECT_TRUE(w->optInterpolate[0]->isChecked());
    // The check fails if either button shows: the "or" is false only when both are hidden.
    EXPECT_FALSE(w->optInterpolate[1]->isVisibleTo(w) || w->optInterpolate[4]->isVisibleTo(w));
    EXPECT_EQ(w->txtNDV->text(), "-9999");
    EXPECT_FALSE(w->cmdLoadC->isEnabled());
    EXPECT_FALSE(w->ckScale->isChecked());

    // The points (0,5) and (10,5) both lie 5 from the single cell's centre (5,5). Their weights
    // are equal for any exponent, so the result is the mean of 1 and 2, which is 1.5.
    const QString a = file("a.csv", "Id,X,Y,V\r\n1,0,5,1\r\n");
    const QString b = file("b.csv", "V,Y,X\n2,5,10\n");
    ui.expectOpenFiles(kAddTitle, QStringList{a, b});
    click(*w, "cmdAdd");
    // The headings come from the first file in its own order; the V, Y, X order of the second does
    // not show.
    EXPECT_EQ(items(w->CList[0]), (QStringList{"Id", "X", "Y", "V"}));
    EXPECT_EQ(items(w->CList[2]), items(w->CList[0]));
    typeText(*w, "CList0", "X");
    typeText(*w, "CList1", "Y");
    typeText(*w, "CList2", "V");

    ui.expectOpenFile(QStringLiteral("Load Map Info"), file("layout.asc", "ncols 1\r\nnrows 1\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\n 1\r\n"));
    click(*w, "cmdLoadMapInfo");
    EXPECT_EQ(w->txtMapInfo[4]->text(), "10");
    // A grid the grid rule refuses is named; the layout stays as it was.
    for (const auto& g : testing_support::makeHostileGrids(dir.path().toStdString())) {
        SCOPED_TRACE(g.name);
        // The file dialog and the refusal both belong to the one click, so they are scripted
        // together in the order they come.
        ui.expectOpenFile(QStringLiteral("Load Map Info"), QString::fromStdString(g.path))
            .expectMessage(QString::fromStdString(testing_support::hostileGridMessage(g)));
        click(*w, "cmdLoadMapInfo");
        // These are still the values from layout.asc: a refused grid must not leave some boxes
        // changed and others not.
        EXPECT_EQ(w->txtMapInfo[0]->text(), "1");
        EXPECT_EQ(w->txtMapInfo[4]->text(), "10");
    }
    QFile::remove(dir.filePath("sparse.asc"));
    click(*w, "optInterpolate3");
    const QString out = dir.filePath("idw.asc");
    ui.expectSaveFile(kOutTitle, out);
    click(*w, "cmdSpecOut");
    EXPECT_EQ(w->txtOutFile->text(), out);

    // The closing message is raised inside the run, so it has to be scripted before the click.
    ui.expectMessage(kFinished);
    click(*w, "cmdGenerate");
    EXPECT_EQ(test::fileBytes(out),
              "ncols           1\r\nnrows           1\r\nxllcorner       0\r\nyllcorner       0\r\ncellsize        10\r\n"
              "nodata          -9999\r\n 1.5\r\n");
    EXPECT_EQ(w->prog->value(), 100);
    // The window must be usable again once the run has ended.
    EXPECT_TRUE(w->isEnabled());
    // X came after Y in the second file: both points stand where they should.
    EXPECT_EQ(w->lstX, (std::vector<std::string>{"0", "10"}));
    EXPECT_EQ(w->lstY, (std::vector<std::string>{"5", "5"}));
    EXPECT_EQ(w->lstV, (std::vector<std::string>{"1", "2"}));

    // Exit may delete the window or only hide it. The guard turns null on deletion, so the check
    // does not touch a dead object.
    const QPointer<frmInterpolate> guard(w);
    click(*w, "cmdExit");
    EXPECT_TRUE(!guard || !guard->isVisible());
}

TEST_F(InterpolateTest, MethodsAndOptionsReachTheGrid) {
    const QString out = ready();
    struct Case {
        const char* what;
        const char* option;
        // Both are typed as they stand, so an empty string leaves the box empty and tests what the
        // run makes of that.
        QString exponent, maxDist;
        bool scale;
        QByteArray cells;
    };
    // Nearest gives each cell its own point, 10 and 30. The distance map gives 0 and 16 - 15 = 1.
    // With an empty exponent all weights are equal: (10 + 30) / 2 = 20. With Max Distance 5 the
    // other point, 11 or 10 away, drops out. Scaling takes 10 to 0 and 30 to 255.
    const std::vector<Case> cases = {
        {"nearest", "optInterpolate0", "", "", false, " 10 30\r\n"},
        {"distance map", "optInterpolate2", "", "", false, " 0 1\r\n"},
        {"IDW, empty exponent: plain mean", "optInterpolate3", "", "", false, " 20 20\r\n"},
        {"IDW, exponent 1, Max Distance 5", "optInterpolate3", "1", "5", false, " 10 30\r\n"},
        {"scaled", "optInterpolate0", "", "", true, " 0 255\r\n"},
        {"count of hits", "Option2", "", "", false, " 1 1\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Goes back to interpolating values before each case, so the choice made by one case does
        // not carry into the next.
        click(*window, "optValueField");
        click(*window, c.option);
        typeText(*window, "txtExp", c.exponent);
        typeText(*window, "txtIDWMD", c.maxDist);
        // Sets the box outright; a click would only toggle what the case before left.
        window->ckScale->setChecked(c.scale);
        ui.expectMessage(kFinished);
        click(*window, "cmdGenerate");
        EXPECT_EQ(test::fileBytes(out), kHeader2x1 + "nodata          -9999\r\n" + c.cells);
    }
}

TEST_F(InterpolateTest, MessagesOfGenerate) {
    // Nothing chosen yet.
    ui.expectMessage("Not All the Map Information is Complete!");
    // The refusals come in a fixed order: map layout, output, data files, then columns. Each step
    // below supplies just what the last message asked for.
    click(*window, "cmdGenerate");
    mapInfo({"2", "1", "0", "0", "10"});
    ui.expectMessage("No Output File Specified!");
    click(*window, "cmdGenerate");
    const QString out = output();
    ui.expectMessage("No Data Files Specified!");
    click(*window, "cmdGenerate");
    const QString a = file("a.csv", "Id,X,Y,V\r\n1,5,5,10\r\n");
    addFiles({a});
    ui.expectMessage("You must specify the column headers for the X and Y coordinates!");
    click(*window, "cmdGenerate");
    EXPECT_FALSE(QFile::exists(out));

    struct Case {
        QStringList info;
        QString message;
    };
    // Each row has one wrong value. Columns are refused at 0 and at 32768, one above 32767; 0.4
    // rows rounds to 0; a cell size of 0 is refused as well.
    const std::vector<Case> refused = {
        {{"0", "1", "0", "0", "10"}, kGridColumnsMessage},
        {{"32768", "1", "0", "0", "10"}, kGridColumnsMessage},
        {{"2", "0.4", "0", "0", "10"}, kGridRowsMessage},
        {{"2", "1", "0", "0", "0"}, kGridCellSizeMessage},
    };
    typeText(*window, "CList0", "X");
    typeText(*window, "CList1", "Y");
    typeText(*window, "CList2", "V");
    for (const auto& c : refused) {
        mapInfo(c.info);
        ui.expectMessage(c.message);
        click(*window, "cmdGenerate");
    }
    // The layout is made good again so that the no-data text is the only thing left to refuse.
    mapInfo({"2", "1", "0", "0", "10"});
    typeText(*window, "txtNDV", "x");
    ui.expectMessage(kGridNoDataMessage);
    click(*window, "cmdGenerate");
    EXPECT_FALSE(QFile::exists(out));

    // An output that would replace a listed data file or the constraint is refused; both stay as they were.
    typeText(*window, "txtNDV", "-9999");
    const QString constraint = file("c.asc", kLayout);
    // This click ticks the box, and the same click further down clears it again.
    click(*window, "ckUC");
    ui.expectOpenFile(QStringLiteral("Load Constraint"), constraint);
    click(*window, "cmdLoadC");
    for (const QString& input : {a, constraint}) {
        SCOPED_TRACE(input.toStdString());
        // The chosen output is now the input itself, since both names resolve in the same folder.
        output(QFileInfo(input).fileName());
        ui.expectMessage(kOutputIsAnInputMessage);
        click(*window, "cmdGenerate");
    }
    EXPECT_EQ(test::fileBytes(a), "Id,X,Y,V\r\n1,5,5,10\r\n");
    EXPECT_EQ(test::fileBytes(constraint), kLayout);

    // A grid larger than the memory left is refused before the points are read.
    click(*window, "ckUC");
    // Typed after the constraint is unticked, because the layout boxes are disabled while it is
    // ticked. The map has 2000 x 2000 = 4000000 cells.
    mapInfo({"2000", "2000", "0", "0", "10"});
    // The loop above left the constraint as the output, so out.asc has to be chosen again.
    output();
    {
        // 1 << 20 is 1048576, well below one byte for each cell. The limit holds only to the end
        // of this block.
        const ScopedAvailableMemory little(1 << 20);
        ui.expectMessage(QString::fromStdString(gridMemoryMessage({2000, 2000, 0, 0, 10})));
        click(*window, "cmdGenerate");
    }
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(InterpolateTest, ColumnsMissingFromAFile) {
    const QString out = ready();
    const QString noX = file("nox.csv", "Id,Y,V\n1,5,99\n");
    const QString none = file("none.csv", "Id\n1\n");
    addFiles({noX, none});
    // One message for each file names all its missing columns; the run then goes on with the files
    // that are complete.
    ui.expectMessage("The column header(s) X was not found in " + noX)
        .expectMessage("The column header(s) X and Y and V was not found in " + none)
        .expectMessage(kFinished);
    click(*window, "cmdGenerate");
    // The 99 of nox.csv is absent: a file without a needed column adds no points, not even partial
    // ones.
    EXPECT_EQ(window->lstV, (std::vector<std::string>{"10", "30"}));

    // Counting hits needs no value column.
    click(*window, "Option2");
    typeText(*window, "CList2", "");
    // V is no longer named as missing, because the count does not look for it.
    ui.expectMessage("The column header(s) X was not found in " + noX)
        .expectMessage("The column header(s) X and Y was not found in " + none)
        .expectMessage(kFinished);
    click(*window, "cmdGenerate");
    EXPECT_EQ(test::fileBytes(out), kHeader2x1 + "nodata          -9999\r\n 1 1\r\n");
}

TEST_F(InterpolateTest, WholeNumbersOfColumnsAndRows) {
    const QString out = ready();
    // Halves go to the even neighbour: 10.5 becomes 10 and 11.5 becomes 12. Plain rounding up
    // would turn the first into 11, so both values are needed to tell the rules apart.
    for (const auto& [typed, written] : std::vector<std::pair<QString, QByteArray>>{{"10.5", "10"}, {"11.5", "12"}}) {
        mapInfo({typed, "1", "0", "0", "1"});
        ui.expectMessage(kFinished);
        click(*window, "cmdGenerate");
        // Only the first header line matters here; the cells are left unchecked.
        EXPECT_TRUE(test::fileBytes(out).startsWith("ncols           " + written + "\r\n")) << typed.toStdString();
    }
}

TEST_F(InterpolateTest, MapInformationBoxesTakeNumbersOnly) {
    // One message is scripted for two entries: "abc" uses it, and the negative decimal must pass
    // without one.
    ui.expectMessage("Not A Valid Number!");
    typeText(*window, "txtMapInfo2", "abc");
    typeText(*window, "txtMapInfo2", "-12.5");
}

TEST_F(InterpolateTest, Constraints) {
    const QString out = ready();
    mapInfo({"5", "5", "5", "5", "5"});  // loading the constraint replaces these
    click(*window, "ckUC");
    EXPECT_TRUE(window->cmdLoadC->isEnabled());
    // With the constraint ticked the layout comes from that grid, so neither typing nor loading a
    // layout is open to the user.
    EXPECT_FALSE(window->txtMapInfo[0]->isEnabled() || window->cmdLoadMapInfo->isEnabled());

    // Checked without a constraint: nothing is written.
    ui.expectMessage("Bad Constraint!");
    click(*window, "cmdGenerate");
    EXPECT_FALSE(QFile::exists(out));

    // A grid that is no constraint is refused and changes nothing.
    const QString values = file("values.asc", "ncols 2\r\nnrows 1\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\n 1 7\r\n");
    // The file is a readable grid, but it has a 7 among its cells and no no-data value.
    ui.expectOpenFile("Load Constraint", values).expectMessage("Bad Constraint!");
    click(*window, "cmdLoadC");
    EXPECT_TRUE(window->txtC->text().isEmpty());

    // A constraint with a no-data value is read by value; it describes the map.
    const QString constraint =
        file("c.asc", "ncols 2\r\nnrows 1\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\nNODATA_value -9999\r\n -9999 1\r\n");
    ui.expectOpenFile("Load Constraint", constraint);
    click(*window, "cmdLoadC");
    EXPECT_EQ(window->txtC->text(), constraint);
    EXPECT_EQ(window->txtMapInfo[0]->text(), "2");
    EXPECT_EQ(window->txtMapInfo[4]->text(), "10");
    ui.expectMessage(kFinished);
    click(*window, "cmdGenerate");
    // The point with 10 lies in the first cell, yet that cell comes out as no-data because the
    // constraint masks it; the second cell takes the nearest point, 30.
    EXPECT_EQ(test::fileBytes(out), kHeader2x1 + "nodata          -9999\r\n -9999 30\r\n");

    // A constraint that does not fit the map: nothing is written, the old grid stays.
    test::writeFileBytes(constraint, "ncols 3\r\nnrows 1\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\n 1 1 1\r\n");
    // The file was changed on disk after it was loaded: it now has 3 columns against the 2 in the
    // layout boxes. The refusal shows that the run reads the constraint again.
    ui.expectMessage("Bad Constraint!");
    click(*window, "cmdGenerate");
    EXPECT_EQ(test::fileBytes(out), kHeader2x1 + "nodata          -9999\r\n -9999 30\r\n");
}

TEST_F(InterpolateTest, AFailedWriteIsReportedAndKeepsTheOldGrid) {
    const QString out = ready();
    // Known old content, so that an output emptied or half written by the failed run would show.
    test::writeFileBytes(out, "old");
    // The fault is in force while this object lives, so it must be made before the click and kept
    // to the end of the run.
    const auto fault = WriteFaultScope::failingCommit();
    ui.expectMessage("Cannot write \"" + out + "\": the disk is full");
    click(*window, "cmdGenerate");
    // Shows that the run really reached the failing step; without it, a run that stopped earlier
    // would also leave "old" in place.
    EXPECT_TRUE(fault.fired());
    EXPECT_EQ(test::fileBytes(out), "old");
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(InterpolateTest, ConstraintRowsFilterThePoints) {
    const QString a = file("a.csv", "Id,X,Y,V,Kind\r\n1,5,5,10,fox\r\n2,5,5,15,owl\r\n3,15,5,12,fox\r\n");
    const QString b = file("b.csv", "Kind,V,Y,X\nowl,30,5,16\nfox,18,5,14\n");
    addFiles({a, b});
    typeText(*window, "CList0", "X");
    typeText(*window, "CList1", "Y");
    // Counting hits needs no value column, so CList2 can stay empty and the cells simply show how
    // many points passed.
    click(*window, "Option2");
    mapInfo({"2", "1", "0", "0", "10"});
    const QString out = output();
    DataConstraintRows& rows = *window->constraintRows;

    // A new row offers the columns of the first file.
    click(*window, "cmdAddC");
    // Rows added by the user are numbered from 1; row 0 exists besides them, and its column list
    // is checked at the end.
    EXPECT_EQ(items(rows.row(1).FC), items(window->CList[0]));
    typeText(*window, "FC1", "V");
    choose(1, "Between");
    // The bounds are typed the wrong way round on purpose.
    typeText(*window, "txtLBound1", "20");
    typeText(*window, "txtUBound1", "10");
    ui.expectMessage(kFinished);
    click(*window, "cmdGenerate");
    // The bounds now show in order; both limits are excluded (10 and 30 drop). Each file's own column
    // position is tested.
    EXPECT_EQ(rows.row(1).txtLBound->text(), "10");
    EXPECT_EQ(rows.row(1).txtUBound->text(), "20");
    // The values 15, 12 and 18 lie between 10 and 20. Their points are at X 5, 15 and 14, so one
    // falls in the first cell and two in the second.
    EXPECT_EQ(window->lstX, (std::vector<std::string>{"5", "15", "14"}));
    EXPECT_EQ(test::fileBytes(out), kHeader2x1 + "nodata          -9999\r\n 1 2\r\n");

    // A second row picks values; their collection shows on the window's bar.
    click(*window, "cmdAddC");
    choose(2, "One of");
    // Without a column there is nothing to collect values from, so Define stops with a message and
    // opens no list.
    ui.expectMessage("You must specify a column header to filter!");
    click(*window, "cmdDefine2");
    ui.verifyAllAnswered();
    typeText(*window, "FC2", "Kind");
    // The last run left the bar full; clearing it makes the 100 below the work of the collection
    // alone.
    window->prog->setValue(0);
    define(2, {"fox"});
    EXPECT_EQ(window->prog->value(), 100);
    ui.expectMessage(kFinished);
    click(*window, "cmdGenerate");
    // The rows apply together: the owl at X 5 drops out, and the foxes with 12 and 18 remain, both
    // in the second cell.
    EXPECT_EQ(test::fileBytes(out), kHeader2x1 + "nodata          -9999\r\n 0 2\r\n");

    choose(1, "At Least");
    typeText(*window, "txtMM1", "15");
    ui.expectMessage(kFinished);
    click(*window, "cmdGenerate");
    // Of the foxes with 10, 12 and 18 only the last reaches 15. The owl with exactly 15 is dropped
    // by the second row, so this says nothing about the limit itself.
    EXPECT_EQ(window->lstX, (std::vector<std::string>{"14"}));

    // An incomplete row refuses the run before anything is read: the grid and the points stay.
    click(*window, "cmdAddC");
    // The 3 is the number of the row just added, which has no column yet.
    ui.expectMessage("Data constraint 3 has no column header to filter!");
    click(*window, "cmdGenerate");
    ui.verifyAllAnswered();
    EXPECT_EQ(window->lstX, (std::vector<std::string>{"14"}));
    EXPECT_TRUE(window->isEnabled());
    rows.row(3).ckRemove->setChecked(true);
    click(*window, "cmdRemoveC");
    EXPECT_EQ(rows.rowCount(), 2);

    // Removing files refills the column lists; the rows keep their columns.
    window->lstFiles->item(0)->setSelected(true);
    click(*window, "cmdRemove");
    // With a.csv gone, b.csv is the first file and its headings, in its own order, fill the lists.
    // V and Kind occur in both files.
    EXPECT_EQ(items(rows.row(1).FC), (QStringList{"Kind", "V", "Y", "X"}));
    EXPECT_EQ(items(rows.row(0).FC), items(rows.row(1).FC));
    EXPECT_EQ(rows.row(1).FC->currentText(), "V");
    EXPECT_EQ(rows.row(2).FC->currentText(), "Kind");
}

TEST_F(InterpolateTest, RemovingFilesRefillsTheColumns) {
    const QString a = file("a.csv", "A,B\n1,2\n");
    const QString b = file("b.csv", "C,D\n1,2\n");
    addFiles({a, b});
    addFiles({a});  // listed twice: no duplicate test
    EXPECT_EQ(window->lstFiles->count(), 3);
    typeText(*window, "CList0", "A");
    EXPECT_EQ(window->CList[0]->currentText(), "A");  // adding to a filled list keeps the choice
    // Takes out the first listing of a.csv only, so b.csv moves to the top and a.csv stays listed
    // after it.
    window->lstFiles->item(0)->setSelected(true);
    click(*window, "cmdRemove");
    EXPECT_EQ(items(window->CList[0]), (QStringList{"C", "D"}));
    EXPECT_EQ(items(window->CList[2]), (QStringList{"C", "D"}));
    // The choice A is cleared because the refilled list no longer offers it, even though a.csv is
    // still among the files.
    EXPECT_TRUE(window->CList[0]->currentText().isEmpty());
}

}  // namespace
}  // namespace vorda
