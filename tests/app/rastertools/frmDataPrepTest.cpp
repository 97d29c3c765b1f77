// The data preparation window: its four lists, the output-name actions, the question before files are
// written, and the Scale and Trim runs over real grids in a scratch folder.
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QComboBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "app/rastertools/frmDataPrep.h"
#include "app/rastertools/frmDataTrim.h"
#include "app/shell/DrivePickers.h"
#include "app/shell/Module1.h"
#include "core/shell/WriteFaultScope.h"
#include "app/shell/frmMain.h"
#include "RasterToolTest.h"
#include "platform/LongWork.h"
#include "support/HostileGrids.h"
#include "support/ScriptedPlatform.h"
#include "support/QtTestFiles.h"
#include "support/WindowTest.h"

namespace vorda::test {
namespace {

// Reads the texts on display: bare file names for the factor list, full paths for the output list.
QStringList items(const QListWidget& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) texts << list.item(i)->text();
    return texts;
}

// A 3 x 2 grid at (xll, 0), cellsize 10, cells base + 1 to base + 6.
QByteArray grid(int base, int xll = 0) {
    QByteArray t = "ncols 3\nnrows 2\nxllcorner " + QByteArray::number(xll) +
                   "\nyllcorner 0\ncellsize 10\nNODATA_value -9999\n";
    for (int r = 0; r < 2; ++r) {
        // The values count on from row to row: grid(10) holds 11 12 13 and 14 15 16. As the cells
        // are 10 wide, an xll of 10 moves a grid one column to the right, which the trim tests
        // build on.
        for (int c = 1; c <= 3; ++c) t += ' ' + QByteArray::number(base + 3 * r + c);
        t += '\n';
    }
    return t;
}

// Owns one open data preparation window over the scratch folder. Tests that put frmMain or a fresh
// window in its place reset or reassign the pointer.
class DataPrepTest : public RasterToolTest {
protected:
    void SetUp() override {
        // The base part must run first, because the window opens in the working directory that it
        // sets.
        RasterToolTest::SetUp();
        window = std::make_unique<frmDataPrep>();
        window->show();
    }
    void TearDown() override {
        // The window is destroyed while the shared state it was built on is still in place.
        window.reset();
        RasterToolTest::TearDown();
    }
    // Queues the chosen file and then clicks, since the dialog is answered during the click. No
    // message is scripted, so this suits files that are accepted or silently skipped.
    void add(const QString& file) {
        ui.expectOpenFile(QStringLiteral("Load a Factor"), file);
        click(*window, QStringLiteral("cmdAdd"));
    }
    // Replaces the selection instead of adding to it. Setting it in the factor list is enough, as
    // the window mirrors it to the output list.
    void select(std::initializer_list<int> rows) {
        window->lstFactorsD->clearSelection();
        for (int r : rows) window->lstFactorsD->item(r)->setSelected(true);
    }
    QStringList outputs() const { return items(*window->lstOutputD); }

    std::unique_ptr<frmDataPrep> window;
};

// The working directory is stored with a slash at its end, while the folder list gives the path
// without one. "All" is the starting choice, so the actions in the tests below work on every row
// until ckSelected is set.
TEST_F(DataPrepTest, OpensEmptyInTheWorkingDirectory) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Data Preparation"));
    EXPECT_EQ(window->Dir->path(), folder);
    EXPECT_TRUE(window->ckAll->isChecked());
    EXPECT_EQ(window->Prog->value(), 100);
    EXPECT_EQ(window->lstFactorsD->count(), 0);
}

TEST_F(DataPrepTest, StarMakesANewOutputFolderAndMovesIntoIt) {
    ui.expectInput(QStringLiteral("Folder Name:"), QStringLiteral("scaled"));
    click(*window, QStringLiteral("cmdCreateFold"));
    EXPECT_EQ(window->Dir->path(), path(QStringLiteral("scaled")));
    EXPECT_TRUE(QDir(path(QStringLiteral("scaled"))).exists());
    // The same name again: the system's refusal under its title, the folder list stays.
    ui.expectInput(QStringLiteral("Folder Name:"), QStringLiteral("../scaled"))
        .expectMessage(QStringLiteral("File already exists"), Answer::OK, QStringLiteral("Error Creating Folder"));
    // The window now stands inside "scaled", so "../scaled" leads back to that same folder and
    // cannot be created. The failure must not move the folder list.
    click(*window, QStringLiteral("cmdCreateFold"));
    EXPECT_EQ(window->Dir->path(), path(QStringLiteral("scaled")));
}

// Four lists have to agree row by row: the two on display and the two vectors of paths behind
// them. A row missing from one of them would pair an input with another row's output.
TEST_F(DataPrepTest, AddingKeepsOneRowPerPathAndTheListsInStep) {
    const QString a = write(QStringLiteral("a.asc"), grid(0));
    write(QStringLiteral("A.asc"), grid(0));
    add(a);
    add(a);  // listed already: no row, no message
    add(path(QStringLiteral("A.asc")));  // another letter case is another file
    EXPECT_EQ(items(*window->lstFactorsD), (QStringList{QStringLiteral("a.asc"), QStringLiteral("A.asc")}));
    EXPECT_EQ(outputs(), (QStringList{a, path(QStringLiteral("A.asc"))}));
    EXPECT_EQ(window->lstFactors.size(), 2u);
    // A new row starts with its input path as output, so a run without any renaming works in
    // place.
    EXPECT_EQ(window->lstOutput, window->lstFactors);

    // A file that does not exist, and a cancelled dialog, add nothing.
    ui.expectOpenFile(QStringLiteral("Load a Factor"), path(QStringLiteral("none.asc")))
        .expectMessage(QStringLiteral("File Doesn't Exist"), Answer::OK, QStringLiteral("Load Model Information"));
    click(*window, QStringLiteral("cmdAdd"));
    ui.expectOpenFile(QStringLiteral("Load a Factor"), Cancelled);
    click(*window, QStringLiteral("cmdAdd"));
    EXPECT_EQ(window->lstFactorsD->count(), 2);
    // Looks at the cancelled dialog, the last one shown. The filter offers two extensions, and the
    // file name holds the folder with both patterns.
    const ShownDialog* dialog = ui.lastShown(DialogKind::OpenFile);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->file.filter, QStringLiteral("ASCII Raster (.asc, .grd)|*.asc;*.grd"));
    EXPECT_EQ(dialog->file.fileName, folder + QStringLiteral("/*.asc;*.grd"));
}

// The files are written with b first, so the expected order comes from sorting. c.grd is left out,
// although the dialog for single files offers that extension too.
TEST_F(DataPrepTest, ReadDirectoryTakesAscFilesInAnyCaseAlphabetically) {
    write(QStringLiteral("b.ASC"), grid(0));
    write(QStringLiteral("a.asc"), grid(0));
    write(QStringLiteral("c.grd"), grid(0));
    click(*window, QStringLiteral("cdmDirRead"));
    click(*window, QStringLiteral("cdmDirRead"));  // again: nothing new
    EXPECT_EQ(items(*window->lstFactorsD), (QStringList{QStringLiteral("a.asc"), QStringLiteral("b.ASC")}));
}

// These actions change output names and nothing on disk. "a.b.asc" is there because a name with
// two dots shows where the suffix goes.
TEST_F(DataPrepTest, OutputNameActions) {
    write(QStringLiteral("a.b.asc"), grid(0));
    write(QStringLiteral("c.asc"), grid(0));
    click(*window, QStringLiteral("cdmDirRead"));
    const QString ab = path(QStringLiteral("a.b.asc")), c = path(QStringLiteral("c.asc"));

    ui.expectInput(QStringLiteral("Prefix to Add:"), QStringLiteral("s_"));
    click(*window, QStringLiteral("cmdPrefix"));
    ui.expectInput(QStringLiteral("Prefix to Add:"), QStringLiteral("t_"));
    click(*window, QStringLiteral("cmdPrefix"));
    // Prefixes pile up, the newest in front, and go before the file name and not before the path.
    EXPECT_EQ(outputs(), (QStringList{path(QStringLiteral("t_s_a.b.asc")), path(QStringLiteral("t_s_c.asc"))}));
    // Reset drops both prefixes at once and returns to the paths the rows started with.
    click(*window, QStringLiteral("cmdResetOut"));
    EXPECT_EQ(outputs(), (QStringList{ab, c}));

    ui.expectInput(QStringLiteral("Suffix to Add:"), QStringLiteral("_s"));
    click(*window, QStringLiteral("cmdSuffix"));
    // The suffix goes before the last dot, so "a.b.asc" becomes "a.b_s.asc" and the extension
    // stays.
    EXPECT_EQ(outputs(), (QStringList{path(QStringLiteral("a.b_s.asc")), path(QStringLiteral("c_s.asc"))}));

    // Empty and cancelled answers change nothing; typed separators cannot leave the folder.
    ui.expectInput(QStringLiteral("Suffix to Add:"), QString()).expectInput(QStringLiteral("Prefix to Add:"), Cancelled);
    click(*window, QStringLiteral("cmdSuffix"));
    click(*window, QStringLiteral("cmdPrefix"));
    ui.expectInput(QStringLiteral("Prefix to Add:"), QStringLiteral("../"));
    click(*window, QStringLiteral("cmdPrefix"));
    // The slash of "../" is turned into an underscore, which makes ".._c_s.asc" a plain name in
    // the same folder. The suffix from before is still there, as the empty and cancelled answers
    // changed nothing.
    EXPECT_EQ(outputs()[1], path(QStringLiteral(".._c_s.asc")));

    // Set as Output Directory: the open folder, the file name kept.
    QDir(folder).mkdir(QStringLiteral("out"));
    window->Dir->setPath(path(QStringLiteral("out")));
    // The folder part is replaced by the open folder, and the name keeps the prefix and suffix
    // collected so far.
    click(*window, QStringLiteral("cmdSetasOut"));
    EXPECT_EQ(outputs()[0], path(QStringLiteral("out/.._a.b_s.asc")));

    // "Selected" with nothing selected changes nothing.
    window->ckSelected->setChecked(true);
    // An empty selection means no rows here and does not fall back to all of them.
    click(*window, QStringLiteral("cmdResetOut"));
    EXPECT_EQ(outputs()[0], path(QStringLiteral("out/.._a.b_s.asc")));
    // With row 1 selected only row 1 changes.
    select({1});
    click(*window, QStringLiteral("cmdResetOut"));
    EXPECT_EQ(outputs(), (QStringList{path(QStringLiteral("out/.._a.b_s.asc")), c}));
}

// taken.asc is on disk but not in the list, so choosing it brings up the overwrite question. No
// asks again for the same row, Yes accepts the path and goes on, Cancel leaves the row as it was.
TEST_F(DataPrepTest, ChangeOutputAsksForEachRow) {
    for (const char* name : {"a.asc", "b.asc", "c.asc", "taken.asc"}) write(QString::fromLatin1(name), grid(0));
    for (const char* name : {"a.asc", "b.asc", "c.asc"}) add(path(QString::fromLatin1(name)));
    const QString a = path(QStringLiteral("a.asc"));
    ui.expectSaveFile(QStringLiteral("New Output File for a.asc"), path(QStringLiteral("taken.asc")))
        .expectMessage(QStringLiteral("Overwrite Existing File?"), Answer::No, QStringLiteral("Set Output File"),
                       MessageButtons::YesNoCancel)
        .expectSaveFile(QStringLiteral("New Output File for a.asc"), path(QStringLiteral("new_a.asc")))
        .expectSaveFile(QStringLiteral("New Output File for b.asc"), path(QStringLiteral("taken.asc")))
        .expectMessage(QStringLiteral("Overwrite Existing File?"), Answer::Yes, QStringLiteral("Set Output File"))
        .expectSaveFile(QStringLiteral("New Output File for c.asc"), path(QStringLiteral("taken.asc")))
        .expectMessage(QStringLiteral("Overwrite Existing File?"), Answer::Cancel, QStringLiteral("Set Output File"));
    click(*window, QStringLiteral("cmdChngOut"));
    EXPECT_EQ(outputs(), (QStringList{path(QStringLiteral("new_a.asc")), path(QStringLiteral("taken.asc")),
                                      path(QStringLiteral("c.asc"))}));
    // The dialog proposes the row's present output, which for the third row is still its input
    // path.
    EXPECT_EQ(ui.lastShown(DialogKind::SaveFile)->file.fileName, path(QStringLiteral("c.asc")));

    // Reset Output returns to the path chosen, not to the input.
    ui.expectInput(QStringLiteral("Prefix to Add:"), QStringLiteral("p"));
    click(*window, QStringLiteral("cmdPrefix"));
    // Takes off the prefix that made it "pnew_a.asc". The chosen path has become the row's base,
    // so a reset cannot bring back a.asc, which a later run would then overwrite.
    click(*window, QStringLiteral("cmdResetOut"));
    EXPECT_EQ(outputs()[0], path(QStringLiteral("new_a.asc")));

    // A cancelled dialog ends the action: later rows stay.
    ui.expectSaveFile(QStringLiteral("New Output File for a.asc"), Cancelled);
    // One dialog is scripted for three rows: had the action gone on after the cancel, the second
    // row would have asked as well.
    click(*window, QStringLiteral("cmdChngOut"));
    EXPECT_EQ(outputs()[1], path(QStringLiteral("taken.asc")));
    EXPECT_NE(a, outputs()[0]);
}

// Selection is mirrored in both directions, for selecting and for deselecting, so that a delete
// started from either list takes the same rows out of both.
TEST_F(DataPrepTest, SelectionIsMirroredAndDeleteRemovesTheSelectedRows) {
    for (const char* name : {"a.asc", "b.asc", "c.asc", "d.asc"}) write(QString::fromLatin1(name), grid(0));
    click(*window, QStringLiteral("cdmDirRead"));
    window->lstFactorsD->item(1)->setSelected(true);
    EXPECT_TRUE(window->lstOutputD->item(1)->isSelected());
    window->lstOutputD->item(3)->setSelected(true);
    EXPECT_TRUE(window->lstFactorsD->item(3)->isSelected());
    window->lstOutputD->item(1)->setSelected(false);
    EXPECT_FALSE(window->lstFactorsD->item(1)->isSelected());

    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // At this point row 3 alone is selected, because row 1 was deselected through the output list.
    // The key goes to the output list, and yet both lists and both vectors lose d.asc.
    QCoreApplication::sendEvent(window->lstOutputD, &del);
    EXPECT_EQ(items(*window->lstFactorsD), (QStringList{QStringLiteral("a.asc"), QStringLiteral("b.asc"),
                                                        QStringLiteral("c.asc")}));
    EXPECT_EQ(window->lstFactors.size(), 3u);
    EXPECT_EQ(window->lstOutput.size(), 3u);

    // Nothing selected: Remove and Backspace change nothing.
    window->lstFactorsD->clearSelection();
    click(*window, QStringLiteral("cmdRemove"));
    // Calls the key handler directly. Backspace is tried with nothing selected, where it must not
    // take a row.
    window->lstFactorsD_KeyDown(Qt::Key_Backspace);
    EXPECT_EQ(window->lstFactorsD->count(), 3);
    select({0, 2});
    // Rows 0 and 2 go together. If row 0 were removed first and index 2 then used unchanged, it
    // would point past the two rows left, so the result b.asc covers that order too.
    click(*window, QStringLiteral("cmdRemove"));
    EXPECT_EQ(items(*window->lstFactorsD), QStringList{QStringLiteral("b.asc")});
    EXPECT_EQ(outputs(), QStringList{path(QStringLiteral("b.asc"))});
    click(*window, QStringLiteral("cmdClear"));
    EXPECT_EQ(window->lstOutputD->count(), 0);
    EXPECT_TRUE(window->lstFactors.empty() && window->lstOutput.empty());
}

// Two different losses are asked about: an output that is an input of the list, and an output that
// is some other existing file. The third case has both and gets one joint question.
TEST_F(DataPrepTest, ScaleAsksBeforeFilesAreModifiedOrOverwritten) {
    write(QStringLiteral("a.asc"), grid(0));
    write(QStringLiteral("b.asc"), grid(10));
    click(*window, QStringLiteral("cdmDirRead"));
    struct Case {
        const char* what;
        QString outputB;  // row 0 keeps its input as output unless outputA is given
        QString outputA;
        QString question;
    };
    const Case cases[] = {
        {"input modified", path(QStringLiteral("new_b.asc")), QString(),
         QStringLiteral("This will modify one or more original files! Continue anyway?")},
        {"file overwritten", path(QStringLiteral("b_old.asc")), path(QStringLiteral("new_a.asc")),
         QStringLiteral("This will overwrite existing files! Continue anyway?")},
        {"both", path(QStringLiteral("b_old.asc")), QString(),
         QStringLiteral("This will modify one or more original files and overwrite other existing files! Continue "
                        "anyway?")},
    };
    // Written after the folder was read, so b_old.asc is an existing file but not a row of the
    // list.
    write(QStringLiteral("b_old.asc"), "old");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The outputs are set as text in the list, without the dialogs. Row 0 writes over its own
        // input unless the case names another file.
        window->lstOutputD->item(0)->setText(c.outputA.isEmpty() ? path(QStringLiteral("a.asc")) : c.outputA);
        window->lstOutputD->item(1)->setText(c.outputB);
        // No ends the run at once: the question about the full data set, which two rows would
        // otherwise bring, is not scripted.
        ui.expectMessage(c.question, Answer::No, QString(), MessageButtons::YesNo);
        click(*window, QStringLiteral("cmdScale"));
    }
    EXPECT_EQ(fileBytes(path(QStringLiteral("b_old.asc"))), QByteArray("old"));
    EXPECT_EQ(fileBytes(path(QStringLiteral("a.asc"))), grid(0));
}

// With a single row there is no set to scale to, so that question is not expected. The cells 1 to
// 6 are spread over 0 to 255: 2 becomes (2 - 1) / 5 * 255 = 51.
TEST_F(DataPrepTest, ScaleInPlaceByEachGridsOwnRange) {
    const QString a = write(QStringLiteral("a.asc"), grid(0));
    add(a);
    ui.expectMessage(QStringLiteral("This will modify one or more original files! Continue anyway?"), Answer::Yes, QString())
        .expectMessage(QStringLiteral("Finished Scaling Files"));
    click(*window, QStringLiteral("cmdScale"));
    EXPECT_EQ(fileBytes(a), QByteArray("ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\n"
                                       "NODATA_value -9999\r\n 0 51 102\r\n 153 204 255\r\n"));
    // The grid is replaced in place, and nothing else may remain in the folder afterwards.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("a.asc")});
    EXPECT_EQ(window->Prog->value(), 100);
    // The shared long-work state must be released when the run ends, or it would still count as
    // busy for whatever starts next.
    EXPECT_FALSE(longWork().busy());
}

// A grid that cannot be written does not turn the run into an error box: it ends with the usual
// "Finished" message, which then lists the grid and the reason. Both a failing write and a failing
// commit must leave the old file whole.
TEST_F(DataPrepTest, ScaleOnAFullDiskKeepsTheGridAndNamesIt) {
    const QString a = write(QStringLiteral("a.asc"), grid(0));
    add(a);
    for (const bool atCommit : {false, true}) {
        const auto full = atCommit ? WriteFaultScope::failingCommit() : WriteFaultScope::failingWrite(2);
        ui.expectMessage(QStringLiteral("This will modify one or more original files! Continue anyway?"), Answer::Yes,
                         QString())
            .expectMessage(QStringLiteral("Finished Scaling Files, but these grids were not scaled:\n") + a +
                           QStringLiteral(": Cannot write \"") + a + QStringLiteral("\": the disk is full"));
        click(*window, QStringLiteral("cmdScale"));
        // Proves that the fault was met. The unchanged file alone could also come from a run that
        // did not write.
        EXPECT_TRUE(full.fired());
        EXPECT_EQ(fileBytes(a), grid(0));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("a.asc")});
        // The failed run has to release the long-work state as well; the second round starts from
        // it.
        EXPECT_FALSE(longWork().busy());
    }
}

// Rows are worked through in order. If row 0 wrote b.asc, row 1 would then read the result of row
// 0 as its input. The refusal comes even after Yes to overwriting, since that answer does not
// cover this loss.
TEST_F(DataPrepTest, ScaleRefusesAnOutputOverALaterRowsInput) {
    write(QStringLiteral("a.asc"), grid(0));
    write(QStringLiteral("b.asc"), grid(10));
    click(*window, QStringLiteral("cdmDirRead"));
    window->lstOutputD->item(0)->setText(path(QStringLiteral("b.asc")));
    window->lstOutputD->item(1)->setText(path(QStringLiteral("s_b.asc")));
    ui.expectMessage(QStringLiteral("This will overwrite existing files! Continue anyway?"), Answer::Yes, QString())
        .expectMessage(QStringLiteral("The output file ") + path(QStringLiteral("b.asc")) +
                       QStringLiteral(" is the input grid ") + path(QStringLiteral("b.asc")) +
                       QStringLiteral(" of a later row, which would be replaced before it is scaled. Choose another "
                                      "output file; nothing was written."));
    click(*window, QStringLiteral("cmdScale"));
    EXPECT_EQ(fileBytes(path(QStringLiteral("b.asc"))), grid(10));
    // Row 1 has a harmless output, but the refusal holds for the whole run and not just for the
    // row that causes it.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("s_b.asc"))));
}

// "out.asc" and "./out.asc" are two spellings of one file, so the outputs must be compared as
// files and not as text. The message uses the spelling of the second row, where the clash is
// found.
TEST_F(DataPrepTest, ScaleAndTrimRefuseOneOutputForTwoRows) {
    write(QStringLiteral("a.asc"), grid(0));
    write(QStringLiteral("b.asc"), grid(10, 10));
    click(*window, QStringLiteral("cdmDirRead"));
    const QString shared = path(QStringLiteral("out.asc"));
    window->lstOutputD->item(0)->setText(shared);
    window->lstOutputD->item(1)->setText(path(QStringLiteral("./out.asc")));
    const QString refusal = QStringLiteral("The output file ") + path(QStringLiteral("./out.asc")) +
                            QStringLiteral(" is given to more than one row, so one result would replace another. "
                                           "Choose another output file; nothing was written.");
    // Neither spelling exists on disk, so no overwrite question comes before the refusal.
    ui.expectMessage(refusal);
    click(*window, QStringLiteral("cmdScale"));
    ui.expectModal(QStringLiteral("frmDataTrim"), [](QWidget& dialog) { click(dialog, QStringLiteral("cmdOK")); })
        .expectMessage(refusal);
    // Trimming shows its own window first and checks the outputs after OK, while scaling checks
    // them straight away.
    click(*window, QStringLiteral("cmdTrim"));
    EXPECT_FALSE(QFile::exists(shared));
}

// One row has an unreadable input and another an output in a folder that does not exist. Neither
// stops the run: the first row is written, and the closing message lists both failures in row
// order.
TEST_F(DataPrepTest, ScaleGoesOnPastGridsItCannotReadAndNamesThem) {
    write(QStringLiteral("a.asc"), grid(0));
    // The header promises 3 x 2 = 6 cells, but two follow.
    const QString bad = write(QStringLiteral("b.asc"), "ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 10\n1 2\n");
    write(QStringLiteral("c.asc"), grid(100));
    click(*window, QStringLiteral("cdmDirRead"));
    ui.expectInput(QStringLiteral("Prefix to Add:"), QStringLiteral("s_"));
    click(*window, QStringLiteral("cmdPrefix"));
    // The missing folder is reported by a message of its own during the run and once more in the
    // closing list.
    window->lstOutputD->item(2)->setText(path(QStringLiteral("missing/s_c.asc")));
    ui.expectMessage(QStringLiteral("Would you like to scale the factors between the minimum and maximum values of the "
                                    "set rather than the individual files?"),
                     Answer::Yes, QStringLiteral("Scale to Full Data Set?"), MessageButtons::YesNoCancel)
        .expectMessage(path(QStringLiteral("missing/s_c.asc")) + QStringLiteral(" is not a valid output file!"))
        .expectMessage(QStringLiteral("Finished Scaling Files, but these grids were not scaled:\n") + bad +
                       QStringLiteral(": The grid \"") + bad +
                       QStringLiteral("\" is too short to hold the 6 cells its header gives.\n") + path(QStringLiteral("c.asc")) +
                       QStringLiteral(": its output folder does not exist"));
    // The set reaches from 1 to 106, as c.asc holds 101 to 106 and counts even though its result
    // cannot be written. The cell 2 becomes (2 - 1) / 105 * 255 = 2.43, with the two decimals that
    // the fixture sets.
    click(*window, QStringLiteral("cmdScale"));
    // The unreadable grid is left out of the set's range: 1 to 106 over a and c.
    EXPECT_EQ(fileBytes(path(QStringLiteral("s_a.asc"))),
              QByteArray("ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\n"
                         "NODATA_value -9999\r\n 0 2.43 4.86\r\n 7.29 9.71 12.14\r\n"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("s_b.asc"))));
}

// An empty list and "Selected" without a selection end in the same message. Scaling says so, where
// the output-name actions silently do nothing.
TEST_F(DataPrepTest, ScaleWithoutRowsAndCancelledSetQuestion) {
    ui.expectMessage(QStringLiteral("No Files to Scale"));
    click(*window, QStringLiteral("cmdScale"));
    write(QStringLiteral("a.asc"), grid(0));
    write(QStringLiteral("b.asc"), grid(0));
    click(*window, QStringLiteral("cdmDirRead"));
    window->ckSelected->setChecked(true);
    ui.expectMessage(QStringLiteral("No Files to Scale"));
    click(*window, QStringLiteral("cmdScale"));
    window->ckAll->setChecked(true);
    // The prefix gives both rows outputs that do not exist yet; otherwise the question about
    // modified originals would come before the one about the set.
    ui.expectInput(QStringLiteral("Prefix to Add:"), QStringLiteral("s_"));
    click(*window, QStringLiteral("cmdPrefix"));
    ui.expectMessage(QStringLiteral("Would you like to scale the factors between the minimum and maximum values of the "
                                    "set rather than the individual files?"),
                     Answer::Cancel);
    click(*window, QStringLiteral("cmdScale"));
    // Cancel is not the same as No: the count of 2 shows that no s_ file was written.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
}

// The number of rows is checked before the trim window opens, so no modal window is scripted.
TEST_F(DataPrepTest, TrimNeedsTwoFactors) {
    write(QStringLiteral("a.asc"), grid(0));
    click(*window, QStringLiteral("cdmDirRead"));
    ui.expectMessage(QStringLiteral("You must enter at least 2 factors to trim data"), Answer::OK,
                     QStringLiteral("Too few factors"));
    click(*window, QStringLiteral("cmdTrim"));
}

// Each grid is 30 wide and starts 10 further right than the one before. g0 ends at x 30, where g3
// begins, so the four together share no column; the result below is possible only if g1 and g3
// alone are used.
TEST_F(DataPrepTest, TrimOnlyTheSelectedRows) {
    for (int k = 0; k < 4; ++k) write(QStringLiteral("g%1.asc").arg(k), grid(10 * k, 10 * k));
    click(*window, QStringLiteral("cdmDirRead"));
    window->ckSelected->setChecked(true);
    select({1, 3});
    ui.expectModal(QStringLiteral("frmDataTrim"), [](QWidget& dialog) {
          // The cast relies on the object name that expectModal asked for. The window must list
          // the two selected rows and not the whole table, and it starts with the largest choice
          // set.
          auto& trim = static_cast<frmDataTrim&>(dialog);
          EXPECT_EQ(trim.windowTitle(), QStringLiteral("Trim Information"));
          EXPECT_TRUE(trim.optLargest->isChecked());
          EXPECT_EQ(trim.cboFactors->count(), 2);
          EXPECT_EQ(trim.cboFactors->currentText(), QStringLiteral("g1.asc"));
          click(dialog, QStringLiteral("cmdOK"));
      }).expectMessage(QStringLiteral("Done Trimming Data"));
    // The outputs are still the input paths, so g1.asc itself is replaced, with no question
    // scripted before it. g1 covers x 10 to 40 and g3 30 to 60, which leaves 30 to 40: the third
    // column of g1 with 13 and 16. The header is laid out in padded columns, unlike the one that
    // scaling writes.
    click(*window, QStringLiteral("cmdTrim"));
    // g1 at x 10 and g3 at x 30: one column in common.
    EXPECT_EQ(fileBytes(path(QStringLiteral("g1.asc"))),
              QByteArray("ncols          1\r\nnrows          2\r\nxllcorner      30\r\nyllcorner      0\r\n"
                         "cellsize       10\r\nNO_DATA value  -9999\r\n 13\r\n 16\r\n"));
    // The rows that were not selected must keep their bytes, including the LF line ends they were
    // written with.
    EXPECT_EQ(fileBytes(path(QStringLiteral("g0.asc"))), grid(0, 0));
    EXPECT_EQ(fileBytes(path(QStringLiteral("g2.asc"))), grid(20, 20));
    EXPECT_EQ(items(*window->lstFactorsD).size(), 4);
}

// The same rule as for scaling, with the wording for trimming. It is checked after the trim window
// is confirmed and before the first file is written, so row 0 must not have replaced b.asc.
TEST_F(DataPrepTest, TrimRefusesAnOutputOverALaterRowsInput) {
    write(QStringLiteral("a.asc"), grid(0));
    write(QStringLiteral("b.asc"), grid(10, 10));
    click(*window, QStringLiteral("cdmDirRead"));
    window->lstOutputD->item(0)->setText(path(QStringLiteral("b.asc")));
    window->lstOutputD->item(1)->setText(path(QStringLiteral("t_b.asc")));
    ui.expectModal(QStringLiteral("frmDataTrim"), [](QWidget& dialog) { click(dialog, QStringLiteral("cmdOK")); })
        .expectMessage(QStringLiteral("The output file ") + path(QStringLiteral("b.asc")) +
                       QStringLiteral(" is the input grid ") + path(QStringLiteral("b.asc")) +
                       QStringLiteral(" of a later row, which would be replaced before it is trimmed. Choose another "
                                      "output file; nothing was written."));
    click(*window, QStringLiteral("cmdTrim"));
    // The inputs are compared byte for byte, as a half-done trim would show in them first.
    EXPECT_EQ(fileBytes(path(QStringLiteral("a.asc"))), grid(0));
    EXPECT_EQ(fileBytes(path(QStringLiteral("b.asc"))), grid(10, 10));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("t_b.asc"))));
}

// All grids have to be read before the first result is written. a.asc is the first row and is
// fine, so a trim that worked row by row would have replaced it before reaching b.asc.
TEST_F(DataPrepTest, TrimStopsBeforeWritingWhenAGridCannotBeRead) {
    write(QStringLiteral("a.asc"), grid(0));
    const QString bad = write(QStringLiteral("b.asc"), "ncols 0\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 10\n1\n");
    click(*window, QStringLiteral("cdmDirRead"));
    ui.expectModal(QStringLiteral("frmDataTrim"), [](QWidget& dialog) { click(dialog, QStringLiteral("cmdOK")); })
        .expectMessage(QStringLiteral("The grid \"") + bad +
                       QStringLiteral("\" gives ncols as \"0\"; it must be a whole number from 1 to 32767."));
    click(*window, QStringLiteral("cmdTrim"));
    EXPECT_EQ(fileBytes(path(QStringLiteral("a.asc"))), grid(0));

    // Cancel writes nothing either.
    write(QStringLiteral("b.asc"), grid(0, 500));
    ui.expectModal(QStringLiteral("frmDataTrim"), [](QWidget& dialog) { click(dialog, QStringLiteral("cmdCancel")); });
    // b.asc has been rewritten as a readable grid, so the refusal from before cannot be what keeps
    // a.asc unchanged this time.
    click(*window, QStringLiteral("cmdTrim"));
    EXPECT_EQ(fileBytes(path(QStringLiteral("a.asc"))), grid(0));
}

// Pairs one good grid with each refused one and runs both actions, because they differ: trimming
// needs all its grids and stops, scaling treats them one by one and still writes the good one.
TEST_F(DataPrepTest, GridsTheGridRuleRefusesAreNamedAndNothingIsWrittenForThem) {
    const QString a = write(QStringLiteral("a.asc"), grid(0));
    QDir(folder).mkdir(QStringLiteral("hostile"));
    const QString hostile = path(QStringLiteral("hostile"));
    for (const auto& g : testing_support::makeHostileGrids(hostile.toStdString())) {
        SCOPED_TRACE(g.name);
        const QString bad = QString::fromStdString(g.path);
        const QString message = QString::fromStdString(testing_support::hostileGridMessage(g));
        // A fresh window for each grid, so rows and output names of the round before do not carry
        // over.
        window = std::make_unique<frmDataPrep>();
        window->show();
        add(a);
        if (std::string(g.name) == "folder") {
            // Not a file: refused as the list takes it.
            ui.expectOpenFile(QStringLiteral("Load a Factor"), bad)
                .expectMessage(QStringLiteral("File Doesn't Exist"), Answer::OK, QStringLiteral("Load Model Information"));
            click(*window, QStringLiteral("cmdAdd"));
            EXPECT_EQ(window->lstFactorsD->count(), 1);
            continue;
        }
        add(bad);
        ASSERT_EQ(window->lstFactorsD->count(), 2);
        // The prefix moves both outputs to new files. The inputs are then not in danger, and no
        // question about modified originals comes up before the scaling.
        ui.expectInput(QStringLiteral("Prefix to Add:"), QStringLiteral("s_"));
        click(*window, QStringLiteral("cmdPrefix"));

        // Trimming stops before anything is written.
        ui.expectModal(QStringLiteral("frmDataTrim"), [](QWidget& dialog) { click(dialog, QStringLiteral("cmdOK")); })
            .expectMessage(message);
        click(*window, QStringLiteral("cmdTrim"));
        // The good grid is the first row, so a missing s_a.asc shows that the trim read the second
        // one before writing.
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("s_a.asc"))));

        // Scaling goes on past it and names it.
        ui.expectMessage(QStringLiteral("Would you like to scale the factors between the minimum and maximum values "
                                        "of the set rather than the individual files?"),
                         Answer::No, QStringLiteral("Scale to Full Data Set?"), MessageButtons::YesNoCancel)
            .expectMessage(QStringLiteral("Finished Scaling Files, but these grids were not scaled:\n") + bad +
                           QStringLiteral(": ") + message);
        click(*window, QStringLiteral("cmdScale"));
        EXPECT_TRUE(QFile::exists(path(QStringLiteral("s_a.asc"))));
        // The output of the refused grid would land beside it in this folder and be the ninth
        // entry. System entries are counted too, so that special files among the inputs are not
        // overlooked.
        EXPECT_EQ(QDir(hostile).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size(), 8);
        EXPECT_EQ(fileBytes(a), grid(0));
        EXPECT_TRUE(window->isEnabled());
        // Left in place, s_a.asc would bring up the overwrite question in the next round, which is
        // not scripted.
        QFile::remove(path(QStringLiteral("s_a.asc")));
    }
    QFile::remove(hostile + QStringLiteral("/sparse.asc"));
}

// --- The road from the main window ----------------------------------------------------------------------

TEST_F(DataPrepTest, FromTheMainWindowReadScalePrefixAndTrim) {
    window.reset();
    auto main = std::make_unique<frmMain>();
    // Set again after frmMain has been built and before the menu entry opens the tool window,
    // which takes its starting folder from here.
    module1().Settings.WorkingDirectory = (folder + u'/').toStdString();
    // The window becomes a child of frmMain, so findChild can reach it below and can show at the
    // end that it has been deleted.
    main->setOpener(MainWindowTool::DataPrep, singleToolWindow<frmDataPrep>(*main));
    main->show();
    write(QStringLiteral("a.asc"), grid(0, 0));
    write(QStringLiteral("b.asc"), grid(10, 10));
    write(QStringLiteral("c.asc"), grid(20, 20));
    click(*main, QStringLiteral("mDPrep"));
    auto* prep = main->findChild<frmDataPrep*>();
    ASSERT_NE(prep, nullptr);
    click(*prep, QStringLiteral("cdmDirRead"));
    // Gives the three rows new output files, so scaling goes straight to the question about the
    // full data set.
    ui.expectInput(QStringLiteral("Prefix to Add:"), QStringLiteral("s_"));
    click(*prep, QStringLiteral("cmdPrefix"));
    ui.expectMessage(QStringLiteral("Would you like to scale the factors between the minimum and maximum values of the "
                                    "set rather than the individual files?"),
                     Answer::Yes)
        .expectMessage(QStringLiteral("Finished Scaling Files"));
    click(*prep, QStringLiteral("cmdScale"));
    // The set runs from 1 in a.asc to 26 in c.asc. The first cell of c.asc is 21 and becomes (21 -
    // 1) / 25 * 255 = 204, and the last one reaches 255.
    EXPECT_EQ(fileBytes(path(QStringLiteral("s_c.asc"))),
              QByteArray("ncols 3\r\nnrows 2\r\nxllcorner 20\r\nyllcorner 0\r\ncellsize 10\r\n"
                         "NODATA_value -9999\r\n 204 214.2 224.4\r\n 234.6 244.8 255\r\n"));

    ui.expectModal(QStringLiteral("frmDataTrim"), [](QWidget& dialog) {
          // The other choice in the trim window: the results cover the area of all three grids
          // together instead of the part they share.
          click(dialog, QStringLiteral("optSmallest"));
          click(dialog, QStringLiteral("cmdOK"));
      }).expectMessage(QStringLiteral("Done Trimming Data"));
    click(*prep, QStringLiteral("cmdTrim"));
    // Trimming reads the inputs and not the scaled files, so s_a.asc now holds 1 to 6 again and
    // the scaled values are replaced. The three grids span x 0 to 50, which makes five columns,
    // and the two that a.asc does not reach are filled with -9999.
    EXPECT_EQ(fileBytes(path(QStringLiteral("s_a.asc"))),
              QByteArray("ncols          5\r\nnrows          2\r\nxllcorner      0\r\nyllcorner      0\r\n"
                         "cellsize       10\r\nNO_DATA value  -9999\r\n 1 2 3 -9999 -9999\r\n 4 5 6 -9999 -9999\r\n"));
    prep->close();
    // Closing schedules the deletion, and without a running event loop it has to be delivered by
    // hand before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main->findChild<frmDataPrep*>(), nullptr);
}

}  // namespace
}  // namespace vorda::test
