// The read-all dialog over a real folder of grids: sorting into factors and constraints, the reference
// file and its question, the single "not uniform" message, the row limit, and the folder pickers.
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <functional>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TestReadAllWindow.h"
#include "app/builder/frmRA.h"
#include "app/shell/DrivePickers.h"
#include "app/shell/Module1.h"
#include "core/builder/ModelFile.h"
#include "core/shell/AsciiGridWriter.h"
#include "support/ScriptedPlatform.h"
#include "support/UserInput.h"
#include "support/WindowTest.h"

namespace vorda {
namespace {

using test::ScriptedPlatform;
using test::TestReadAllWindow;
using Names = std::vector<std::string>;

const QString NotUniform =
    QStringLiteral("Some of the data in the specified directory was not uniform. Such data was excluded.");
const QString ReferenceQuestion = QStringLiteral(
    "Your reference data does not conform to the existing data! Clear form and use your reference data?");

// A 3 x 2 grid; a constraint holds 0, 1 and no-data, a factor other values too.
void writeGrid(const QString& path, bool constraint, int cellsize = 30) {
    // The cell size is the one header value that varies between calls, so a grid written with 60
    // has the same rows, columns and corner as the others and differs in geometry by that alone.
    const std::vector<std::string> header = {"ncols 3", "nrows 2", "xllcorner 500", "yllcorner 400",
                                             "cellsize " + std::to_string(cellsize), "NODATA_value -9999"};
    AsciiGridWriter grid(path.toStdString(), header);
    // The 200 in the first row already rules a factor out as a constraint, while 0, 1 and -9999
    // keep c.asc within the constraint values.
    const std::vector<double> first = constraint ? std::vector<double>{0, 1, -9999} : std::vector<double>{0, 1, 200};
    const std::vector<double> second = constraint ? std::vector<double>{1, 1, 0} : std::vector<double>{17, 255, 3};
    grid.writeRow(first, RoundedCells{0});
    grid.writeRow(second, RoundedCells{0});
    grid.commit();
}

QStringList items(const QListWidget& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) texts << list.item(i)->text();
    return texts;
}

class ReadAllDialogTest : public ::testing::Test {
protected:
    // The global module state is reset first because a test reads and sets ReadAllFileName there.
    // The folder has to be filled before a dialog is built on it, since the dialog lists its files
    // from the start.
    void SetUp() override {
        resetModule1();
        ASSERT_TRUE(temp.isValid());
        folder = temp.path() + QStringLiteral("/grids");
        QDir().mkpath(folder);
        // Two factors, one constraint and a grid of another cell size; a file the pattern leaves out.
        writeGrid(path("a.asc"), false);
        writeGrid(path("b.asc"), false);
        writeGrid(path("c.asc"), true);
        writeGrid(path("d.asc"), false, 60);
        // The content is a valid factor grid, so the name alone keeps it out of the file list.
        writeGrid(path("notes.txt"), false);
    }
    // A scripted message that was never shown fails the test here, so each expectMessage also
    // proves that the message appeared.
    void TearDown() override {
        ui.verifyAllAnswered();
        resetModule1();
    }

    QString path(const QString& name) const { return folder + u'/' + name; }
    // Ends in a slash because the model stores folder and file name as separate parts: a row is
    // {dir(), "a.asc"}, a constraint is dir() + "c.asc".
    std::string dir() const { return (folder + u'/').toStdString(); }

    // Opens the dialog on the folder, lets whileShown work it, and presses Done.
    void readAll(TestReadAllWindow* target, const std::function<void(frmRA&)>& whileShown = {}) {
        // The dialog lives for this one call, whereas the window passed in belongs to the fixture.
        // A second call in the same test therefore meets the rows the first one added.
        frmRA dialog(target, folder);
        dialog.show();
        if (whileShown) whileShown(dialog);
        test::click(dialog, QStringLiteral("cmdGo"));
        EXPECT_FALSE(dialog.isVisible());
        // The lists and the progress value are copied out because their widgets are destroyed with
        // the dialog on return.
        lastFactors = items(*dialog.lstF);
        lastConstraints = items(*dialog.LSTC);
        lastProgress = dialog.prog->value();
    }

    ScriptedPlatform ui;
    QTemporaryDir temp;
    QString folder;
    TestReadAllWindow window;
    QStringList lastFactors, lastConstraints;
    // -1 marks that no dialog has run yet, which keeps it apart from the 0 of a dialog that sorted
    // nothing.
    int lastProgress = -1;
};

// Sorting goes by cell values and the geometry is compared when grids enter the model. That is why
// d.asc appears among the sorted factors but not among the window's rows.
TEST_F(ReadAllDialogTest, GridsAreSortedAndTheOddOneIsReportedOnce) {
    {
        frmRA dialog(&window, folder);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Read all From Directory"));
        EXPECT_EQ(dialog.Dir->path(), folder);
        EXPECT_EQ(items(*dialog.File), (QStringList{"a.asc", "b.asc", "c.asc", "d.asc"}));
        EXPECT_TRUE(dialog.ckSmart->isChecked());
        EXPECT_EQ(dialog.lblreference->text(), QStringLiteral("Reference File:"));
        EXPECT_TRUE(dialog.lstF->isHidden());
        EXPECT_TRUE(dialog.LSTC->isHidden());
    }
    ui.expectMessage(NotUniform, Answer::OK, QStringLiteral("VORDA"), MessageButtons::OK);
    readAll(&window);
    EXPECT_EQ(window.rows, (std::vector<std::pair<std::string, std::string>>{{dir(), "a.asc"}, {dir(), "b.asc"}}));
    EXPECT_EQ(window.constraints, Names{dir() + "c.asc"});
    EXPECT_EQ(lastFactors, (QStringList{"a.asc", "b.asc", "d.asc"}));
    EXPECT_EQ(lastConstraints, QStringList{path("c.asc")});
    EXPECT_EQ(lastProgress, 100);
    // At least one yield for each of the four listed grids, as a lower bound rather than an exact
    // count.
    EXPECT_GE(ui.processEventsCount(), 4);
    EXPECT_EQ(module1().ReadAllFileName, "");

    // The same folder again: everything is in the model already; the odd grid is still left out.
    ui.expectMessage(NotUniform);
    readAll(&window);
    EXPECT_EQ(window.rowNames(), (Names{"a.asc", "b.asc"}));
    EXPECT_EQ(window.constraints, Names{dir() + "c.asc"});
}

TEST_F(ReadAllDialogTest, ShownModallyOverTheModelWindow) {
    frmRA dialog(&window, folder);
    // The handler runs while the dialog is shown modally and has to press Done itself. It is
    // queued before showModalOver, and so is the message that the press leads to.
    ui.expectModal(QStringLiteral("frmRA"), [](QWidget& shown) {
        EXPECT_TRUE(shown.isVisible());
        test::click(shown, QStringLiteral("cmdGo"));
    });
    ui.expectMessage(NotUniform);
    dialog.showModalOver(&window);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.parentWidget(), &window);
    EXPECT_EQ(dialog.result().factorsAdded, 2);
    EXPECT_EQ(dialog.result().constraintsAdded, 1);
    EXPECT_EQ(dialog.result().excluded, 1);
}

TEST_F(ReadAllDialogTest, ReferenceFileComesFirstAndSetsTheGeometry) {
    // The odd grid as reference: the others no longer fit.
    ui.expectMessage(NotUniform);
    // The file list is in name order, so item 3 is d.asc. Its cell size of 60 becomes the measure
    // and a.asc, b.asc and c.asc, all with 30, are excluded, which leaves no constraint.
    readAll(&window, [](frmRA& dialog) { dialog.File->item(3)->setSelected(true); });
    EXPECT_EQ(module1().ReadAllFileName, "d.asc");
    EXPECT_EQ(window.rowNames(), Names{"d.asc"});
    EXPECT_TRUE(window.constraints.empty());
}

TEST_F(ReadAllDialogTest, UnchangedModelIsReplacedByTheFolder) {
    window.rows = {{"/elsewhere/", "old.asc"}};
    // With the flag false the existing row is dropped without a question, and none is scripted.
    // Compare the reference question tests, where a changed model leads to one.
    window.changed = false;  // just saved
    ui.expectMessage(NotUniform);
    readAll(&window);
    EXPECT_EQ(window.rowNames(), (Names{"a.asc", "b.asc"}));
}

// The model is filled by a real read of a second folder, so both its geometry and its changed flag
// come from the dialog's own work instead of being set by hand.
class ReferenceQuestionTest : public ReadAllDialogTest {
protected:
    // A changed model of the other geometry: only the odd grid fits it.
    void SetUp() override {
        // The base set-up comes first because the second folder lies in the temporary directory it
        // has checked. That folder holds a single grid, so this read has no odd one to report.
        ReadAllDialogTest::SetUp();
        other = temp.path() + QStringLiteral("/other");
        QDir().mkpath(other);
        writeGrid(other + QStringLiteral("/e.asc"), false, 60);
        frmRA dialog(&window, other);
        dialog.show();
        test::click(dialog, QStringLiteral("cmdGo"));
        ASSERT_EQ(window.rowNames(), Names{"e.asc"});
        ASSERT_TRUE(window.changed);
    }
    // a.asc as reference; notUniform: the grids that do not fit are reported afterwards.
    void readWithReference(Answer answer, bool notUniform) {
        // The question is scripted ahead of the "not uniform" message because it is settled before
        // any grid is added.
        ui.expectMessage(ReferenceQuestion, answer, QStringLiteral("Read all from a directory"),
                         MessageButtons::YesNoCancel);
        if (notUniform) ui.expectMessage(NotUniform);
        readAll(&window, [](frmRA& dialog) { dialog.File->item(0)->setSelected(true); });
    }
    QString other;
};

TEST_F(ReferenceQuestionTest, CancelAddsNothing) {
    // No second message is scripted: after Cancel no grid is compared with the model, and e.asc
    // stays as the sole row.
    readWithReference(Answer::Cancel, false);
    EXPECT_EQ(window.rowNames(), Names{"e.asc"});
    EXPECT_TRUE(window.constraints.empty());
}

TEST_F(ReferenceQuestionTest, NoKeepsTheModelAndAddsWhatFitsIt) {
    // The model keeps its cell size of 60, so d.asc joins behind e.asc although a.asc was the
    // chosen reference. The three grids of 30 are the ones reported.
    readWithReference(Answer::No, true);
    EXPECT_EQ(window.rowNames(), (Names{"e.asc", "d.asc"}));
    EXPECT_TRUE(window.constraints.empty());
}

TEST_F(ReferenceQuestionTest, YesStartsAgainFromTheReference) {
    // e.asc is gone, a.asc sets the cell size to 30, and now d.asc is the odd grid.
    readWithReference(Answer::Yes, true);
    EXPECT_EQ(window.rowNames(), (Names{"a.asc", "b.asc"}));
    EXPECT_EQ(window.constraints, Names{dir() + "c.asc"});
}

TEST_F(ReadAllDialogTest, WithoutFilterEveryGridBecomesAFactor) {
    ui.expectMessage(NotUniform);
    // Without the sorting step c.asc counts as a factor despite its constraint values and both
    // lists stay empty, yet the progress bar still reaches 100 and the geometry check still drops
    // d.asc.
    readAll(&window, [](frmRA& dialog) { dialog.ckSmart->setChecked(false); });
    EXPECT_EQ(window.rowNames(), (Names{"a.asc", "b.asc", "c.asc"}));
    EXPECT_TRUE(window.constraints.empty());
    EXPECT_TRUE(lastFactors.isEmpty());
    EXPECT_TRUE(lastConstraints.isEmpty());
    EXPECT_EQ(lastProgress, 100);
}

TEST_F(ReadAllDialogTest, GridThatCannotBeSortedIsLeftOutSilently) {
    QFile bad(path("bad.asc"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(" 1 2 3\r\n");  // no header lines
    bad.close();
    // With d.asc removed the remaining readable grids share one geometry, so no message is due and
    // none is scripted. bad.asc is dropped while sorting, before geometry matters.
    QDir().remove(path("d.asc"));
    readAll(&window);
    EXPECT_EQ(lastFactors, (QStringList{"a.asc", "b.asc"}));
    EXPECT_EQ(window.rowNames(), (Names{"a.asc", "b.asc"}));
    EXPECT_EQ(lastProgress, 100);
}

TEST_F(ReadAllDialogTest, FactorsBeyondTheRowLimitAreReportedOnce) {
    // Starting at 1 fills MaxFactorRows - 1 rows and leaves one free. a.asc takes it, b.asc is the
    // factor over the limit, and c.asc still goes in because constraints do not use factor rows.
    for (int i = 1; i < MaxFactorRows; ++i) window.rows.emplace_back("/elsewhere/", "r" + std::to_string(i) + ".asc");
    // Columns, rows, left, bottom and cell size as writeGrid writes them, so the folder's grids
    // fit the hand-made rows.
    window.reference = {3, 2, 500, 400, 30};
    // Must be true, as an unchanged model would be replaced by the folder and the limit never
    // reached.
    window.changed = true;
    ui.expectMessage(NotUniform).expectMessage(QString::fromStdString(rowLimitMessage()));
    readAll(&window);
    EXPECT_EQ(window.factorRowCount(), MaxFactorRows);
    EXPECT_EQ(window.rows.back().second, "a.asc");
    EXPECT_EQ(window.constraints, Names{dir() + "c.asc"});
}

// While the grids are sorted the dialog yields: a second "Done" or a change of folder then would start
// another read of the same grids.
TEST_F(ReadAllDialogTest, DialogTakesNoInputWhileTheGridsAreSorted) {
    int reads = 0;
    // This constructor takes a function in place of the model window, so the test can count how
    // often a read is started.
    frmRA dialog(
        [&reads](const ReadAllSelection&) {
            ++reads;
            return ReadAllResult{};
        },
        folder);
    dialog.show();
    bool pressed = false;
    ui.onProcessEvents([&] {
        // One attempt is enough, and the guard also stops a press that itself yields from entering
        // this hook again.
        if (pressed) return;
        pressed = true;
        // Both ways of pressing are tried, a user's click and a direct call of click().
        test::userClick(*dialog.cmdGo);
        dialog.cmdGo->click();
    });
    test::click(dialog, QStringLiteral("cmdGo"));
    // The hook refers to locals of this test, while the platform object belongs to the fixture and
    // outlives them, so it is removed here.
    ui.onProcessEvents({});
    // Without this check a read count of 1 would also result if the dialog never yielded.
    EXPECT_TRUE(pressed);
    EXPECT_EQ(reads, 1);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ReadAllDialogTest, WithoutAnOpenModelNothingIsRead) {
    module1().ReadAllFileName = "kept.asc";
    // A reference is selected on purpose: with no model window even that must not replace the
    // stored name, and sorting does not start, so progress stays 0.
    readAll(nullptr, [](frmRA& dialog) { dialog.File->item(0)->setSelected(true); });
    EXPECT_TRUE(lastFactors.isEmpty());
    EXPECT_EQ(lastProgress, 0);
    EXPECT_EQ(module1().ReadAllFileName, "kept.asc");
}

TEST_F(ReadAllDialogTest, FolderPickersChooseTheFolderShown) {
    const QString sub = folder + QStringLiteral("/sub");
    QDir().mkpath(sub);
    writeGrid(sub + QStringLiteral("/z.asc"), false);
    // The upper-case extension shows that the file pattern ignores case.
    writeGrid(sub + QStringLiteral("/Y.ASC"), false);

    frmRA dialog(&window, folder);
    EXPECT_EQ(dialog.Drive->drive(), DriveListBox::driveOf(folder));
    ASSERT_TRUE(dialog.Dir->setPath(sub));
    EXPECT_EQ(items(*dialog.File), (QStringList{"Y.ASC", "z.asc"}));

    // A folder that cannot be entered as the working directory: the dialog starts in the program's folder.
    frmRA elsewhere(&window, temp.path() + QStringLiteral("/missing"));
    EXPECT_EQ(elsewhere.Dir->path() + u'/', ui.programFolder().path());
}

TEST_F(ReadAllDialogTest, DriveThatCannotBeReadFallsBackToTheProgramDrive) {
    frmRA dialog(&window, folder);
    // The process id makes it unlikely that such a path exists on the machine running the test.
    const QString missing = QStringLiteral("/no-such-drive-%1/").arg(QCoreApplication::applicationPid());
    ui.expectMessage(QStringLiteral("Drive ") + missing + QStringLiteral(" is not available"), Answer::OK,
                     QStringLiteral("VORDA"));
    // The entry is appended, so it is the last index; selecting it triggers the failed change of
    // drive.
    dialog.Drive->addItem(missing);
    dialog.Drive->setCurrentIndex(dialog.Drive->count() - 1);
    const QString programDrive = DriveListBox::driveOf(ui.programFolder().path());
    EXPECT_EQ(dialog.Drive->drive(), programDrive);
    // The folder is expected without the drive's closing slash, so "/data/" becomes "/data", but a
    // bare "/" has to stay whole.
    EXPECT_EQ(dialog.Dir->path(), programDrive.size() > 1 && programDrive.endsWith(u'/') ? programDrive.chopped(1)
                                                                                          : programDrive);
}

}  // namespace
}  // namespace vorda
