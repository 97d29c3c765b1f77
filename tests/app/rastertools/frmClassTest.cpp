// The class map window: the load and its questions, the rows and their scrolling, the table's buttons,
// the preview and its marking, and "Export .ASC", driven as the user would.
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "app/rastertools/frmClass.h"
#include "app/rastertools/frmGenTSMaps.h"
#include "app/shell/Module1.h"
#include "app/shell/frmMain.h"
#include "RasterToolTest.h"
#include "support/ScriptedPlatform.h"
#include "support/HostileGrids.h"
#include "support/QtTestFiles.h"
#include "core/shell/WriteFaultScope.h"
#include "support/WindowTest.h"

namespace vorda::test {
namespace {

// Shared by load() and by the tests that script this question by hand, so a changed wording in the
// window needs one change here.
const QString PreviewQuestion = QStringLiteral("Would You Like to Load a Preview of the Map?");

// A grid of ncols x nrows whose cells hold cell(c, r) (from 1).
template <class Cell>
QByteArray classGrid(int ncols, int nrows, Cell cell, bool nodata = true) {
    // The header lines and rows end in a plain LF, while the window's exports end in CRLF; a byte
    // comparison in these tests therefore also tells a rewritten file from an untouched one.
    QByteArray t = "ncols " + QByteArray::number(ncols) + "\nnrows " + QByteArray::number(nrows) +
                   "\nxllcorner 0\nyllcorner 0\ncellsize 10\n";
    if (nodata) t += "NODATA_value -9999\n";
    for (int r = 1; r <= nrows; ++r) {
        // A space goes before every value, so each row starts with one. cell gets the column first
        // and then the row, both counted from 1.
        for (int c = 1; c <= ncols; ++c) t += ' ' + QByteArray::number(cell(c, r));
        t += '\n';
    }
    return t;
}

// Owns one open class map window per test. A test that wants its own window, or one opened by
// frmMain, resets this one first; the reset in TearDown then finds a null pointer and does
// nothing.
class ClassWindowTest : public RasterToolTest {
protected:
    void SetUp() override {
        // The base part comes first: it resets the shared state and sets the working directory
        // that a window built afterwards may read.
        RasterToolTest::SetUp();
        window = std::make_unique<frmClass>();
        window->show();
    }
    void TearDown() override {
        // The window goes before the base part resets the shared state, so it is not left open
        // over settings that have been replaced.
        window.reset();
        RasterToolTest::TearDown();
    }
    // Runs a whole load through the user's controls. The answer has to be queued before the click,
    // because the question comes up while the click is being handled. The grid must be loadable: a
    // refused one would show an error box that is not scripted here.
    void load(const QString& file, Answer preview = Answer::No) {
        window->txtClassFile->setText(file);
        ui.expectMessage(PreviewQuestion, preview, QStringLiteral("Load Preview?"), MessageButtons::YesNoCancel);
        click(*window, QStringLiteral("cmdLoad"));
    }
    QStringList classTexts() const {
        QStringList t;
        // ClassValues is read from index 1 up to and including ClassCount. The boxes are looked up
        // by the class value and not by position, so class 10 is classBox(10) even when it is the
        // first row. The cast fits whole-number classes, which is what the callers load.
        for (int i = 1; i <= window->ClassCount; ++i)
            t << window->classBox(static_cast<int>(window->ClassValues[static_cast<std::size_t>(i)]))->text();
        return t;
    }
    // The key is the class value, as in classBox: with classes 10 to 40 the third output is
    // out(30), not out(3).
    QLineEdit* out(int key) const { return window->outputBox(key); }

    std::unique_ptr<frmClass> window;
};

// The cells 3, 1.0, 2 and 1 give three classes, since 1.0 and 1 are the same number. With so few
// rows the scroll bar has nothing to move and its maximum stays 1. Box 31415 exists but is hidden;
// a class of that value is refused in a later test.
TEST_F(ClassWindowTest, ClassesAppearAscendingWhateverTheCellOrder) {
    load(write(QStringLiteral("c.asc"), "ncols 4\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 10\nNODATA_value -9999\n"
                                        "3 1.0 2 1 \n"));
    EXPECT_EQ(window->ClassCount, 3);
    EXPECT_EQ(classTexts(), (QStringList{QStringLiteral(" 1"), QStringLiteral(" 2"), QStringLiteral(" 3")}));
    EXPECT_EQ(window->Scrl->maximum(), 1);
    EXPECT_TRUE(window->classBox(1)->isVisible());
    EXPECT_FALSE(window->classBox(31415)->isVisible());
}

// The table has ten visible rows. Ten classes leave the scroll maximum at 1, and an eleventh
// raises it to 11 - 10 + 1 = 2. At position 2 the rows 2 to 11 are visible, and row 2 has moved up
// to the top, level with the scroll bar.
TEST_F(ClassWindowTest, TenRowsShowAndTheScrollBarMovesThem) {
    load(write(QStringLiteral("ten.asc"), classGrid(10, 1, [](int c, int) { return c; })));
    EXPECT_EQ(window->Scrl->maximum(), 1);
    load(write(QStringLiteral("eleven.asc"), classGrid(11, 1, [](int c, int) { return c; })));
    EXPECT_EQ(window->Scrl->maximum(), 2);
    EXPECT_FALSE(window->classBox(11)->isVisible());
    window->Scrl->setValue(2);
    EXPECT_FALSE(window->classBox(1)->isVisible());
    for (int key = 2; key <= 11; ++key) EXPECT_TRUE(window->classBox(key)->isVisible()) << key;
    EXPECT_EQ(window->classBox(2)->y(), window->findChild<QScrollBar*>(QStringLiteral("Scrl"))->y());
}

// A row key is the class rounded to a whole number. 0.9 and 1.2 both become 1, so the second of
// them is refused; cutting off the decimals would give 0 and 1 and no clash. These grids have no
// NODATA_value line, so -1 counts as a class and fails on the key range.
TEST_F(ClassWindowTest, ValuesThatCannotBeRowsEndInTheErrorBox) {
    struct Case {
        QByteArray cells;
        QString message;
    };
    const Case cases[] = {
        {"0.9 1.2", QStringLiteral("The class 1.2 cannot have a row: another class has the row key 1.")},
        {"31415 1", QStringLiteral("The class 31415 cannot have a row: its row key 31415 is reserved.")},
        {"-1 1", QStringLiteral("The class -1 cannot have a row: its row key lies outside 0 to 32767.")},
    };
    for (const Case& c : cases) {
        const QString file = write(QStringLiteral("bad.asc"), "ncols 2\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 10\n" +
                                                                  c.cells + "\n");
        window->txtClassFile->setText(file);
        // The preview question comes before the grid's values are judged, so the error box is
        // queued behind it even though the answer is No.
        ui.expectMessage(PreviewQuestion, Answer::No).expectMessage(c.message, Answer::OK, QStringLiteral("Error!"));
        click(*window, QStringLiteral("cmdLoad"));
        // A failed load must still end like a finished one, with the bar at 100 and the window
        // enabled, or the user could not try another file.
        EXPECT_EQ(window->prog->value(), 100);
        EXPECT_TRUE(window->isEnabled());
    }
    // After the error the table's buttons do nothing.
    click(*window, QStringLiteral("cmdCopy"));
    // No save dialog is queued for this click, because without a table there is nothing to export.
    click(*window, QStringLiteral("cmdGen"));
    // No-data cells are no class: -9999 loads.
    load(write(QStringLiteral("nd.asc"), "ncols 2\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 10\nNODATA_value -9999\n"
                                         "-9999 4\n"));
    // Were -9999 taken as a class, this load would end in the range error, as -1 did above.
    EXPECT_EQ(classTexts(), QStringList{QStringLiteral(" 4")});
}

// Three ways for a load to stop before it reads a grid. The table of three classes loaded first
// has to survive them, as ClassCount staying 3 shows after the cancelled ones.
TEST_F(ClassWindowTest, LoadQuestionsAndMissingFile) {
    load(write(QStringLiteral("c.asc"), classGrid(3, 1, [](int c, int) { return c; })));
    window->txtClassFile->setText(path(QStringLiteral("none.asc")));
    ui.expectMessage(QStringLiteral("Class File Does not Exist!"));
    click(*window, QStringLiteral("cmdLoad"));
    // Cancel at the preview question keeps the table.
    window->txtClassFile->setText(write(QStringLiteral("d.asc"), classGrid(2, 1, [](int c, int) { return 10 * c; })));
    // d.asc holds two classes, so a count of 3 afterwards can only come from the table loaded
    // before.
    ui.expectMessage(PreviewQuestion, Answer::Cancel);
    click(*window, QStringLiteral("cmdLoad"));
    EXPECT_EQ(window->ClassCount, 3);
    // An empty box asks for the file first.
    window->txtClassFile->clear();
    // With the dialog cancelled there is no file, so the preview question is not expected.
    ui.expectOpenFile(QStringLiteral("Load Class Data"), Cancelled);
    click(*window, QStringLiteral("cmdLoad"));
    EXPECT_EQ(window->ClassCount, 3);
}

// A good table is loaded first so that a refused grid has something to clear. The click on cmdGen
// after each refusal has no save dialog queued, which ties the test to the table being gone rather
// than left from the earlier file.
TEST_F(ClassWindowTest, GridsTheGridRuleRefusesAreNamedAndLeaveNoTable) {
    load(write(QStringLiteral("c.asc"), classGrid(3, 1, [](int c, int) { return c; })));
    const QString hostile = path(QStringLiteral("hostile"));
    QDir(folder).mkdir(QStringLiteral("hostile"));
    for (const auto& g : testing_support::makeHostileGrids(hostile.toStdString())) {
        SCOPED_TRACE(g.name);
        window->txtClassFile->setText(QString::fromStdString(g.path));
        // A folder fails the test for an existing file, so neither the preview question nor the
        // grid error follows, and the loop goes on before the checks meant for grids that were
        // opened.
        if (std::string(g.name) == "folder") {
            ui.expectMessage(QStringLiteral("Class File Does not Exist!"));  // no file, as the box asks for one
            click(*window, QStringLiteral("cmdLoad"));
            continue;
        }
        // Yes is answered here so that the refusal is also tried on the road that would draw a
        // preview.
        ui.expectMessage(PreviewQuestion, Answer::Yes)
            .expectMessage(QString::fromStdString(testing_support::hostileGridMessage(g)), Answer::OK,
                           QStringLiteral("Error!"));
        click(*window, QStringLiteral("cmdLoad"));
        EXPECT_TRUE(window->isEnabled());
        // Nothing to export from it.
        click(*window, QStringLiteral("cmdGen"));
    }
    QFile::remove(hostile + QStringLiteral("/sparse.asc"));
}

TEST_F(ClassWindowTest, TableButtonsAndCsvFiles) {
    load(write(QStringLiteral("c.asc"), classGrid(4, 1, [](int c, int) { return 10 * c; })));
    out(10)->setText(QStringLiteral(" 10"));
    out(20)->setText(QString());
    out(30)->setText(QStringLiteral("40"));
    out(40)->setText(QStringLiteral(" 20"));
    // Scaling runs over the outputs, not over the classes: the lowest is 10 and the highest 40, so
    // 20 becomes (20 - 10) / 30 * 255 = 85. The empty output takes no part in the range and stays
    // empty.
    click(*window, QStringLiteral("cmdScale"));
    EXPECT_EQ(out(10)->text(), QStringLiteral(" 0"));
    EXPECT_EQ(out(20)->text(), QString());
    EXPECT_EQ(out(30)->text(), QStringLiteral(" 255"));
    EXPECT_EQ(out(40)->text(), QStringLiteral(" 85"));

    const QString csv = path(QStringLiteral("out.csv"));
    ui.expectSaveFile(QStringLiteral("Export CSV"), csv);
    click(*window, QStringLiteral("cmdExport"));
    // The outputs are joined by a comma and a space with their text as it stands. The empty one
    // leaves nothing between its separators, and the space in front of 255 and 85 belongs to the
    // output text, which makes two.
    EXPECT_EQ(fileBytes(csv), QByteArray(" 0, ,  255,  85\r\n"));

    // Copy gives each class its own value as output, replacing the scaled ones.
    click(*window, QStringLiteral("cmdCopy"));
    EXPECT_EQ(out(30)->text(), QStringLiteral(" 30"));
    // Values fill the outputs from the first row on with the spaces around them removed. Two
    // values change two rows, and the third keeps the 30 that was copied.
    ui.expectOpenFile(QStringLiteral("Import CSV for Class Values"), write(QStringLiteral("two.csv"), "5, 7\r\n"));
    click(*window, QStringLiteral("cmdImport"));
    EXPECT_EQ(out(10)->text(), QStringLiteral("5"));
    EXPECT_EQ(out(20)->text(), QStringLiteral("7"));
    EXPECT_EQ(out(30)->text(), QStringLiteral(" 30"));
    // Line ends separate values just as commas do: 3, 4 and 5 carry on after 2. The fourth value
    // lands in class 40, and the fifth has no row and is dropped.
    ui.expectOpenFile(QStringLiteral("Import CSV for Class Values"), write(QStringLiteral("five.csv"), "1,2\n3,4,5\n"));
    click(*window, QStringLiteral("cmdImport"));
    EXPECT_EQ(out(40)->text(), QStringLiteral("4"));
    click(*window, QStringLiteral("cmdClear"));
    EXPECT_EQ(out(40)->text(), QString());
}

// Width 225 for 100 columns is a scale of 2.25, and 50 rows give 112.5, shown as 112. (c - 1) / 20
// + 1 is integer division: column 20 is still class 1, column 21 starts class 2.
TEST_F(ClassWindowTest, PreviewMarksTheFocusedClass) {
    // 100 x 50 cells: class 1 to 5 by bands of 20 columns.
    load(write(QStringLiteral("p.asc"), classGrid(100, 50, [](int c, int) { return (c - 1) / 20 + 1; })), Answer::Yes);
    EXPECT_EQ(window->picPrev->width(), 225);
    EXPECT_EQ(window->picPrev->height(), 112);
    EXPECT_EQ(window->prog->value(), 100);
    const QImage kept = window->keptPreview();
    // Class 2 of 1 to 5 lies at (2 - 1) / 4 * 255 = 63.75. Rounded that is the 64, and 255 - 63.75
    // = 191.25 gives the 191.
    const QRgb class2 = qRgb(64, 191, 64);  // t = 63.75
    ASSERT_FALSE(kept.isNull());
    int class2Pixels = 0;
    // Counts the pixels of class 2 first, as the comparison below would prove nothing about
    // marking if there were none. The mask drops the alpha byte, so just the colour is compared.
    for (int y = 0; y < kept.height(); ++y)
        for (int x = 0; x < kept.width(); ++x)
            if ((kept.pixel(x, y) & 0xFFFFFF) == (class2 & 0xFFFFFF)) ++class2Pixels;
    EXPECT_GT(class2Pixels, 0);

    // Focus marks the class in the shown picture while the kept one stays unmarked. Class 2 must
    // turn red and the other pixels must equal the kept picture.
    window->txtOut_GotFocus(2);
    QImage shown = window->shownPreview();
    for (int y = 0; y < kept.height(); ++y)
        for (int x = 0; x < kept.width(); ++x) {
            const bool wasClass2 = (kept.pixel(x, y) & 0xFFFFFF) == (class2 & 0xFFFFFF);
            const QRgb expected = wasClass2 ? qRgb(255, 0, 0) : kept.pixel(x, y);
            ASSERT_EQ(shown.pixel(x, y) & 0xFFFFFF, expected & 0xFFFFFF) << x << "," << y;
        }
    // Marking the next class has to start from the kept picture again; drawn over the shown one,
    // class 2 would stay red.
    window->txtOut_GotFocus(5);
    shown = window->shownPreview();
    bool class2Back = false;
    for (int y = 0; y < kept.height() && !class2Back; ++y)
        for (int x = 0; x < kept.width(); ++x)
            if ((shown.pixel(x, y) & 0xFFFFFF) == (class2 & 0xFFFFFF)) class2Back = true;
    EXPECT_TRUE(class2Back);
}

TEST_F(ClassWindowTest, ExportAfterAutoFillAndOverTheClassGrid) {
    const QString grid = write(QStringLiteral("c.asc"), "ncols 3\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 10\n"
                                                        "NODATA_value -9999\n2 -9999 1\n");
    load(grid);
    click(*window, QStringLiteral("cmdCopy"));
    const QString factor = path(QStringLiteral("f.asc"));
    ui.expectSaveFile(QStringLiteral("Export .asc From Class Data"), factor).expectMessage(QStringLiteral("Finished!"));
    click(*window, QStringLiteral("cmdGen"));
    // The cells keep the order of the grid, not that of the table. A copied output brings its own
    // leading space besides the separator, hence two spaces before 2 and 1 and one before -9999.
    EXPECT_EQ(fileBytes(factor), QByteArray("ncols 3\r\nnrows 1\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\n"
                                            "NODATA_value -9999\r\n  2 -9999  1\r\n"));

    // An empty output is refused; nothing is written.
    out(2)->clear();
    // The empty output is reported after the file has been chosen, so the check that g.asc does
    // not exist matters.
    ui.expectSaveFile(QStringLiteral("Export .asc From Class Data"), path(QStringLiteral("g.asc")))
        .expectMessage(QStringLiteral("The output of class 2 is empty; nothing was written."));
    click(*window, QStringLiteral("cmdGen"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("g.asc"))));

    // Over the class grid itself: Yes replaces it, only the factor grid remains.
    out(2)->setText(QStringLiteral("200"));
    // Source and target are one file here, so the classes must have been read before the file is
    // replaced. The folder listing below also shows that no helper file is left behind.
    ui.expectSaveFile(QStringLiteral("Export .asc From Class Data"), grid)
        .expectMessage(QStringLiteral("File already exists! Overwrite?"), Answer::Yes, QStringLiteral("Save Model Information"))
        .expectMessage(QStringLiteral("Finished!"));
    click(*window, QStringLiteral("cmdGen"));
    EXPECT_EQ(fileBytes(grid), QByteArray("ncols 3\r\nnrows 1\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\n"
                                          "NODATA_value -9999\r\n 200 -9999  1\r\n"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files),
              (QStringList{QStringLiteral("c.asc"), QStringLiteral("f.asc")}));
}

// The export yields to the event loop, where a close could delete the window under the running
// code. The window has to refuse the close, finish the file and close afterwards.
TEST_F(ClassWindowTest, ClosingDuringTheExportWaitsForIt) {
    window.reset();
    // A QPointer turns null when its object is deleted, so the test can ask whether the window
    // still exists without touching freed memory.
    QPointer<frmClass> w = new frmClass;
    w->setAttribute(Qt::WA_DeleteOnClose, true);
    w->show();
    w->txtClassFile->setText(write(QStringLiteral("c.asc"), classGrid(2, 2, [](int c, int) { return c; })));
    ui.expectMessage(PreviewQuestion, Answer::No);
    click(*w, QStringLiteral("cmdLoad"));
    click(*w, QStringLiteral("cmdCopy"));
    // The user closes the window while the export yields; the event loop then deletes what has closed.
    bool refused = true;
    ui.onProcessEvents([&] {
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The result is carried over all yields: one yield at which the window is gone or hidden
        // makes it false for good.
        refused = refused && w && w->isVisible();
    });
    const QString factor = path(QStringLiteral("f.asc"));
    ui.expectSaveFile(QStringLiteral("Export .asc From Class Data"), factor).expectMessage(QStringLiteral("Finished!"));
    click(*w, QStringLiteral("cmdGen"));
    // The hook holds references to locals of this test and would close the window again, so it is
    // taken out before the checks.
    ui.onProcessEvents({});
    EXPECT_TRUE(refused);
    ASSERT_TRUE(w);
    EXPECT_EQ(fileBytes(factor), QByteArray("ncols 2\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\n"
                                            "NODATA_value -9999\r\n  1  2\r\n  1  2\r\n"));
    // The close is carried out once the export has ended.
    QCoreApplication::sendPostedEvents();
    // Deferred deletes are asked for by type, as no event loop runs here to carry them out. A null
    // w also shows that the hook did run, since nothing else closes this window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
}

// Runs both exports against a write that fails midway and one that fails at the final commit. The
// outputs are copied once before the loop, so the second round also shows that a failed export
// leaves the table usable.
TEST_F(ClassWindowTest, AFullDiskKeepsTheOldFilesAndSaysSo) {
    const QByteArray classes = "ncols 2\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 10\nNODATA_value -9999\n2 1\n";
    const QString grid = write(QStringLiteral("c.asc"), classes);
    const QString csv = write(QStringLiteral("out.csv"), "old\r\n");
    load(grid);
    click(*window, QStringLiteral("cmdCopy"));
    for (const bool atCommit : {false, true}) {
        const auto full = atCommit ? WriteFaultScope::failingCommit() : WriteFaultScope::failingWrite(3);
        // The factor grid over the class grid itself, then the outputs as a list.
        ui.expectSaveFile(QStringLiteral("Export .asc From Class Data"), grid)
            .expectMessage(QStringLiteral("File already exists! Overwrite?"), Answer::Yes,
                           QStringLiteral("Save Model Information"))
            .expectMessage(QStringLiteral("Cannot write \"") + grid + QStringLiteral("\": the disk is full"));
        click(*window, QStringLiteral("cmdGen"));
        // Without this check, unchanged bytes could also mean that the export had not tried to
        // write.
        EXPECT_TRUE(full.fired());
        EXPECT_EQ(fileBytes(grid), classes);
        const auto fullAgain = atCommit ? WriteFaultScope::failingCommit() : WriteFaultScope::failingWrite(1);
        ui.expectSaveFile(QStringLiteral("Export CSV"), csv)
            .expectMessage(QStringLiteral("File already exists! Overwrite?"), Answer::Yes,
                           QStringLiteral("Save Model Information"))
            .expectMessage(QStringLiteral("Cannot write \"") + csv + QStringLiteral("\": the disk is full"));
        click(*window, QStringLiteral("cmdExport"));
        EXPECT_TRUE(fullAgain.fired());
        EXPECT_EQ(fileBytes(csv), QByteArray("old\r\n"));
        // Neither failure may leave a partly written helper file beside the old ones.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{QStringLiteral("c.asc"), QStringLiteral("out.csv")}));
    }
}

// The openers are given to frmMain by hand, and its menu entries then create the windows as its
// children, which is why findChild finds them. The fixture's own window is not needed and goes
// first.
TEST_F(ClassWindowTest, BothWindowsOpenFromTheMainWindow) {
    window.reset();
    auto main = std::make_unique<frmMain>();
    main->setOpener(MainWindowTool::ClassMap, singleToolWindow<frmClass>(*main));
    main->setOpener(MainWindowTool::TimeStepMapsFromCsv, singleToolWindow<frmGenTSMaps>(*main));
    main->show();
    click(*main, QStringLiteral("mClass"));
    auto* classes = main->findChild<frmClass*>();
    ASSERT_NE(classes, nullptr);
    EXPECT_EQ(classes->windowTitle(), QStringLiteral("Create Factor from Class Data Set"));
    click(*main, QStringLiteral("mGenFCSV"));
    auto* steps = main->findChild<frmGenTSMaps*>();
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(steps->windowTitle(), QStringLiteral("Create Time Step Factor Files"));
    // One window is closed by its button and the other by close(); both have to end in deletion,
    // not just in hiding.
    click(*classes, QStringLiteral("cmdExit"));
    steps->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main->findChild<frmClass*>(), nullptr);
    EXPECT_EQ(main->findChild<frmGenTSMaps*>(), nullptr);
}

}  // namespace
}  // namespace vorda::test
