/*
 * Drives the association window as a user would: it is opened from the main window's menu, given
 * track files and column names, and run with cmdGo. Dialogs are answered by a script, so each
 * expected message or file choice must be queued in ui before the click that brings it up, in the
 * order of appearance. The tests then read the exported files byte by byte and check that the
 * window is usable again after a refusal, a cancel or a failure. Window, module state and
 * temporary folder are set up anew for each test, while steps within one test build on the
 * settings left by earlier ones.
 */
#include "app/vector/frmAssociation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

#include "app/shell/Module1.h"
#include "app/shell/PickOnlyCombo.h"
#include "app/shell/frmMain.h"
#include "app/timestep/DateRangePanel.h"
#include "core/timestep/DateIntervals.h"
#include "core/vector/Association.h"
#include "platform/AvailableMemory.h"
#include "support/QtTestFiles.h"
#include "support/ScriptedPlatform.h"
#include "support/WindowTest.h"

namespace vorda::test {
namespace {

// The script recognises the dialogs by these titles, so each save dialog of a run can be told from
// the others.
const QString kAddTitle = QStringLiteral("Add Data File(s)");
const QString kGroupsTitle = QStringLiteral("Export Association Analysis");
const QString kPercentTitle = QStringLiteral("Export Percent Association Analysis");
const QString kBooleanTitle = QStringLiteral("Export Association Matrix");
const QString kCountTitle = QStringLiteral("Export Correlation Count");
const QString kIdle = QString::fromLatin1(kAssociationIdleStatus);

class AssociationWindowTest : public ::testing::Test {
protected:
    // The module state is reset before the main window exists, so nothing left by another test
    // reaches it. The opener must be registered before the menu click, which is what creates the
    // association window.
    void SetUp() override {
        resetModule1();
        ASSERT_TRUE(temp.isValid());
        main = std::make_unique<frmMain>();
        main->setOpener(MainWindowTool::Association, singleToolWindow<frmAssociation>(*main));
        main->show();
        click(*main, QStringLiteral("mAssociation"));
        // The window is found as a child of the main window, which therefore owns it and deletes
        // it in TearDown.
        window = main->findChild<frmAssociation*>();
        ASSERT_NE(window, nullptr);
    }
    // This also runs when SetUp stopped at a failed assertion; resetting an empty main is harmless
    // then.
    void TearDown() override {
        main.reset();
        // No event loop runs here, so objects waiting for deleteLater would stay alive unless
        // these events were sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Checked once the windows are gone, so an answer that was queued but never asked for
        // fails the test.
        ui.verifyAllAnswered();
        resetModule1();
    }

    QString path(const QString& name) const { return temp.path() + u'/' + name; }
    QString write(const QString& name, const QByteArray& bytes) {
        writeFileBytes(path(name), bytes);
        return path(name);
    }
    // Fixes at midnight of the days first..last of January 2004, at (x0 + day, 0).
    QString track(const QString& name, int first, int last, int x0) {
        QByteArray rows = "X,Y,Date,Time\r\n";
        for (int d = first; d <= last; ++d)
            rows += QByteArray::number(x0 + d) + ",0,1/" + QByteArray::number(d) + "/2004,0:00:00\r\n";
        return write(name, rows);
    }
    void add(const QStringList& files) {
        // The answer is queued first because the dialog opens and returns within the click.
        ui.expectOpenFiles(kAddTitle, files);
        click(*window, QStringLiteral("cmdAdd"));
    }
    // Names the four columns as track writes them, by typing into the boxes. The fifth box is left
    // alone; it is hidden in the start state.
    void chooseColumns() {
        const char* names[] = {"X", "Y", "Date", "Time"};
        for (int i = 0; i < 4; ++i) window->CList[static_cast<std::size_t>(i)]->setEditText(QString::fromLatin1(names[i]));
    }
    void exportAll(bool on) {
        for (QCheckBox* box : {window->ckExportHerds, window->ckOPAM, window->ckOBAM, window->ckECC}) box->setChecked(on);
    }
    static QStringList items(const QComboBox* box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
        return out;
    }

    // Declared before the windows so that it outlives them: members are destroyed in reverse
    // order.
    ScriptedPlatform ui;
    QTemporaryDir temp;
    std::unique_ptr<frmMain> main;
    // Turns null by itself when the window is deleted, which lets a test see that closing really
    // destroyed it.
    QPointer<frmAssociation> window;
};

TEST_F(AssociationWindowTest, OpensFromTheMenuAndTheDropDownInItsStartState) {
    EXPECT_TRUE(main->mAssociation->isEnabled());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Association Analysis"));
    EXPECT_EQ(window->lblProg->text(), QStringLiteral("Press GO to Begin Analysis"));
    EXPECT_TRUE(window->ckExportHerds->isChecked());
    EXPECT_FALSE(window->ckOPAM->isChecked() || window->ckOBAM->isChecked() || window->ckECC->isChecked());
    EXPECT_TRUE(window->optGL[1]->isChecked());
    EXPECT_EQ(window->txtMaxInterp->text(), QStringLiteral("1"));
    EXPECT_EQ(window->YS->text(), QStringLiteral("2004"));
    EXPECT_EQ(window->DE->text(), QStringLiteral("10"));
    EXPECT_EQ(window->UnitTSI->text(), QStringLiteral("Day"));
    EXPECT_EQ(items(window->UnitTSI), (QStringList{"Year", "Month", "Day", "Hour", "Minute", "Second"}));
    EXPECT_TRUE(window->hs->isEnabled() && window->se->isEnabled());
    EXPECT_FALSE(window->optIndSort[0]->isVisibleTo(window) || window->CList[4]->isVisibleTo(window));
    EXPECT_FALSE(window->Label24->text().isEmpty());

    // The drop-down of the vector tools brings the same window to the front.
    auto* button = control<QToolButton>(*main, QStringLiteral("TBMain_Button5"));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->menu(), nullptr);
    // Entry 4 is the fifth, counting from 0. The count of one below shows that the existing window
    // is reused.
    button->menu()->actions().at(4)->trigger();
    EXPECT_EQ(main->findChildren<frmAssociation*>().size(), 1);

    window->close();
    // Closing only schedules the deletion; the window is gone once this event is delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(main->isVisible());
}

TEST_F(AssociationWindowTest, ColumnBoxesFollowTheFirstFile) {
    // The comma at the end of the header makes a fifth column without a name, and the boxes must
    // list it as an empty entry.
    const QString a = write(QStringLiteral("a.csv"), "X,Y,Date,Time,\r\n1,1,1/1/2004,0:00,\r\n");
    const QString b = write(QStringLiteral("b.csv"), "East,North,When\r\n");
    add({a});
    for (QComboBox* box : window->CList) EXPECT_EQ(items(box), (QStringList{"X", "Y", "Date", "Time", ""}));
    chooseColumns();
    // A file already listed is not added twice. The first file is still a, so the boxes are not
    // refilled and the chosen X survives.
    add({b, a});  // a is listed already
    EXPECT_EQ(window->lstFiles->count(), 2);
    EXPECT_EQ(window->CList[0]->currentText(), QStringLiteral("X"));

    // Removing a puts b first. The boxes then take b's header, and the typed names are cleared
    // because they belonged to the old one.
    window->lstFiles->item(0)->setSelected(true);
    click(*window, QStringLiteral("cmdRemove"));
    EXPECT_EQ(items(window->CList[2]), (QStringList{"East", "North", "When"}));
    EXPECT_TRUE(window->CList[0]->currentText().isEmpty());

    // With no row selected the button offers to clear the whole list, which also empties the
    // column boxes.
    ui.expectMessage(QStringLiteral("No Files Selected. Remove all files?"), Answer::Yes);
    click(*window, QStringLiteral("cmdRemove"));
    EXPECT_EQ(window->lstFiles->count(), 0);
    EXPECT_EQ(window->CList[1]->count(), 0);

    // The interval box keeps whole numbers.
    window->txtTSI->setText(QStringLiteral("2.5"));
    // The handler is called directly, so the test does not depend on the keyboard focus. A
    // fraction is cut to 2 without a message, while text that is not a number is reported and
    // replaced by 1.
    window->txtTSI_LostFocus();
    EXPECT_EQ(window->txtTSI->text(), QStringLiteral("2"));
    window->txtTSI->setText(QStringLiteral("x"));
    ui.expectMessage(QString::fromLatin1(kIncrementNotNumberMessage));
    window->txtTSI_LostFocus();
    EXPECT_EQ(window->txtTSI->text(), QStringLiteral("1"));
}

TEST_F(AssociationWindowTest, RefusalsLeaveTheWindowAsItWas) {
    // The groups export is the one box ticked at the start, so clearing it leaves nothing to
    // write. Each later step mends one refusal and meets the next: no export, no files, missing
    // columns, then the times.
    window->ckExportHerds->setChecked(false);
    ui.expectMessage(QString::fromLatin1(kNothingToExportMessage));
    click(*window, QStringLiteral("cmdGo"));
    window->ckECC->setChecked(true);
    ui.expectMessage(QString::fromLatin1(kNoFilesLoadedMessage));
    click(*window, QStringLiteral("cmdGo"));
    add({track(QStringLiteral("a.csv"), 1, 10, 0), track(QStringLiteral("b.csv"), 1, 10, 0)});
    window->CList[0]->setEditText(QStringLiteral("X"));
    ui.expectMessage(QString::fromLatin1(kInputFieldsMessage));
    click(*window, QStringLiteral("cmdGo"));
    chooseColumns();

    struct Case {
        const char* unit;
        const char* endDay;
        const char* interval;
        QString message;
    };
    // The start is January 1, so end day 1 leaves no span. From there to January 10 are 9 days, or
    // 777,600 seconds, which is too many steps of one second. Every case sets all three fields, so
    // no fault carries over from the case before.
    const Case cases[] = {
        {"Day", "1", "1", QString::fromLatin1(kSameDatesMessage)},
        {"Second", "10", "1", QString::fromLatin1(kTooManyStepsMessage)},
        {"Day", "10", "0", QString::fromLatin1(kAssociationIntervalMessage)},
    };
    for (const Case& c : cases) {
        window->UnitTSI->setText(QString::fromLatin1(c.unit));
        window->DE->setText(QString::fromLatin1(c.endDay));
        window->txtTSI->setText(QString::fromLatin1(c.interval));
        ui.expectMessage(c.message);
        click(*window, QStringLiteral("cmdGo"));
        EXPECT_TRUE(window->isEnabled());
    }
}

TEST_F(AssociationWindowTest, DefaultsOnThreeFilesWriteEveryExport) {
    // The tracks run along y = 0 at x = 1 to 10, 51 to 60 and 91 to 100, so on any day they lie
    // 50, 40 and 90 apart and never meet.
    const QStringList files = {track(QStringLiteral("a.csv"), 1, 10, 0), track(QStringLiteral("b.csv"), 1, 10, 50),
                               track(QStringLiteral("c.csv"), 1, 10, 90)};
    add(files);
    chooseColumns();
    exportAll(true);
    // The save dialogs come in this fixed order, one for each ticked export, and the closing
    // message follows after the last.
    ui.expectSaveFile(kGroupsTitle, path(QStringLiteral("Herds.txt")))
        .expectSaveFile(kPercentTitle, path(QStringLiteral("pa.csv")))
        .expectSaveFile(kBooleanTitle, path(QStringLiteral("bool.csv")))
        .expectSaveFile(kCountTitle, path(QStringLiteral("cc.csv")))
        .expectMessage(QString::fromLatin1(kAssociationDoneMessage));
    click(*window, QStringLiteral("cmdGo"));
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(window->lblProg->text(), kIdle);
    EXPECT_EQ(window->prog->value(), 100);

    const QByteArray herds = fileBytes(path(QStringLiteral("Herds.txt")));
    // The first line holds the time of the run and changes each time, so its start is checked
    // alone and the comparison begins after its line break.
    const QByteArray body = herds.mid(herds.indexOf("\r\n") + 2);
    EXPECT_TRUE(herds.startsWith("Association Analysis Performed on "));
    const QByteArray names = "\t" + files[0].toUtf8() + "\r\n\t" + files[1].toUtf8() + "\r\n\t" + files[2].toUtf8();
    EXPECT_EQ(body, "Analysis Starting Date: 0:0:0 January 1, 2004\r\nAnalysis Ending Date: 0:0:0 January 10, 2004\r\n"
                    "Interval: 1 Days\r\nSpatial Threshhold: 0\r\nTemporal Threshhold: >0%\r\nSet of Animals: \r\n" +
                        names + "\r\n\r\nAssociation Group #1:\r\n\t" + files[0].toUtf8() + "\tTemplate\r\n\t" +
                        files[1].toUtf8() + "\t0%\r\n\t" + files[2].toUtf8() +
                        "\t0%\r\n\r\nNon-Grouped Individuals:\r\n");
    const QByteArray header = "," + files.join(',').toUtf8() + "\r\n";
    // Each file is with itself at every step, which gives 1 on the diagonal; the pairs are never
    // within the distance of 0, which gives 0 elsewhere.
    EXPECT_EQ(fileBytes(path(QStringLiteral("pa.csv"))),
              header + files[0].toUtf8() + ",1,0,0\r\n" + files[1].toUtf8() + ",0,1,0\r\n" + files[2].toUtf8() +
                  ",0,0,1\r\n");
    EXPECT_EQ(fileBytes(path(QStringLiteral("bool.csv"))),
              header + files[0].toUtf8() + ",1,1,1\r\n" + files[1].toUtf8() + ",1,1,1\r\n" + files[2].toUtf8() +
                  ",1,1,1\r\n");
    // These are counts of steps, not shares: January 1 to 10 at one day makes 10 steps, and all
    // three tracks have a position at each.
    EXPECT_EQ(fileBytes(path(QStringLiteral("cc.csv"))),
              header + files[0].toUtf8() + ",10,10,10\r\n" + files[1].toUtf8() + ",10,10,10\r\n" +
                  files[2].toUtf8() + ",10,10,10\r\n");

    // Cancel in the second dialog: the groups file alone, no success message.
    QFile::remove(path(QStringLiteral("Herds.txt")));
    QFile::remove(path(QStringLiteral("pa.csv")));
    ui.expectSaveFile(kGroupsTitle, path(QStringLiteral("Herds.txt"))).expectSaveFile(kPercentTitle, std::nullopt);
    click(*window, QStringLiteral("cmdGo"));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Herds.txt"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("pa.csv"))));
    EXPECT_EQ(window->lblProg->text(), kIdle);
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(AssociationWindowTest, IncompleteDataAndFailuresAreTold) {
    const QString a = track(QStringLiteral("a.csv"), 1, 10, 0);
    const QString b = track(QStringLiteral("b.csv"), 1, 5, 0);
    const QString c = track(QStringLiteral("c.csv"), 7, 10, 0);
    add({a, b, c});
    chooseColumns();
    window->ckExportHerds->setChecked(false);
    window->ckECC->setChecked(true);
    // Steps 6 to 10 of b and 1 to 6 of c have no position: 11 of 30.
    const QString question = QStringLiteral("36.6666666666667% of your interval has no data to interpolate positions.");
    ui.expectMessage(question, Answer::Cancel, QString::fromLatin1(kIncompleteDataTitle), MessageButtons::OKCancel);
    click(*window, QStringLiteral("cmdGo"));
    // A cancel at this question leaves the label on the stage reached, whereas the failures below
    // put the idle text back.
    EXPECT_EQ(window->lblProg->text(), QStringLiteral("Counting Missing Dates"));
    EXPECT_TRUE(window->isEnabled());

    // b and c never meet: with steps without data left out, their share cannot be taken.
    ui.expectMessage(question, Answer::OK)
        .expectMessage(b + QStringLiteral(" and ") + c +
                       QStringLiteral(" never have positions at the same step: their association cannot be measured!"));
    click(*window, QStringLiteral("cmdGo"));
    EXPECT_EQ(window->lblProg->text(), kIdle);
    EXPECT_TRUE(window->isEnabled());
    // Counted against the pair, they can.
    window->ckNDO->setChecked(true);
    const QString out = path(QStringLiteral("cc.csv"));
    ui.expectMessage(question, Answer::OK)
        .expectSaveFile(kCountTitle, out)
        .expectMessage(QString::fromLatin1(kAssociationDoneMessage));
    click(*window, QStringLiteral("cmdGo"));
    // The last row is c: 10 steps with a and 10 with b, since steps without data now count for
    // pairs, but 4 with itself, for days 7 to 10.
    EXPECT_TRUE(fileBytes(out).endsWith(c.toUtf8() + ",10,10,4\r\n"));

    // The positions are not taken beyond the memory available.
    {
        // The limit holds until the end of this block. No answer to the missing-data question is
        // queued, so the memory refusal has to come before it. Thirty positions take far less than
        // a megabyte, so the 1 MB in the message is rounded up.
        ScopedAvailableMemory little(100);
        ui.expectMessage(QStringLiteral("Not enough memory: the positions of 3 individuals at 10 steps need 1 MB."));
        click(*window, QStringLiteral("cmdGo"));
        EXPECT_EQ(window->lblProg->text(), kIdle);
    }

    // A file out of order, and a file that cannot be read, are named.
    ui.expectMessage(QStringLiteral("No Files Selected. Remove all files?"), Answer::Yes);
    click(*window, QStringLiteral("cmdRemove"));
    const QString late = write(QStringLiteral("late.csv"), "X,Y,Date,Time\n1,1,1/2/2004,0:00\n1,1,1/1/2004,0:00\n");
    add({a, late});
    // Clearing the list emptied the boxes, so the columns have to be named again.
    chooseColumns();
    ui.expectMessage(late + QStringLiteral(" is not sorted chronologically!"));
    click(*window, QStringLiteral("cmdGo"));
    EXPECT_EQ(window->lblProg->text(), kIdle);
    EXPECT_TRUE(window->isEnabled());
    // The list keeps the path after the file is deleted, so the failure appears when the run tries
    // to read it, not when it was added.
    QFile::remove(late);
    ui.expectMessage(QStringLiteral("Cannot open \"") + late + QStringLiteral("\": No such file or directory"));
    click(*window, QStringLiteral("cmdGo"));
    EXPECT_TRUE(window->isEnabled());
}

}  // namespace
}  // namespace vorda::test
