// The time-step factor files window: choosing the map and the table, the row list, the checks before a
// run, the date questions of the "Date" suffix and the written grids.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "app/rastertools/frmGenTSMaps.h"
#include "app/shell/DrivePickers.h"
#include "app/shell/Module1.h"
#include "core/shell/WriteFaultScope.h"
#include "RasterToolTest.h"
#include "support/ScriptedPlatform.h"
#include "support/QtTestFiles.h"
#include "support/WindowTest.h"

namespace vorda::test {
namespace {

// Drives the time-step factor window through scripted dialogs and checks the grids it leaves on
// disk. The fixture prepares a map of three cells and a factor table, and the tests load them
// through the window's own buttons. A run multiplies the map by the factors of the chosen row, or
// by the factors of each cell's class, and writes one grid per factor column. Dialog answers are
// queued on ui before the click that opens the dialogs, in the order the window asks. Tests of
// refused runs look at the files on disk as well as at the message.
const QString WriteError = QStringLiteral("Error Writing Files!");
const QString DateTitle = QStringLiteral("Give Date Suffixes");
// The prompt lists the accepted words; the date test types "weeks" to be refused and "Month" to be
// taken.
const QString IncrementPrompt = QStringLiteral("Increment? (Year, Month, Week, Day, Hour, Minute, Second)");

// Gives the window an output folder of its own, so a listing of "out" holds outputs and not the
// map or the table, which lie one level up.
class TimeStepMapsWindowTest : public RasterToolTest {
protected:
    // The base SetUp runs first because folder, path and write are used right after it. The map
    // ends in a no-data cell, and the table has a text key A and a numeric key 1, so the same pair
    // of files serves row mode and class mode.
    void SetUp() override {
        RasterToolTest::SetUp();
        QDir(folder).mkdir(QStringLiteral("out"));
        window = std::make_unique<frmGenTSMaps>();
        window->Dir->setPath(path(QStringLiteral("out")));
        map = write(QStringLiteral("rain.asc"), "ncols 3\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 10\n"
                                                 "NODATA_value -9999\n10 20 -9999\n");
        table = write(QStringLiteral("t.csv"), "Key,Jan/Feb,Mar\nA,0.5,2\n1,3,4\n");
    }
    void TearDown() override {
        // The window goes before the base fixture is taken down, the reverse of the order in
        // SetUp.
        window.reset();
        RasterToolTest::TearDown();
    }
    // Both answers are queued first and taken in order, so the map button has to be clicked before
    // the table button.
    void chooseInputs() {
        ui.expectOpenFile(QStringLiteral("Load Factor"), map).expectOpenFile(QStringLiteral("Load CSV"), table);
        click(*window, QStringLiteral("cmdLoadFactor"));
        click(*window, QStringLiteral("cmdLoadCSV"));
    }
    // QDir sorts by name by default, so the result can be compared with a fixed list.
    QStringList outputs() const { return QDir(path(QStringLiteral("out"))).entryList(QDir::Files); }

    QString map;
    QString table;
    std::unique_ptr<frmGenTSMaps> window;
};

TEST_F(TimeStepMapsWindowTest, CreateFolderMovesTheOutputFolderIntoTheNewOne) {
    ui.expectInput(QStringLiteral("Folder Name:"), QStringLiteral("steps"));
    click(*window, QStringLiteral("cmdCreateFold"));
    EXPECT_EQ(window->Dir->path(), path(QStringLiteral("out/steps")));
    EXPECT_TRUE(QDir(path(QStringLiteral("out/steps"))).exists());
}

// The window is filled in one step at a time and the message moves on from map to table to row,
// which pins the order of the checks. At the first click both map and table are missing, and the
// map is the one named.
TEST_F(TimeStepMapsWindowTest, ChecksBeforeARun) {
    ui.expectMessage(QStringLiteral("No Map Specified!"));
    click(*window, QStringLiteral("cmdWrite"));
    ui.expectOpenFile(QStringLiteral("Load Factor"), map);
    click(*window, QStringLiteral("cmdLoadFactor"));
    ui.expectMessage(QStringLiteral("No CSV Defined!"));
    click(*window, QStringLiteral("cmdWrite"));
    ui.expectOpenFile(QStringLiteral("Load CSV"), table);
    click(*window, QStringLiteral("cmdLoadCSV"));
    EXPECT_EQ(window->RoW->count(), 2);  // the column-name line is no row
    EXPECT_EQ(window->RoW->currentText(), QStringLiteral("A"));
    // Loading the table has already picked row A, so the text must be cleared to reach the check
    // for a missing row.
    window->RoW->setEditText(QString());
    ui.expectMessage(QStringLiteral("No Row Selected!"));
    click(*window, QStringLiteral("cmdWrite"));
    // A typed key no line carries stops the run; nothing is written.
    window->RoW->setEditText(QStringLiteral("Z"));
    ui.expectMessage(QStringLiteral("The row \"Z\" was not found in the table \"") + table + QStringLiteral("\"."),
                     Answer::OK, WriteError);
    click(*window, QStringLiteral("cmdWrite"));
    EXPECT_TRUE(outputs().isEmpty());
    EXPECT_TRUE(window->isEnabled());
}

// Row A is current after loading, so its factors 0.5 and 2 apply: 10 and 20 become 5 and 10 in
// step 1, and 20 and 40 in step 2. The no-data cell is carried over as -9999 and not multiplied.
TEST_F(TimeStepMapsWindowTest, RowModeWritesOneGridPerStep) {
    chooseInputs();
    ui.expectMessage(QStringLiteral("Finished Generating Time Step Maps!"));
    click(*window, QStringLiteral("cmdWrite"));
    EXPECT_EQ(outputs(), (QStringList{QStringLiteral("rain1.asc"), QStringLiteral("rain2.asc")}));
    // The map was written with bare line feeds; the outputs end their lines with CR LF and start
    // each row of cells with a space.
    const QByteArray header = "ncols 3\r\nnrows 1\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\nNODATA_value -9999\r\n";
    EXPECT_EQ(fileBytes(path(QStringLiteral("out/rain1.asc"))), header + " 5 10 -9999\r\n");
    EXPECT_EQ(fileBytes(path(QStringLiteral("out/rain2.asc"))), header + " 20 40 -9999\r\n");
    EXPECT_EQ(window->prog->value(), 100);

    // Column headers name the outputs; "/" in a name stays inside the folder.
    window->optSuffix[3]->setChecked(true);
    ui.expectMessage(QStringLiteral("Finished Generating Time Step Maps!"));
    click(*window, QStringLiteral("cmdWrite"));
    // The grids of the first run are still in the folder, so the two new names are looked for one
    // by one instead of comparing the whole listing.
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("out/rainJan_Feb.asc"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("out/rainMar.asc"))));
}

// The grids of one run replace the old files together or not at all.
TEST_F(TimeStepMapsWindowTest, AFullDiskKeepsTheOldGridsAndSaysSo) {
    chooseInputs();
    const QByteArray old = "old grid\r\n";
    writeFileBytes(path(QStringLiteral("out/rain1.asc")), old);
    writeFileBytes(path(QStringLiteral("out/rain2.asc")), old);
    for (const bool atCommit : {false, true}) {
        // The second output fails: the first, already written out, must not replace its old file either.
        const auto full = atCommit ? WriteFaultScope::failingCommit(2) : WriteFaultScope::failingWrite(9);
        ui.expectMessage(QStringLiteral("Cannot write \"") + path(QStringLiteral("out/rain2.asc")) +
                             QStringLiteral("\": the disk is full"),
                         Answer::OK, WriteError);
        click(*window, QStringLiteral("cmdWrite"));
        // Confirms that the planned failure was really reached, so the old files did not survive
        // merely because the run never got that far.
        EXPECT_TRUE(full.fired());
        // The exact listing also rules out a temporary file left beside the two grids.
        EXPECT_EQ(outputs(), (QStringList{QStringLiteral("rain1.asc"), QStringLiteral("rain2.asc")}));
        EXPECT_EQ(fileBytes(path(QStringLiteral("out/rain1.asc"))), old);
        EXPECT_EQ(fileBytes(path(QStringLiteral("out/rain2.asc"))), old);
        EXPECT_TRUE(window->isEnabled());
    }
}

// In class mode a cell's value is looked up among the table's keys, so no row has to be chosen and
// the row list is disabled.
TEST_F(TimeStepMapsWindowTest, ClassModeAndAShortMap) {
    chooseInputs();
    click(*window, QStringLiteral("ckClassData"));
    EXPECT_FALSE(window->RoW->isEnabled());
    // The map changes on disk after it was chosen, and the message describes the new content: the
    // run reads the file itself and keeps no copy from loading. Two values against 3 x 1 cells
    // leave one missing.
    writeFileBytes(map, "ncols 3\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 10\n1 5\n");
    ui.expectMessage(QStringLiteral("The grid \"") + map + QStringLiteral("\" ends after 2 of its 3 cells."), Answer::OK,
                     WriteError);
    click(*window, QStringLiteral("cmdWrite"));
    EXPECT_TRUE(outputs().isEmpty());

    writeFileBytes(map, "ncols 3\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 10\n1 5 1\n");
    ui.expectMessage(QStringLiteral("Finished Generating Time Step Maps!"));
    click(*window, QStringLiteral("cmdWrite"));
    // Class 1 takes 3 and 4; the class-less 5 becomes 0 without a no-data line.
    EXPECT_EQ(fileBytes(path(QStringLiteral("out/rain1.asc"))),
              QByteArray("ncols 3\r\nnrows 1\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\n 3 0 3\r\n"));
}

// A refused date or increment brings the same question back, so the queue below is one whole
// conversation. One month after 1/31/2003 is 2/28/2003, since February has no 31st; the slashes of
// the dates become dashes in the file names.
TEST_F(TimeStepMapsWindowTest, DateSuffixAsksForTheStartAndTheIncrement) {
    chooseInputs();
    window->optSuffix[2]->setChecked(true);
    ui.expectInput(QStringLiteral("Starting Date"), QStringLiteral("13/45/2003"))
        .expectMessage(QStringLiteral("Not a valid date! Please Choose Another"), Answer::OK, DateTitle,
                       MessageButtons::OKCancel)
        .expectInput(QStringLiteral("Starting Date"), QStringLiteral("1/31/2003"))
        .expectInput(IncrementPrompt, QStringLiteral("weeks"))
        .expectMessage(QStringLiteral("Not a valid increment!"), Answer::OK, DateTitle)
        .expectInput(IncrementPrompt, QStringLiteral("Month"))
        .expectMessage(QStringLiteral("Finished Generating Time Step Maps!"));
    click(*window, QStringLiteral("cmdWrite"));
    EXPECT_EQ(outputs(), (QStringList{QStringLiteral("rain 1-31-2003.asc"), QStringLiteral("rain 2-28-2003.asc")}));
    // The last input shown is the repeated increment question, which offers "Day" again and not
    // the refused "weeks".
    EXPECT_EQ(ui.lastShown(DialogKind::Input)->defaultText, QStringLiteral("Day"));

    // Cancel at any question ends the run before anything is written.
    QDir(path(QStringLiteral("out"))).removeRecursively();
    QDir(folder).mkdir(QStringLiteral("out"));
    // The date suffix is still selected, so the new run starts again with the date question.
    ui.expectInput(QStringLiteral("Starting Date"), QStringLiteral("1/1/2003")).expectInput(IncrementPrompt, Cancelled);
    click(*window, QStringLiteral("cmdWrite"));
    EXPECT_TRUE(outputs().isEmpty());
}

// The output folder is set to the folder of the map itself, the one place where an output name can
// meet the map.
TEST_F(TimeStepMapsWindowTest, AnOutputThatIsTheMapIsRefused) {
    chooseInputs();
    window->Dir->setPath(folder);
    writeFileBytes(path(QStringLiteral("rain1.asc")), "old");
    // "Don't Include" with variable numbers names step 1 "1.asc"; the map is called so.
    const QString named = write(QStringLiteral("1.asc"), fileBytes(map));
    ui.expectOpenFile(QStringLiteral("Load Factor"), named);
    click(*window, QStringLiteral("cmdLoadFactor"));
    window->OptIncludeFname[1]->setChecked(true);
    window->optSuffix[1]->setChecked(true);
    ui.expectMessage(QStringLiteral("The output of time step 1 is the map itself: \"") + named + QStringLiteral("\"."),
                     Answer::OK, WriteError);
    click(*window, QStringLiteral("cmdWrite"));
    // Step 2 would be named 2.asc; its absence shows that the clash at step 1 ends the run as a
    // whole.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("2.asc"))));
    EXPECT_EQ(fileBytes(path(QStringLiteral("rain1.asc"))), QByteArray("old"));
}

}  // namespace
}  // namespace vorda::test
