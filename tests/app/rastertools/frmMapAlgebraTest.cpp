// The map algebra window as the user drives it from the main window: its two lists, the operation and
// the output names, and runs that finish, stop before an existing file or meet a grid they cannot read.
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

#include "app/builder/BuilderWidgets.h"
#include "app/rastertools/frmMapAlgebra.h"
#include "app/shell/DrivePickers.h"
#include "app/shell/frmMain.h"
#include "RasterToolTest.h"
#include "support/HostileGrids.h"
#include "support/QtTestFiles.h"
#include "support/WindowTest.h"

namespace vorda::test {
namespace {

// Opens the map algebra window from a real main window, fills its left and right lists through
// scripted file dialogs and compares the written grids byte for byte. A run takes the two lists
// pair by pair, row against row, and writes one output per pair into the folder chosen in Dir. A
// single right map can be spread over all left maps after a question. The tests also fix when a
// run stops: before an existing file, at a pair that does not fit, or before the first output when
// a grid is refused outright.
const QByteArray kHeader = "ncols 2\r\nnrows 1\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\nNODATA_value -9999\r\n";

// Gives the list from top to bottom, so a comparison checks the order as well as the content.
QStringList items(const QListWidget& list) {
    QStringList out;
    for (int i = 0; i < list.count(); ++i) out << list.item(i)->text();
    return out;
}

// Rows come out in ascending order, whatever order they were selected in.
QList<int> selectedRows(const QListWidget& list) {
    QList<int> out;
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->isSelected()) out << i;
    return out;
}

// The main window owns the tool window, so the fixture holds the latter through a QPointer, which
// turns null when the window is deleted.
class MapAlgebraTest : public RasterToolTest {
protected:
    // The opener must be registered before the menu entry is clicked, since the click is what
    // creates the window that findChild then looks up. The working directory is set after the main
    // window is built, and the output folder is a separate one, so that outputs do not meet the
    // inputs by accident.
    void SetUp() override {
        RasterToolTest::SetUp();
        main = std::make_unique<frmMain>();
        module1().Settings.WorkingDirectory = (folder + u'/').toStdString();
        main->setOpener(MainWindowTool::MapAlgebra, singleToolWindow<frmMapAlgebra>(*main));
        main->show();
        ASSERT_TRUE(main->mMapAlgebra->isEnabled());
        click(*main, QStringLiteral("mMapAlgebra"));
        window = main->findChild<frmMapAlgebra*>();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("out")));
        out = path(QStringLiteral("out"));
        ASSERT_TRUE(window->Dir->setPath(out));
    }
    void TearDown() override {
        main.reset();
        // Windows that asked for deletion with deleteLater are gone only after this event is
        // delivered; it has to happen before the base fixture is taken down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RasterToolTest::TearDown();
    }
    // The header promises two cells; a caller that passes fewer gets a grid that is too short.
    QString grid(const QString& name, const QByteArray& cells) { return write(name, kHeader + cells + "\r\n"); }
    // Index 0 is the left list and 1 the right one. Files are appended, so a second call extends
    // the list.
    void add(int index, const QStringList& files) {
        ui.expectOpenFiles(QString(), files);
        click(*window, QStringLiteral("cmdAdd(%1)").arg(index));
    }
    // The message is queued behind those the test has already queued, so a question asked during
    // the run must be expected before this call.
    void process(const QString& message) {
        ui.expectMessage(message, Answer::OK, QStringLiteral("VORDA"), MessageButtons::OK);
        click(*window, QStringLiteral("cmdProcess"));
    }
    QString output(const QString& name) const { return out + u'/' + name; }

    std::unique_ptr<frmMain> main;
    QPointer<frmMapAlgebra> window;
    QString out;
};

// With 3 and 0 in the right map, the first column shows a plain quotient, 6 / 3 = 2, and the
// second a division by zero, which gives -9999. A no-data cell on the left stays -9999 whatever it
// is divided by.
TEST_F(MapAlgebraTest, DividesEachLeftMapByTheSingleRightMap) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Map Algebra"));
    EXPECT_TRUE(window->optOP[0]->isChecked());
    EXPECT_EQ(window->optOP[2]->text(), QString::fromUtf8("\u00D7"));
    EXPECT_EQ(window->optOP[3]->text(), QString::fromUtf8("\u00F7"));
    EXPECT_TRUE(window->optRFN[0]->isChecked());
    EXPECT_EQ(window->txtAppend[0]->maxLength(), 15);

    const QString a = grid(QStringLiteral("a.asc"), "6 3");
    const QString b = grid(QStringLiteral("roads.old.asc"), "-9999 1");
    const QString c = grid(QStringLiteral("c.asc"), "0 -4.5");
    const QString d = grid(QStringLiteral("d.asc"), "3 0");
    add(0, {a, b});
    add(0, {c});
    add(1, {d});
    EXPECT_EQ(ui.lastShown(DialogKind::OpenFiles)->file.filter, QStringLiteral("ASCII Raster (.asc)|*.asc"));
    click(*window, QStringLiteral("optOP(3)"));
    window->ckAppend[0]->setChecked(true);
    window->txtAppend[0]->setText(QStringLiteral("sum_"));

    ui.expectMessage(QStringLiteral("Operate on each left side map with the single map on the right?"), Answer::Yes,
                     QStringLiteral("Map Algebra"), MessageButtons::YesNo);
    process(QStringLiteral("Finished"));
    // Answering Yes fills the right list with copies of the single map, one for each left map, and
    // they remain there after the run.
    EXPECT_EQ(items(*window->lstFiles[1]), (QStringList{d, d, d}));
    const QByteArray header = kHeader;
    EXPECT_EQ(fileBytes(output(QStringLiteral("sum_a.asc"))), header + " 2 -9999\r\n");
    // Only the last extension is split off: the inner dot of roads.old stays in the output name.
    EXPECT_EQ(fileBytes(output(QStringLiteral("sum_roads.old.asc"))), header + " -9999 -9999\r\n");
    EXPECT_EQ(fileBytes(output(QStringLiteral("sum_c.asc"))), header + " 0 -9999\r\n");
    EXPECT_EQ(window->prog->value(), 0);  // one row: the bar moves every 10th row only
}

// Twenty rows are needed to see the progress bar move, as it is updated every tenth row.
TEST_F(MapAlgebraTest, ARunNeverReplacesAFile) {
    QByteArray rows;
    for (int r = 0; r < 20; ++r) rows += " 1 2\r\n";
    const QByteArray tall = "ncols 2\r\nnrows 20\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\n" + rows;
    const QString a = write(QStringLiteral("a.asc"), tall);
    const QString b = write(QStringLiteral("b.asc"), tall);
    const QString c = write(QStringLiteral("c.asc"), tall);
    const QString r = write(QStringLiteral("r.asc"), tall);
    add(0, {a, b, c});
    add(1, {r});
    // Names the outputs after the right map instead of the left one.
    click(*window, QStringLiteral("optRFN(1)"));
    ui.expectMessage(QStringLiteral("Operate on each left side map with the single map on the right?"), Answer::Yes);
    // All three outputs would be named after r: the second pair stops the run.
    process(QStringLiteral("You Cannot Overwrite Existing Files such as %1!").arg(output(QStringLiteral("r.asc"))));
    QByteArray sums;
    for (int k = 0; k < 20; ++k) sums += " 2 4\r\n";
    // The inputs have no no-data line, yet the output gets one, spelled differently from the line
    // of an input that has it. The cells are 1 + 1 and 2 + 2, as addition is the default
    // operation.
    EXPECT_EQ(fileBytes(output(QStringLiteral("r.asc"))),
              "ncols 2\r\nnrows 20\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\nNODATA      -9999\r\n" + sums);
    EXPECT_EQ(window->prog->value(), 30);  // (20 / 20 + 0) / 3 rounds to 0.3
    EXPECT_GE(ui.processEventsCount(), 2);

    // Default options with the output folder holding the inputs: the first output is its own input.
    click(*window, QStringLiteral("optRFN(0)"));
    // The right list now holds three copies of r, so the sides match and the run does not ask its
    // question again.
    ASSERT_TRUE(window->Dir->setPath(folder));
    process(QStringLiteral("You Cannot Overwrite Existing Files such as %1!").arg(a));
    // The input is compared in full because the refusal must come before the file is opened for
    // writing.
    EXPECT_EQ(fileBytes(a), tall);
}

// Follows one window through a chain of refusals, so each step starts from the lists the previous
// one left behind.
TEST_F(MapAlgebraTest, ListsAndNamesThatCannotRun) {
    // Both lists empty; Enter presses Process Files.
    ui.expectMessage(QStringLiteral("Finished"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(window.data(), &enter);
    EXPECT_TRUE(QDir(out).isEmpty());

    const QString a = grid(QStringLiteral("a.asc"), "1 2");
    const QString b = grid(QStringLiteral("b.asc"), "3 4");
    add(0, {a, a});  // repeats are allowed
    EXPECT_EQ(window->lstFiles[0]->count(), 2);
    add(1, {b});
    ui.expectMessage(QStringLiteral("Operate on each left side map with the single map on the right?"), Answer::No);
    process(QStringLiteral("You must have the same number of files on each side of the operation!"));
    // After No the single right map is not copied, and the list keeps its one entry.
    EXPECT_EQ(window->lstFiles[1]->count(), 1);

    // A prefix that climbs out of the folder stays a part of the name.
    ui.expectMessage(QStringLiteral("No Files Selected. Remove all files?"), Answer::No);
    click(*window, QStringLiteral("cmdRemoveSelected(0)"));
    // The refusal above kept both entries; removing the second leaves one map on each side, which
    // runs without a question.
    window->lstFiles[0]->item(1)->setSelected(true);
    click(*window, QStringLiteral("cmdRemoveSelected(0)"));
    window->ckAppend[0]->setChecked(true);
    window->txtAppend[0]->setText(QStringLiteral("../x"));
    window->ckAppend[1]->setChecked(true);
    window->txtAppend[1]->setText(QStringLiteral("_s"));
    click(*window, QStringLiteral("optOP(4)"));
    process(QStringLiteral("Finished"));
    // The slash of the prefix becomes an underscore. Operation 4 raises left to right: 1 to the
    // power 3 is 1, and 2 to the power 4 is 16.
    EXPECT_EQ(fileBytes(output(QStringLiteral(".._xa_s.asc"))), kHeader + " 1 16\r\n");
    // This is where the file would land if "../x" were followed as a path from the output folder.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("xa_s.asc"))));

    ui.expectMessage(QStringLiteral("Are you sure you want to clear the file list?"), Answer::No,
                     QStringLiteral("Clear Files?"), MessageButtons::YesNo);
    click(*window, QStringLiteral("cmdClear(1)"));
    EXPECT_EQ(window->lstFiles[1]->count(), 1);
    ui.expectMessage(QStringLiteral("Are you sure you want to clear the file list?"), Answer::Yes);
    click(*window, QStringLiteral("cmdClear(1)"));
    EXPECT_EQ(window->lstFiles[1]->count(), 0);
}

// The short grid comes to light only when its pair is worked on: the output of the first pair is
// kept, the second leaves no file and the third is not reached.
TEST_F(MapAlgebraTest, APairThatCannotBeReadStopsTheRunAndEarlierOutputsStay) {
    const QString a = grid(QStringLiteral("a.asc"), "1 2");
    const QString b = grid(QStringLiteral("b.asc"), "1 2");
    const QString shortOne = grid(QStringLiteral("short.asc"), "5");
    const QString c = grid(QStringLiteral("c.asc"), "1 2");
    add(0, {a, b, c});
    add(1, {a, shortOne, c});
    process(QStringLiteral("The grid \"%1\" holds fewer cells than the 2 cells of the grid \"%2\".").arg(shortOne, b));
    EXPECT_TRUE(QFile::exists(output(QStringLiteral("a.asc"))));
    EXPECT_FALSE(QFile::exists(output(QStringLiteral("b.asc"))));
    EXPECT_FALSE(QFile::exists(output(QStringLiteral("c.asc"))));
    EXPECT_TRUE(window->cmdProcess->isEnabled());
}

// The refused grid stands in the second pair behind a good first pair. An empty output folder
// therefore shows that all the grids are checked ahead of the first write, unlike the short grid
// above.
TEST_F(MapAlgebraTest, AGridTheGridRuleRefusesIsNamedBeforeAnyOutputIsWritten) {
    const QString a = grid(QStringLiteral("a.asc"), "1 2");
    const QString b = grid(QStringLiteral("b.asc"), "3 4");
    for (const auto& g : testing_support::makeHostileGrids(folder.toStdString())) {
        SCOPED_TRACE(g.name);
        const QString hostile = QString::fromStdString(g.path);
        for (int side = 0; side < 2; ++side) {
            // Adding appends, so both lists are emptied to keep the grid of the previous round out
            // of this one.
            window->lstFiles[0]->clear();
            window->lstFiles[1]->clear();
            add(0, {a, side == 0 ? hostile : b});
            add(1, {b, side == 1 ? hostile : a});
            process(QString::fromStdString(testing_support::hostileGridMessage(g)));
            EXPECT_TRUE(QDir(out).isEmpty());
            EXPECT_TRUE(window->cmdProcess->isEnabled());
        }
    }
    QFile::remove(path(QStringLiteral("sparse.asc")));
}

// None of these files exist; the list takes their names without opening them.
TEST_F(MapAlgebraTest, SpinButtonsMoveTheSelectedBlock) {
    add(1, {QStringLiteral("/m/1.asc"), QStringLiteral("/m/2.asc"), QStringLiteral("/m/3.asc"), QStringLiteral("/m/4.asc")});
    QListWidget& list = *window->lstFiles[1];
    list.item(1)->setSelected(true);
    list.item(2)->setSelected(true);
    // The block of rows 1 and 2 moves up one place as a whole, and the entry above it drops below
    // it. The selection travels with the block, so the button can be pressed repeatedly.
    window->spSHP[1]->upButton()->click();
    EXPECT_EQ(items(list), (QStringList{"/m/2.asc", "/m/3.asc", "/m/1.asc", "/m/4.asc"}));
    EXPECT_EQ(selectedRows(list), (QList<int>{0, 1}));
    window->spSHP_SpinUp(1);  // already at the top
    EXPECT_EQ(items(list), (QStringList{"/m/2.asc", "/m/3.asc", "/m/1.asc", "/m/4.asc"}));
    window->spSHP[1]->downButton()->click();
    window->spSHP_SpinDown(1);
    // Two steps down bring the block from rows 0 and 1 to rows 2 and 3; this third one finds it at
    // the bottom and changes nothing.
    window->spSHP_SpinDown(1);
    EXPECT_EQ(items(list), (QStringList{"/m/1.asc", "/m/4.asc", "/m/2.asc", "/m/3.asc"}));
    EXPECT_EQ(selectedRows(list), (QList<int>{2, 3}));
}

TEST_F(MapAlgebraTest, CreateFolderMakesTheOutputFolderAndExitShowsTheMainWindow) {
    ui.expectInput(QStringLiteral("Folder Name:"), QStringLiteral("new"));
    click(*window, QStringLiteral("cmdCreateFold"));
    EXPECT_EQ(window->Dir->path(), output(QStringLiteral("new")));
    click(*window, QStringLiteral("cmdExit"));
    // The window is deleted through a deferred event, so the QPointer is still set until that
    // event is delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    EXPECT_TRUE(main->isVisible());
}

}  // namespace
}  // namespace vorda::test
