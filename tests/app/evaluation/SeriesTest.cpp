/*
 * Runs whole series the way a user would: a small map and an event file are loaded and counted in
 * the analysis window, and the series window opened from it splits the events into steps by
 * category or by date. The fixture owns the temporary folder, the scripted dialogs and the
 * analysis window, and its open() brings a test to the point where the series window exists.
 * Dialog answers are queued before the click that raises them. Results are then read from the step
 * list, the folder out and the result windows.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "app/evaluation/ResultChart.h"
#include "app/evaluation/frmAnalyze1.h"
#include "app/evaluation/frmFreq.h"
#include "app/evaluation/frmROCA.h"
#include "app/evaluation/frmSeries.h"
#include "app/shell/DrivePickers.h"
#include "app/shell/FileListBox.h"
#include "app/shell/Module1.h"
#include "app/shell/PickOnlyCombo.h"
#include "app/shell/QtText.h"
#include "app/timestep/DateRangePanel.h"
#include "core/pointdata/Categories.h"
#include "core/shell/FileWriter.h"
#include "support/QtTestFiles.h"
#include "support/ScriptedPlatform.h"
#include "support/WindowTest.h"

namespace vorda {
namespace {

using test::click;
using test::ScriptedPlatform;
using test::typeText;

// 3 x 2 cells of 10 with the lower-left corner at (0, 0); values 1 2 3 / 4 5 6.
const QByteArray kSmallMap = "ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\n 1 2 3\r\n 4 5 6\r\n";

QByteArray bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList lines(const QListWidget& list) {
    QStringList out;
    for (int i = 0; i < list.count(); ++i) out << list.item(i)->text();
    return out;
}

// 256 lines "v,n" with the counts given by value.
QByteArray frequencyFile(const std::map<int, int>& counts) {
    // A value missing from the map is written with count 0. With {{1, 1}, {5, 2}} the second line
    // is "1,1", the sixth "5,2" and the others end in ",0"; an empty map gives the file of a step
    // without events.
    QByteArray text;
    for (int v = 0; v < 256; ++v) {
        const auto it = counts.find(v);
        text += QByteArray::number(v) + "," + QByteArray::number(it == counts.end() ? 0 : it->second) + "\r\n";
    }
    return text;
}

class SeriesTest : public ::testing::Test {
protected:
    // The module state is shared, so it is reset before the working directory is put into it, and
    // both happen before the window is built.
    SeriesTest() {
        resetModule1();
        module1().Settings.WorkingDirectory = dir.path().toStdString() + "/";
        window = std::make_unique<frmAnalyze1>();
        QDir(dir.path()).mkdir(QStringLiteral("out"));
    }
    // Members are destroyed after this body, so without the explicit reset the window would
    // outlive the module state it was built on.
    ~SeriesTest() override {
        window.reset();
        resetModule1();
    }
    QString file(const QString& name, const QByteArray& content) {
        const QString p = dir.filePath(name);
        test::writeFileBytes(p, content);
        return p;
    }
    // Loads the map and one event file, chooses X and Y, and opens the series window once (hidden again).
    frmSeries& open(const QByteArray& events, const QByteArray& map = kSmallMap) {
        ui.expectOpenFile(QStringLiteral("Select Suitability Map"), file("map.asc", map));
        click(*window, "cmdLoadMap");
        ui.expectOpenFiles(QStringLiteral("Add Data File(s)"), QStringList{file("e.csv", events)});
        click(*window, "cmdAdd");
        typeText(*window, "CList0", "X");
        typeText(*window, "CList1", "Y");
        click(*window, "cmdGenerate");
        ui.expectModal(QStringLiteral("frmSeries"));
        click(*window, "cmdSeries");
        ui.verifyAllAnswered();
        frmSeries* s = window->seriesWindow();
        EXPECT_NE(s, nullptr);
        // Pointing the output folder at out keeps the exports apart from the map and event files,
        // so a test can count exactly what a run has written.
        s->Dir->setPath(dir.filePath(QStringLiteral("out")));
        return *s;
    }
    QString out(const QString& name) const { return dir.filePath(QStringLiteral("out/") + name); }

    QTemporaryDir dir;
    ScriptedPlatform ui;
    std::unique_ptr<frmAnalyze1> window;
};

TEST_F(SeriesTest, OpeningKeepsTheTypedFieldAndOffersTheColumns) {
    frmSeries& s = open("X,Y,Kind\r\n5,5,Deer\r\n");
    EXPECT_EQ(s.windowTitle(), "Series Analysis");
    EXPECT_EQ(s.AField->count(), 3);
    EXPECT_EQ(s.AField->itemText(2), "Kind");
    EXPECT_EQ(s.CType->currentIndex(), -1);
    EXPECT_EQ(s.datePanel().DE->text(), "10");
    typeText(s, "AField", "NoSuchColumn");
    ui.expectModal(QStringLiteral("frmSeries"));
    click(*window, "cmdSeries");
    EXPECT_EQ(window->seriesWindow(), &s);
    EXPECT_EQ(s.AField->currentText(), "NoSuchColumn");
    EXPECT_EQ(s.AField->count(), 3);
}

// Each click on cmdGo reaches the next check because the cause of the previous message has been
// removed in between: first the categorization, then something to do, a finer interval, and at
// last the step files.
TEST_F(SeriesTest, BeginRefusesInOrder) {
    frmSeries& s = open("X,Y,Kind\r\n5,5,Deer\r\n5,5,Elk\r\n");
    ui.expectMessage(kNoCategorizationMessage);
    click(s, "cmdGo");
    s.CType->setCurrentIndex(1);
    // ckExportE alone is no output. Until ckAutoExp or ckDispGr is checked too, there is nothing
    // to do.
    s.ckExportE->setChecked(true);
    ui.expectMessage(kNothingToDoMessage);
    click(s, "cmdGo");
    s.ckAutoExp->setChecked(true);
    click(s, "ckIF");
    s.lstIF->setCurrentIndex(2);  // Day
    s.datePanel().UnitTSI->setText(QStringLiteral("Day"));
    ui.expectMessage(kIntervalTooCoarseMessage);
    click(s, "cmdGo");
    ui.verifyAllAnswered();

    // Unique with files per step: one category more than step lines, then an unassigned step.
    s.CType->setCurrentIndex(0);
    typeText(s, "AField", "Kind");
    click(s, "ckUF");
    EXPECT_EQ(lines(*s.lstTSFF), (QStringList{"Deer", "Elk"}));  // Reset ran
    // takeItem hands the item to the caller, hence the delete. One line now stands for two
    // categories, which is refused; Reset restores both lines, still without files, and so leads
    // to the next message.
    delete s.lstTSFF->takeItem(1);
    ui.expectMessage(kStepFilesNotCurrentMessage);
    click(s, "cmdGo");
    EXPECT_EQ(s.List1->count(), 0);
    click(s, "cmdReset");
    ui.expectMessage(kStepsWithoutFilesMessage);
    click(s, "cmdGo");
    EXPECT_EQ(s.List1->count(), 0);
    EXPECT_EQ(window->lstInts->count(), 0);
}

// The date range starts at 1/1/2004 by default and ends on the day in DE. DE 1 therefore makes
// both ends the same date, and with DE back at 10 an increment of 0 would never reach the end.
// Either refusal comes before a step is listed.
TEST_F(SeriesTest, DateIntervalsThatCannotBeBuiltAreRefusedBeforeHiding) {
    frmSeries& s = open("X,Y,When\r\n5,5,1/2/2004\r\n");
    s.CType->setCurrentIndex(1);
    s.ckDispGr->setChecked(true);
    s.datePanel().DE->setText(QStringLiteral("1"));
    ui.expectMessage(QStringLiteral("Your Initial and Final Dates Cannot be the Same!"));
    click(s, "cmdGo");
    s.datePanel().DE->setText(QStringLiteral("10"));
    s.datePanel().txtTSI->setText(QStringLiteral("0"));
    ui.expectMessage(QString::fromLatin1(kZeroIncrementMessage));
    click(s, "cmdGo");
    ui.verifyAllAnswered();
    EXPECT_EQ(window->lstInts->count(), 0);
    EXPECT_TRUE(window->seriesResultWindows().empty());
}

TEST_F(SeriesTest, UniqueSeriesWritesEachStepsFiles) {
    // Deer: two events at 5 (cell 2,2) and one at 1 (cell 1,1); Elk: one at 6.
    frmSeries& s = open("X,Y,Kind\r\n15,5,Deer\r\n15,5,Deer\r\n5,15,Deer\r\n25,5,Elk\r\n");
    s.CType->setCurrentIndex(0);
    typeText(s, "AField", "Kind");
    s.ckAutoExp->setChecked(true);
    // The number of bins comes from the analysis window. Six cells in 2 bins make three per class,
    // highest values first, so Deer has 2 of its 3 events in class 2 (0.667) and 1 of 3 in class
    // 1, where the cumulative ratio arrives at 1.
    typeText(*window, "txtNBins", "2");
    ui.expectMessage(QStringLiteral("Done!"));
    click(s, "cmdGo");
    ui.verifyAllAnswered();
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(lines(*window->lstInts), (QStringList{"Deer", "Elk"}));
    EXPECT_EQ(window->prog->value(), 100);
    EXPECT_EQ(bytes(out("DeerFH.csv")), frequencyFile({{1, 1}, {5, 2}}));
    // Bins of three cells: {6, 5, 4} and {3, 2, 1}.
    EXPECT_EQ(bytes(out("DeerROC.csv")), "Suitability Class,Number of Events,Ratio,Cumulative Ratio\r\n"
                                         "2,2,0.666666666666667,0.666666666666667\r\n"
                                         "1,1,0.333333333333333,1\r\n");
    EXPECT_EQ(bytes(out("ElkROC.csv")), "Suitability Class,Number of Events,Ratio,Cumulative Ratio\r\n"
                                        "2,1,1,1\r\n1,0,0,1\r\n");
    EXPECT_TRUE(window->seriesResultWindows().empty());
}

TEST_F(SeriesTest, LabelsStayInTheFolderAndNeverOverwrite) {
    // A slash in a label becomes an underscore in the file name, so "../x" gives ".._x". "a/b" and
    // "a_b" would then collide, and the later one gets the suffix _2. The empty label is a
    // category too, with files FH.csv and ROC.csv.
    frmSeries& s = open("X,Y,Kind\r\n5,5,../x\r\n5,5,a/b\r\n5,5,a_b\r\n5,5,\r\n");
    s.CType->setCurrentIndex(0);
    typeText(s, "AField", "Kind");
    s.ckAutoExp->setChecked(true);
    ui.expectMessage(QStringLiteral("Done!"));
    click(s, "cmdGo");
    for (const char* name : {".._xFH.csv", "a_bFH.csv", "a_b_2FH.csv", "FH.csv", "ROC.csv", "a_b_2ROC.csv"})
        EXPECT_TRUE(QFile::exists(out(QString::fromLatin1(name)))) << name;
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("xFH.csv"))));
    // ".._x" starts with a dot: a hidden file, but in the folder.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden).size(), 8);
}

TEST_F(SeriesTest, AFileThatCannotBeWrittenIsNamedBeforeDoneAndTheRestWritten) {
    frmSeries& s = open("X,Y,Kind\r\n15,5,Deer\r\n25,5,Elk\r\n");
    s.CType->setCurrentIndex(0);
    typeText(s, "AField", "Kind");
    s.ckAutoExp->setChecked(true);
    // mkpath also creates the child x, so the folder standing in the file's place is not empty and
    // a rename cannot replace it.
    ASSERT_TRUE(QDir().mkpath(out("DeerROC.csv/x")));  // a folder where the file should go
    // The expected reason is obtained by provoking the same failure with the file writer itself,
    // so its wording is not repeated here. If the write succeeded, reason would stay empty and the
    // assertion below would stop the test.
    std::string reason;
    try {
        writeFileAtomically(ss(out("DeerROC.csv")), "x");
    } catch (const UserError& e) {
        reason = e.what();
    }
    ASSERT_FALSE(reason.empty());
    ui.expectMessage(QStringLiteral("Some steps of the series have no results:\n") + qs(reason));
    ui.expectMessage(QStringLiteral("Done!"));
    click(s, "cmdGo");
    ui.verifyAllAnswered();
    for (const char* name : {"DeerFH.csv", "ElkFH.csv", "ElkROC.csv"})
        EXPECT_TRUE(QFileInfo(out(QString::fromLatin1(name))).isFile()) << name;
}

TEST_F(SeriesTest, EmptyStepsAreExportedOnlyWhenAsked) {
    // The only Elk event lies outside the map.
    frmSeries& s = open("X,Y,Kind\r\n15,5,Deer\r\n95,5,Elk\r\n");
    // x = 95 lies beyond the map's right edge at 30, so Elk is a step without a counted event.
    // Without ckExportE it gets no files; with it the counts are 0, and so are the ratios, as
    // there is no total to divide by.
    s.CType->setCurrentIndex(0);
    typeText(s, "AField", "Kind");
    s.ckAutoExp->setChecked(true);
    typeText(*window, "txtNBins", "2");
    ui.expectMessage(QStringLiteral("Done!"));
    click(s, "cmdGo");
    EXPECT_FALSE(QFile::exists(out("ElkFH.csv")));
    EXPECT_FALSE(QFile::exists(out("ElkROC.csv")));
    s.ckExportE->setChecked(true);
    ui.expectMessage(QStringLiteral("Done!"));
    window->seriesWindow()->cmdGo_Click();
    EXPECT_EQ(bytes(out("ElkFH.csv")), frequencyFile({}));
    EXPECT_EQ(bytes(out("ElkROC.csv")), "Suitability Class,Number of Events,Ratio,Cumulative Ratio\r\n"
                                        "2,0,0,0\r\n1,0,0,0\r\n");
}

TEST_F(SeriesTest, DateSeriesShowsAPairOfWindowsPerStep) {
    // Steps of 3 days from 1/1 to 1/10 have the bounds 1, 4, 7 and 10: four lines in the list but
    // three steps. A step includes its lower bound and leaves the upper one to the next, so
    // midnight of 1/4 belongs to step 2.
    frmSeries& s = open("X,Y,When\r\n"
                        "15,5,1/1/2004\r\n"         // step 1, value 5
                        "25,5,1/4/2004 00:00:00\r\n"  // step 2, value 6
                        "5,15,1/9/2004 23:59:59\r\n"  // step 3, value 1
                        "5,15,1/10/2004\r\n");        // the last bound: no step
    s.CType->setCurrentIndex(1);
    typeText(s, "AField", "When");
    s.datePanel().txtTSI->setText(QStringLiteral("3"));
    s.ckDispGr->setChecked(true);
    s.ckAutoExp->setChecked(true);
    typeText(*window, "txtNBins", "2");
    const QString roc1 = dir.filePath(QStringLiteral("r1.csv"));
    // With result windows on, the ROC export asks for a file name per step, so three answers are
    // queued. Cancelling one must not end the run.
    ui.expectSaveFile(QStringLiteral("Export ROC Data"), roc1)
        .expectSaveFile(QStringLiteral("Export ROC Data"), test::Cancelled)
        .expectSaveFile(QStringLiteral("Export ROC Data"), test::Cancelled)
        .expectMessage(QStringLiteral("Done!"));
    click(s, "cmdGo");
    ui.verifyAllAnswered();
    EXPECT_EQ(lines(*window->lstInts), (QStringList{"1/1/2004", "1/4/2004", "1/7/2004", "1/10/2004"}));
    const std::vector<ResultChart*> shown = window->seriesResultWindows();
    // Windows come in pairs, frequency before ROC, so step k (from 0) starts at index 2 * k; index
    // 4 is the frequency window of the third step.
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown[0]->windowTitle(), "1/1/2004 - 1/4/2004");
    EXPECT_EQ(shown[1]->windowTitle(), "1/1/2004 - 1/4/2004");
    EXPECT_EQ(shown[4]->windowTitle(), "1/7/2004 - 1/10/2004");
    EXPECT_EQ(shown[0]->parentWidget(), window.get());
    for (ResultChart* w : shown) EXPECT_TRUE(w->isVisible());
    auto* freq = qobject_cast<frmFreq*>(shown[0]);
    ASSERT_NE(freq, nullptr);
    // The list runs down from value 255, so item 250 shows value 255 - 250 = 5, the cell of this
    // step's one event.
    EXPECT_EQ(freq->lstBins->item(250)->text(), "5: 1");
    auto* roc = qobject_cast<frmROCA*>(shown[1]);
    ASSERT_NE(roc, nullptr);
    EXPECT_EQ(roc->lblArea->text(), "1");
    EXPECT_EQ(roc->lstBins->item(0)->text(), "2: 1");
    EXPECT_EQ(bytes(roc1), QByteArray::fromStdString(roc->txtExport()) + "\r\n");
    EXPECT_NE(shown[2]->pos(), shown[0]->pos());  // cascaded
    // No frequency file beside the windows.
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::Files).isEmpty());
}

TEST_F(SeriesTest, NothingToRunStillSaysDone) {
    // A header without data lines yields no categories and so no steps, yet the run must still end
    // with its message.
    frmSeries& s = open("X,Y,Kind\r\n");
    s.CType->setCurrentIndex(0);
    typeText(s, "AField", "Kind");
    s.ckDispGr->setChecked(true);
    ui.expectMessage(QStringLiteral("Done!"));
    click(s, "cmdGo");
    EXPECT_TRUE(window->seriesResultWindows().empty());
}

// A line of lstTSFF shows either the step's label or the raster assigned to it. The label belongs
// to the position: a line that loses its raster shows its own label again. The edits below work on
// one list, so each expected state builds on the one before.
TEST_F(SeriesTest, StepFilesPerStep) {
    frmSeries& s = open("X,Y,Kind\r\n5,15,a\r\n5,15,b\r\n5,15,c\r\n5,15,d\r\n5,15,e\r\n");
    // Grids of the map's shape, and one of another.
    QDir(dir.path()).mkdir(QStringLiteral("grids"));
    const QString g = dir.filePath(QStringLiteral("grids/"));
    // The indexes used below rely on the file list being in the order g1, g2, g3, wide; index 3 is
    // the grid that does not fit.
    for (const char* name : {"g1.asc", "g2.asc", "g3.asc"}) file(QStringLiteral("grids/") + QString::fromLatin1(name), kSmallMap);
    file(QStringLiteral("grids/wide.asc"), "ncols 4\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\n1 2 3 4\r\n5 6 7 8\r\n");
    s.CType->setCurrentIndex(0);
    typeText(s, "AField", "Kind");
    click(s, "ckUF");
    ASSERT_EQ(s.lstTSFF->count(), 5);
    s.Dir1->setPath(dir.filePath(QStringLiteral("grids")));
    ASSERT_EQ(s.File->count(), 4);

    // Two files at position 1 of 5: lines 1 and 2, then position 3 selected.
    s.File->item(0)->setSelected(true);
    s.File->item(1)->setSelected(true);
    typeText(s, "txtAddPos", "1");
    click(s, "cmdAddSelected");
    EXPECT_EQ(lines(*s.lstTSFF), (QStringList{g + "g1.asc", g + "g2.asc", "c", "d", "e"}));
    EXPECT_EQ(s.txtAddPos->text(), "3");
    EXPECT_TRUE(s.lstTSFF->item(2)->isSelected());

    // Flip: the rasters of lines 1 and 2 go to 5 and 4; the unassigned keep their labels.
    click(s, "cmdFlip");
    EXPECT_EQ(lines(*s.lstTSFF), (QStringList{"a", "b", "c", g + "g2.asc", g + "g1.asc"}));

    // Move up under an unassigned line.
    s.lstTSFF->clearSelection();
    s.lstTSFF->item(3)->setSelected(true);
    s.SpMove_SpinUp();
    EXPECT_EQ(lines(*s.lstTSFF), (QStringList{"a", "b", g + "g2.asc", "d", g + "g1.asc"}));
    EXPECT_TRUE(s.lstTSFF->item(2)->isSelected());
    EXPECT_EQ(s.txtAddPos->text(), "3");

    // Position 4, three fitting files selected, 5 steps: lines 4 and 5, then the message; the position stays.
    for (int i = 0; i < s.File->count(); ++i) s.File->item(i)->setSelected(i != 3);
    typeText(s, "txtAddPos", "4");
    ui.expectMessage(kSeriesSelectedExceedMessage);
    click(s, "cmdAddSelected");
    EXPECT_EQ(lines(*s.lstTSFF), (QStringList{"a", "b", g + "g2.asc", g + "g1.asc", g + "g2.asc"}));
    EXPECT_EQ(s.txtAddPos->text(), "4");

    // The position box keeps to the list.
    typeText(s, "txtAddPos", "12");
    EXPECT_EQ(s.txtAddPos->text(), "5");
    EXPECT_TRUE(s.lstTSFF->item(4)->isSelected());
    typeText(s, "txtAddPos", "x");
    EXPECT_EQ(s.txtAddPos->text(), "1");
    EXPECT_TRUE(s.lstTSFF->item(0)->isSelected());

    // A grid of another shape is named and not placed.
    s.lstTSFF->clearSelection();
    s.lstTSFF->item(0)->setSelected(true);
    ui.expectOpenFile(QStringLiteral("Step File for a"), g + "wide.asc")
        .expectMessage(g + "wide.asc" + QString::fromLatin1(kDoesNotFitMessage));
    s.lstTSFF_DblClick();
    EXPECT_EQ(s.lstTSFF->item(0)->text(), "a");
    // With false as the second argument the check answers without a dialog: no message is queued
    // for this file or for the four-line header below.
    EXPECT_FALSE(s.FitsAnalysisMap(g + "missing.asc", false));
    // Four header lines: the first row's last value is no cell size, though it equals the map's.
    file(QStringLiteral("grids/four.asc"), "ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\n 1 2 10\r\n 4 5 6\r\n");
    EXPECT_FALSE(s.FitsAnalysisMap(g + "four.asc", false));

    // Delete gives the selected steps their labels back.
    s.lstTSFF->clearSelection();
    s.lstTSFF->item(2)->setSelected(true);
    s.lstTSFF->item(3)->setSelected(true);
    s.lstTSFF_KeyDown(46);
    EXPECT_EQ(lines(*s.lstTSFF), (QStringList{"a", "b", "c", "d", g + "g2.asc"}));
    ui.verifyAllAnswered();
}

}  // namespace
}  // namespace vorda
