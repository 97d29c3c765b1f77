// Step 2 of the linear time-step wizard as a user works it: rows, weights, constraints, the model
// files, Read All, and Next into step 3, with the later steps' per-factor state following the rows.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <filesystem>
#include <memory>

#include "app/builder/BuilderTestSupport.h"
#include "app/builder/BuilderWidgets.h"
#include "app/builder/frmRA.h"
#include "app/shell/ColorWidgets.h"
#include "app/shell/DrivePickers.h"
#include "app/shell/frmMain.h"
#include "app/timestep/FactorBehaviourStep.h"
#include "app/timestep/TimeStepWizard.h"
#include "app/timestep/frmTS1.h"
#include "app/timestep/frmTS2.h"
#include "core/builder/ReadAll.h"
#include "core/shell/UserError.h"
#include "platform/Twips.h"
#include "support/HostileGrids.h"

namespace vorda {
namespace {

using test::Cancelled;
using test::GridSpec;

const QString kSaveTitle = QStringLiteral("Save Model Information");
const QString kLoadTitle = QStringLiteral("Load Saved Model File");
// Built from pointer and length, so the text does not depend on a terminating zero.
const QString kNotUniform = QString::fromLatin1(NotUniformMessage.data(), NotUniformMessage.size());

// Step 3 as step 2 uses it: the factor list, the catch-up with the calendar and the renumbering.
class StandInStep3 : public QWidget, public FactorBehaviourStep {
public:
    // Qt::Window keeps this a top-level window although it has a parent, so it shows and hides
    // independently of step 2's layout while the owner still deletes it.
    explicit StandInStep3(QWidget* owner) : QWidget(owner, Qt::Window) { setObjectName(QStringLiteral("frmTSClass")); }
    void setFactorList(const QStringList& n) override { names = n; }
    QStringList lstFactors() const override { return names; }
    void updateMe() override { ++updates; }
    // Takes one entry per row in the new order, holding the factor's former number, or 0 for a row
    // that is new. The calls are collected rather than overwritten, so a test can also see how
    // often step 2 reported.
    void keepFactors(const std::vector<int>& sources) override { kept.push_back(sources); }
    QStringList names;
    int updates = 0;
    std::vector<std::vector<int>> kept;
};

class Step2Test : public test::BuilderTest {
protected:
    // The order matters: the step windows are plugged in before the wizard is opened, and the
    // working folder is set before step 2 exists, because its first row starts out in that folder.
    Step2Test() {
        main = std::make_unique<frmMain>();
        main->setProgramEnd([] {});
        plugInTimeStepWizard(*main);
        wizard().plug(WizardWindow::frmTSClass, [](QWidget* owner) -> QWidget* {
            // The maximum only ever raises the stage: a wizard that has already reached step 4 is
            // not put back to 3.
            module1().TimeStepStage = std::max(module1().TimeStepStage, 3);
            return new StandInStep3(owner);
        });
        module1().Settings.WorkingDirectory = folder().toStdString();
        // The road: F4, then step 1's "Next >" with its calendar as it starts.
        main->mTimeStep_Click();
        if (frmTS1* step1 = wizard().windowAs<frmTS1>(WizardWindow::frmTS1)) step1->cmdOK_Click();
        w = wizard().windowAs<frmTS2>(WizardWindow::frmTS2);
        // A constructor cannot use the ASSERT macros, since they return from the function. The
        // test body therefore still runs after a failure here, with w null.
        EXPECT_NE(w, nullptr);
    }
    // Deletes the main window first, then flushes the deletions that Qt has only queued. No event
    // loop runs between tests, so without the flush such windows would outlive their test.
    ~Step2Test() override {
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static TimeStepWizard& wizard() { return module1().TimeStepWindows; }
    static StandInStep3* step3() { return dynamic_cast<StandInStep3*>(wizard().window(WizardWindow::frmTSClass)); }

    // The file dialog's answer is queued first because FileOpen_Click asks for it before it
    // returns.
    void chooseFactor(int row, const QString& chosen) {
        ui.expectOpenFile(QStringLiteral("Load Factor"), chosen);
        w->FileOpen_Click(row);
    }
    // Rows 1..names.size(), each holding the grid of that name ("" leaves the row empty).
    void rowsOf(const QStringList& names) {
        while (w->FactorRowCount < names.size()) w->fchng_SpinUp();
        for (int i = 1; i <= names.size(); ++i)
            if (!names[i - 1].isEmpty()) chooseFactor(i, path(names[i - 1].toLatin1().constData()));
    }
    // Reads the widgets, not the shared state, so it shows what the user sees; a row without a
    // file gives an empty string.
    QStringList rowNames() const {
        QStringList names;
        for (int i = 1; i <= w->FactorRowCount; ++i) names << w->FList(i);
        return names;
    }
    QString weight(int row) const { return w->row(row).ScrlVal->text(); }
    int slider(int row) const { return w->row(row).FWt->value(); }
    SliderRange range(int row) const { return {w->row(row).FWt->minimum(), w->row(row).FWt->maximum()}; }
    // Converted back to twips so that the expected positions can be written in the unit of the
    // form's layout.
    int rowTop(int row) const { return pixelsToTwips(w->row(row).FrFac->y()); }
    void next() {
        // A disabled button ignores clicks, so it is enabled first and the test gets to the
        // handler whatever state the window left the button in.
        w->cmdOK->setEnabled(true);
        test::click(*w, QStringLiteral("cmdOK"));
    }
    static QByteArray fileBytes(const QString& file) {
        QFile f(file);
        // The marker keeps a missing file from comparing equal to an empty one and shows up
        // plainly in the failure text.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    static void writeFile(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString root() const { return w->rootFolder(); }

    std::unique_ptr<frmMain> main;
    frmTS2* w = nullptr;
};

// --- The window and its rows ------------------------------------------------------------------------

TEST_F(Step2Test, NewWindowIsTheOpenModelWithOneEmptyRow) {
    Module1& m = module1();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Time Step Information - Step 2/5"));
    EXPECT_EQ(w->centralWidget()->size(), QSize(twipsToPixels(10335), twipsToPixels(4065)));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(m.CurrentModelForm, w);
    EXPECT_EQ(m.TimeStepStage, 2);
    EXPECT_EQ(w->lblfnumLabel->text(), QStringLiteral("1"));
    EXPECT_EQ(w->fchng->value(), 1);
    EXPECT_EQ(w->FList(1), QString());
    EXPECT_EQ(weight(1), QStringLiteral("1"));
    EXPECT_EQ(slider(1), 1);
    EXPECT_EQ(range(1), (SliderRange{1, 100}));
    EXPECT_TRUE(w->row(1).OptValHigh->isChecked());
    EXPECT_EQ(w->row(1).OptValHigh->text(), QStringLiteral("High Values Good"));
    EXPECT_TRUE(w->CFL().isEmpty());
    EXPECT_EQ(folderOf(1), folder().toStdString());
    EXPECT_TRUE(w->cmdOK->isDefault());
    EXPECT_EQ(w->cmdDelFac->text(), QStringLiteral("Delete Checked Factors"));
    EXPECT_EQ(w->mSetRoot->text(), QStringLiteral("Set Factor Root Directory"));
    // No title, palette or constraint colour; the model-file buttons lie below the client area.
    EXPECT_FALSE(w->fraProperties->isVisible());
    EXPECT_FALSE(w->DCC->isVisible());
    EXPECT_GE(w->fraButtons->y(), w->centralWidget()->height());
    EXPECT_EQ(w->cmdClose->text(), QStringLiteral("&Exit"));
    test::takeScreenshot(*w, QStringLiteral("frmTS2.png"));
}

// Rows 2 and 4 go out of five, so the survivors must close up twice and still keep their order,
// names and folders. Deleting the remaining three leaves no rows at all, a state the window must
// allow.
TEST_F(Step2Test, DeleteCheckedKeepsTheOrderAndEmptiesTheReferenceWithTheLastRow) {
    rowsOf({"aspect.asc", "elevation.asc", "slope.asc", "water.asc", "roads.asc"});
    w->row(2).FCkBox->setChecked(true);
    w->row(4).FCkBox->setChecked(true);
    w->cmdDelFac_Click();
    EXPECT_EQ(rowNames(), (QStringList{"aspect.asc", "slope.asc", "roads.asc"}));
    EXPECT_EQ(w->lblfnumLabel->text(), QStringLiteral("3"));
    EXPECT_EQ(w->fchng->value(), 3);
    EXPECT_EQ(folderOf(3), folder().toStdString());

    for (int i = 1; i <= 3; ++i) w->row(i).FCkBox->setChecked(true);
    w->cmdDelFac_Click();
    EXPECT_EQ(w->FactorRowCount, 0);
    EXPECT_EQ(w->lblfnumLabel->text(), QStringLiteral("0"));
    // With no factor left there is no grid to measure others against, so the reference has to be
    // blank.
    EXPECT_EQ(ref(1), "");
}

TEST_F(Step2Test, RowsScrollFourAtATime) {
    for (int i = 0; i < 4; ++i) w->fchng_SpinUp();
    // Rows are 840 twips apart from a top of 480, so row 5 lies at 480 + 4 * 840 = 3840, below the
    // four that show.
    EXPECT_EQ(rowTop(5), 3840);
    EXPECT_FALSE(w->row(5).FrFac->isVisibleTo(w));
    // The scroll value is the number of the top row: five rows with four showing give the
    // positions 1 and 2.
    EXPECT_EQ(w->FScrl->maximum(), 2);
    w->FScrl->setValue(2);
    EXPECT_FALSE(w->row(1).FrFac->isVisibleTo(w));
    for (int i = 2; i <= 5; ++i) {
        // Scrolled by one, row 2 takes the top place at 480 and row 5 the fourth at 480 + 3 * 840
        // = 3000.
        EXPECT_EQ(rowTop(i), 480 + 840 * (i - 2)) << i;
        EXPECT_TRUE(w->row(i).FrFac->isVisibleTo(w)) << i;
    }
}

// The two ways of choosing a grid end differently when refused: through the file dialog the row
// keeps the grid it had, through the row's own list it ends up empty.
TEST_F(Step2Test, AGridAnotherRowHoldsIsRefused) {
    rowsOf({"slope.asc", "aspect.asc"});
    ui.expectOpenFile(QStringLiteral("Load Factor"), path("slope.asc")).expectMessage(QStringLiteral("Factor already loaded!"));
    w->FileOpen_Click(2);
    EXPECT_EQ(w->FList(2), QStringLiteral("aspect.asc"));

    ui.expectMessage(QStringLiteral("Factor already loaded!"));
    w->row(2).FList->setCurrentText(QStringLiteral("slope.asc"));
    w->FList_Click(2);
    EXPECT_EQ(w->FList(2), QString());
}

TEST_F(Step2Test, RootFolderReachesOnlyTheRowsWithoutAFile) {
    const QString other = subfolder("other");
    // The same file name exists in the new folder, so a row wrongly moved there would still find a
    // grid; only the folder check can tell the two apart.
    test::writeGrid(other + QStringLiteral("slope.asc"));
    rowsOf({"slope.asc", ""});
    ui.expectInput(QStringLiteral("New Root Directory:"), other);
    w->mSetRoot_Click();
    EXPECT_EQ(folderOf(1), folder().toStdString());  // still the slope.asc it was
    EXPECT_EQ(folderOf(2), other.toStdString());
    // Cancelling must leave the root as set by the previous answer, not clear it.
    ui.expectInput(QStringLiteral("New Root Directory:"), Cancelled);
    w->mSetRoot_Click();
    EXPECT_EQ(folderOf(2), other.toStdString());
}

TEST_F(Step2Test, RowChangesPastStep3KeepEachFactorsOwnState) {
    rowsOf({"aspect.asc", "elevation.asc", "slope.asc"});
    Module1& m = module1();
    next();
    ASSERT_NE(step3(), nullptr);
    m.TimeStepStage = 4;
    m.StepFunctions.resetAll(3, m.TimeStepCount);
    // Tags each factor's state with its own number, so that after the rows change the tag tells
    // which factor the state came from.
    for (int f = 1; f <= 3; ++f) m.StepFunctions.Functions[static_cast<size_t>(f)].displayMax = f;

    w->show();
    w->fchng_SpinUp();
    // Asserted rather than expected, because back() on an empty vector is undefined.
    ASSERT_EQ(step3()->kept.size(), 1u);
    // The three old rows keep their numbers and the added fourth has no source, hence 0.
    EXPECT_EQ(step3()->kept.back(), (std::vector<int>{1, 2, 3, 0}));
    w->row(1).FCkBox->setChecked(true);
    w->row(4).FCkBox->setChecked(true);
    w->cmdDelFac_Click();
    // Told once, after the rows moved: factors 2 and 3 became 1 and 2.
    ASSERT_EQ(step3()->kept.size(), 2u);
    EXPECT_EQ(step3()->kept.back(), (std::vector<int>{2, 3}));
    // Two factors plus the unused slot 0.
    ASSERT_EQ(m.StepFunctions.Functions.size(), 3u);
    EXPECT_EQ(m.StepFunctions.Functions[1].displayMax, 2.0);
    EXPECT_EQ(m.StepFunctions.Functions[2].displayMax, 3.0);
}

// --- Weights ----------------------------------------------------------------------------------------

TEST_F(Step2Test, TypedWeightsWidenTheSharedRange) {
    struct Case {
        const char* text;
        const char* shown;  // the text afterwards
        SliderRange range;
        int slider;
    };
    const Case cases[] = {
        {"150", "150", {1, 151}, 150},
        {"100.5", "100.5", {1, 101}, 100},
        {"0.5", "0.5", {0, 100}, 0},
        {"0", "0", {-1, 100}, 0},
        {"-3", "-3", {-4, 100}, -3},
        {"40000", "32767", {1, 32767}, 32767},
        {"-40000", "-32767", {-32767, 100}, -32767},
        {"abc", "abc", {-1, 100}, 1},
    };
    w->fchng_SpinUp();
    for (const Case& c : cases) {
        // Clearing brings the range back to 1 to 100; otherwise the widening of one case would
        // carry over into the next.
        w->clrFrm();
        w->fchng_SpinUp();
        w->F = 0;
        w->setScrlVal(1, QString::fromLatin1(c.text));
        EXPECT_EQ(weight(1), QString::fromLatin1(c.shown)) << c.text;
        EXPECT_EQ(range(1), c.range) << c.text;
        EXPECT_EQ(range(2), c.range) << c.text;
        EXPECT_EQ(slider(1), c.slider) << c.text;
    }
    // Row 1 still holds "abc" from the last case. Leaving the field is what replaces it with a
    // valid weight.
    w->ScrlVal_LostFocus(1);
    EXPECT_EQ(weight(1), QStringLiteral("1"));
}

TEST_F(Step2Test, TheSharedFractionFollowsTheSlider) {
    w->fchng_SpinUp();
    w->setScrlVal(1, QStringLiteral("13"));
    // Typed straight into the box instead of going through setScrlVal, so the box's own change
    // handling is what moves the slider: 13.5 rounds to 14.
    w->row(1).ScrlVal->setText(QStringLiteral("13.5"));
    EXPECT_EQ(slider(1), 14);
    // Moving the slider supplies only the whole part; the .5 from the typed text is added back,
    // giving 20.5.
    w->row(1).FWt->setValue(20);
    EXPECT_EQ(weight(1), QStringLiteral("20.5"));

    // A weight set in one step keeps its text; the slider follows it.
    w->clrFrm();
    w->fchng_SpinUp();
    w->setScrlVal(1, QStringLiteral("2.5"));
    w->setScrlVal(2, QStringLiteral("3.5"));
    EXPECT_EQ(weight(1), QStringLiteral("2.5"));
    EXPECT_EQ(weight(2), QStringLiteral("3.5"));
    EXPECT_EQ(slider(2), 4);
}

TEST_F(Step2Test, ScaleAndDeriveWeights) {
    w->fchng_SpinUp();
    w->setScrlVal(1, QStringLiteral("9"));
    w->setScrlVal(2, QStringLiteral("10"));
    // Two factors are one too few for deriving weights, so only the message may follow.
    ui.expectMessage(QStringLiteral("You must have at least three factors!"));
    w->mDerive_Click();

    w->fchng_SpinUp();
    w->setScrlVal(3, QStringLiteral("12.5"));
    w->mScale_Click();
    // The range is drawn in to the smallest and largest weight, 9 and 12.5, as whole numbers. 12.5
    // rounds to the even 12.
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(range(i), (SliderRange{9, 12})) << i;
    EXPECT_EQ(w->templateRange(), (SliderRange{9, 12}));
    EXPECT_FALSE(w->ModelChanged);
}

// --- Next ---------------------------------------------------------------------------------------------

TEST_F(Step2Test, NextDropsEmptyRowsFillsTheGlobalsAndShowsStep3) {
    Module1& m = module1();
    // The grids differ only in the last flag, which makes the header six lines long instead of
    // five, so a mix-up of the two header counts would show.
    test::writeGrid(path("a.asc"), GridSpec{120, 80, 100, 200, 30, {}, true});
    test::writeGrid(path("b.asc"), GridSpec{120, 80, 100, 200, 30, {}, false});
    rowsOf({"a.asc", "", "b.asc", ""});
    w->setScrlVal(1, QStringLiteral("2.5"));
    w->setScrlVal(3, QStringLiteral("-2.5"));
    w->row(1).FCkBox->setChecked(true);  // the user's tick on a named row does not drop it
    next();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->isEnabled());
    ASSERT_NE(step3(), nullptr);
    EXPECT_TRUE(step3()->isVisible());
    EXPECT_EQ(step3()->names, (QStringList{"a.asc", "b.asc"}));
    EXPECT_EQ(step3()->updates, 1);
    EXPECT_EQ(m.FactorCount, 2);
    EXPECT_EQ(rowNames(), (QStringList{"a.asc", "b.asc"}));
    // Weights reach the globals as whole numbers with halves going to the even neighbour: 2.5
    // becomes 2 and -2.5 becomes -2. Slot 0 is unused.
    EXPECT_EQ(m.FactorWeights, (std::vector<int>{0, 2, -2}));
    EXPECT_EQ(m.FactorHeaderLines, (std::vector<int>{0, 6, 5}));
    EXPECT_EQ(m.ModelGridHeader.value(0), "120");
    EXPECT_EQ(m.ModelGridHeader.value(1), "80");
    EXPECT_EQ(m.ModelGridHeader.value(4), "30");
    // An index outside the header yields an empty string instead of failing.
    EXPECT_EQ(m.ModelGridHeader.value(-1), "");
    EXPECT_EQ(m.CompositeGrid.ncols(), 0);  // nothing held before a run

    // Back and Next again: the same globals, the list rebuilt.
    w->show();
    // Row 2 is now b.asc, which was row 3 before the empty rows were dropped. 3.5 rounds to 4.
    w->setScrlVal(2, QStringLiteral("3.5"));
    next();
    EXPECT_EQ(m.FactorWeights, (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(m.FactorHeaderLines, (std::vector<int>{0, 6, 5}));
    EXPECT_EQ(step3()->names, (QStringList{"a.asc", "b.asc"}));
    EXPECT_EQ(step3()->updates, 2);
}

TEST_F(Step2Test, NextRefusesAModelWithoutAFactorGrid) {
    Module1& m = module1();
    w->fchng_SpinUp();
    w->row(2).FCkBox->setChecked(true);
    // A value this model could not produce, so a refusal that had already written the globals
    // would be noticed.
    m.FactorCount = 7;
    ui.expectMessage(QStringLiteral("You Must Enter at Least One Factor!"));
    next();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isEnabled());
    // A refused Next must not drop the empty rows, yet it does clear the tick set above, so a
    // later delete would not catch that row by surprise.
    EXPECT_EQ(w->FactorRowCount, 2);
    EXPECT_FALSE(w->row(2).FCkBox->isChecked());
    EXPECT_EQ(m.FactorCount, 7);
    EXPECT_EQ(step3(), nullptr);
}

TEST_F(Step2Test, NextWithAGridThatCanNoLongerBeReadNamesIt) {
    rowsOf({"slope.asc", "aspect.asc"});
    ASSERT_TRUE(QFile::remove(path("aspect.asc")));
    ui.expectMessage(QStringLiteral("Cannot open \"%1\": No such file or directory").arg(path("aspect.asc")));
    // Clicked as a button, the failure becomes a message and the window stays usable. Calling the
    // handler directly, as done below, lets the exception through to the caller.
    next();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(step3(), nullptr);
    // The loader of a time-step information file gets the failure.
    EXPECT_THROW(w->cmdOK_Click(), UserError);
}

// Every refused grid has to leave rows, window and globals untouched, since the next round of the
// loop carries on from that same state.
TEST_F(Step2Test, NextWithAGridTheGridRuleRefusesNamesItAndSetsNothing) {
    rowsOf({"slope.asc", "aspect.asc"});
    const std::string aspect = path("aspect.asc").toStdString();
    const auto table = testing_support::makeHostileGrids(subfolder("hostile").toStdString());
    module1().FactorCount = 7;
    for (const auto& g : table) {
        SCOPED_TRACE(g.name);
        // The row's grid turned into the hostile file after it was chosen.
        std::filesystem::remove_all(aspect);
        // Moves the file away from the table's folder, so each entry can be used once.
        std::filesystem::rename(g.path, aspect);
        // The expected text is built with the row's path, not the one the file was created under,
        // because that is where Next finds it.
        ui.expectMessage(QString::fromStdString(testing_support::hostileGridMessage({g.name, aspect})));
        next();
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->isEnabled());
        EXPECT_EQ(step3(), nullptr);
        EXPECT_EQ(module1().FactorCount, 7);
        EXPECT_EQ(rowNames(), (QStringList{"slope.asc", "aspect.asc"}));
    }
    std::filesystem::remove_all(aspect);
}

// --- Model files --------------------------------------------------------------------------------------

TEST_F(Step2Test, SaveWritesTheStep2RecordAndLoadBringsItBack) {
    const QString file = path("empty.mif");
    // Removes the starting row, so the record is saved with no factor and both lists are written
    // as NULL.
    w->unloadfac(1);
    ui.expectSaveFile(kSaveTitle, file);
    test::click(*w, QStringLiteral("cmdSave"));
    // Both the fixed field order and the closing line break are compared byte for byte, as the
    // saved text is what a later load has to parse.
    EXPECT_EQ(fileBytes(file),
              QStringLiteral("\"FRD$%1#FF$*.asc#FAC$NULLCST$NULLTITLE$#OUTIM$#\"\r\n").arg(root()).toUtf8());
    // An extra row is added first to prove that loading replaces the rows rather than adding to
    // them.
    w->fchng_SpinUp();
    ui.expectOpenFile(kLoadTitle, file);
    w->mOpen_Click();
    EXPECT_EQ(w->FactorRowCount, 0);

    // A row without a file, a fraction and "Low Values Good" come back as they were.
    w->fchng_SpinUp();
    w->fchng_SpinUp();
    chooseFactor(2, path("slope.asc"));
    w->setScrlVal(2, QStringLiteral("2.5"));
    w->row(2).OptValLow->setChecked(true);
    const QString two = path("two.mif");
    ui.expectSaveFile(kSaveTitle, two);
    w->mSave_Click();
    // Each factor is written as path, weight and True for "High Values Good". Row 1 has no file,
    // so its path is the bare folder. The two-argument arg() fills both places in one pass, so a
    // percent sign inside a path is not taken for a placeholder.
    EXPECT_EQ(fileBytes(two), QStringLiteral("\"FRD$%1#FF$*.asc#FAC$%2#1#True#FAC$%2slope.asc#2.5#False#"
                                             "CST$NULLTITLE$#OUTIM$#\"\r\n")
                                  .arg(root(), folder())
                                  .toUtf8());
    w->clrFrm();
    ui.expectOpenFile(kLoadTitle, two);
    test::click(*w, QStringLiteral("cmdLoad"));
    ASSERT_EQ(w->FactorRowCount, 2);
    EXPECT_EQ(w->FList(1), QString());
    EXPECT_FALSE(w->row(1).FCkBox->isChecked());
    EXPECT_EQ(w->FList(2), QStringLiteral("slope.asc"));
    EXPECT_EQ(weight(2), QStringLiteral("2.5"));
    EXPECT_TRUE(w->row(2).OptValLow->isChecked());
}

TEST_F(Step2Test, LoadTakesABuildersFileAndDropsWhatFailsItsCheck) {
    const QString file = path("built.mif");
    // Slope.asc is listed twice with different weights. The second entry is refused with a message
    // and loading goes on, so aspect.asc becomes row 2 with its own weight of 40 rather than the
    // refused 5.
    writeFile(file, QStringLiteral("\"FRD$%1#FF$*.asc#FAC$%2slope.asc#60#True#FAC$%2slope.asc#5#True#"
                                   "FAC$%2aspect.asc#40#False#CST$%2roads.asc#TITLE$Valley#\"\r\n")
                        .arg(root(), folder())
                        .toUtf8());
    ui.expectOpenFile(kLoadTitle, file).expectMessage(QStringLiteral("Factor already loaded!"));
    w->mOpen_Click();
    EXPECT_EQ(rowNames(), (QStringList{"slope.asc", "aspect.asc"}));
    EXPECT_EQ(weight(2), QStringLiteral("40"));
    EXPECT_EQ(w->CFL(), QStringList{path("roads.asc")});

    // The title is dropped: saved again, it is empty.
    const QString again = path("again.mif");
    ui.expectSaveFile(kSaveTitle, again);
    w->mSave_Click();
    EXPECT_TRUE(fileBytes(again).endsWith("TITLE$#OUTIM$#\"\r\n"));
}

TEST_F(Step2Test, AFileThatIsNoModelLeavesTheWindowAsItWas) {
    // A row is loaded beforehand so that a load which clears the window before checking the file
    // would be caught.
    rowsOf({"slope.asc"});
    const QString file = path("bad.mif");
    writeFile(file, "no model here\r\n");
    ui.expectOpenFile(kLoadTitle, file);
    ui.expectMessage(QStringLiteral("The file is not a model file: it does not begin with a quoted record."), Answer::OK,
                     QStringLiteral("Error Loading File!"));
    w->mOpen_Click();
    EXPECT_EQ(rowNames(), QStringList{"slope.asc"});
}

// --- Read All -------------------------------------------------------------------------------------------

class Step2ReadAllTest : public Step2Test {
protected:
    Step2ReadAllTest() {
        // Four grids, one per outcome: a and b fit and are factors, c is made as a constraint, and
        // d has its own size and cell size of 60, so it does not fit the others.
        dir = subfolder("all");
        test::writeGrid(dir + QStringLiteral("a.asc"));
        test::writeGrid(dir + QStringLiteral("b.asc"));
        test::writeGrid(dir + QStringLiteral("c.asc"), test::constraintSpec());
        test::writeGrid(dir + QStringLiteral("d.asc"), GridSpec{3, 2, 100, 200, 60, {}, true});
    }
    // Read All on dir; before runs in the dialog before Done; then adds what is expected after it.
    void readAll(const std::function<void(frmRA&)>& before = {}, const std::function<void()>& then = {}) {
        // The callback runs while mRA_Click is still waiting on the dialog, so it captures before
        // by value. What then queues is expected after the dialog, which is why it is called
        // between the two.
        ui.expectModal(QStringLiteral("frmRA"), [this, before](QWidget& dialog) {
            auto& ra = static_cast<frmRA&>(dialog);
            // The dialog's path has no trailing slash while dir has one. When the dialog already
            // stands on the folder, nothing is changed.
            if (ra.Dir->path() + u'/' != dir) {
                ASSERT_TRUE(ra.Dir->setPath(dir));
                ra.Dir_Change();
            }
            if (before) before(ra);
            test::click(dialog, QStringLiteral("cmdGo"));
        });
        if (then) then();
        w->mRA_Click();
    }
    void notUniform() { ui.expectMessage(kNotUniform); }
    QString dir;
};

TEST_F(Step2ReadAllTest, FactorsAndConstraintsOnceAndTheMisfitReportedOnce) {
    readAll({}, [this] { notUniform(); });
    EXPECT_EQ(rowNames(), (QStringList{"a.asc", "b.asc"}));
    EXPECT_EQ(folderOf(2), dir.toStdString());
    EXPECT_EQ(w->CFL(), QStringList{dir + QStringLiteral("c.asc")});
    // The second run finds only grids already held, so it adds nothing, but the misfit is reported
    // again.
    readAll({}, [this] { notUniform(); });
    EXPECT_EQ(w->FactorRowCount, 2);
    EXPECT_EQ(w->CFL().size(), 1);
}

TEST_F(Step2ReadAllTest, AnEmptyFirstRowMakesWayButTheListedConstraintsStay) {
    const QString kept = test::writeGrid(path("kept.asc"), test::constraintSpec());
    ui.expectOpenFile(QStringLiteral("Load Constraint"), kept);
    w->CmdSrchC_Click();
    ASSERT_EQ(w->CFL(), QStringList{kept});
    // One row without a file is the precondition: had it stayed, the names below would begin with
    // an empty one.
    ASSERT_EQ(w->FactorRowCount, 1);
    readAll({}, [this] { notUniform(); });
    EXPECT_EQ(rowNames(), (QStringList{"a.asc", "b.asc"}));
    // The constraint listed earlier keeps its place and the new one is appended behind it.
    EXPECT_EQ(w->CFL(), (QStringList{kept, dir + QStringLiteral("c.asc")}));
}

TEST_F(Step2ReadAllTest, WithoutFilterDataEveryFittingGridIsARow) {
    // With the check box off, c.asc is no longer sorted out as a constraint and becomes a factor.
    // d.asc still fails on its size and is still reported.
    readAll([](frmRA& ra) { ra.ckSmart->setChecked(false); }, [this] { notUniform(); });
    EXPECT_EQ(rowNames(), (QStringList{"a.asc", "b.asc", "c.asc"}));
    EXPECT_TRUE(w->CFL().isEmpty());
}

TEST_F(Step2ReadAllTest, CancelAtTheReferenceQuestionAddsNothingAndKeepsTheDialogsChoices) {
    // A loaded row gives the model a reference already, so picking a grid of another cell size
    // raises the question instead of a plain refusal.
    rowsOf({"slope.asc"});
    readAll(
        [](frmRA& ra) {
            ra.ckSmart->setChecked(false);
            // Items count from 0, so 3 is the fourth file.
            ra.File->item(3)->setSelected(true);  // d.asc, another cell size
        },
        [this] {
            ui.expectMessage(QString::fromLatin1(ReferenceConflictQuestion.data(), ReferenceConflictQuestion.size()),
                             Answer::Cancel,
                             QString::fromLatin1(ReferenceConflictTitle.data(), ReferenceConflictTitle.size()));
        });
    EXPECT_EQ(rowNames(), QStringList{"slope.asc"});
    // The dialog is opened a second time only to look: folder and check box must be as the
    // cancelled run left them.
    ui.expectModal(QStringLiteral("frmRA"), [this](QWidget& dialog) {
        auto& ra = static_cast<frmRA&>(dialog);
        EXPECT_EQ(ra.Dir->path() + u'/', dir);
        EXPECT_FALSE(ra.ckSmart->isChecked());
    });
    w->mRA_Click();
}

// --- The road and the close ---------------------------------------------------------------------------------

TEST_F(Step2Test, BackAndForthKeepsTheRows) {
    rowsOf({"slope.asc", "aspect.asc"});
    // Back only hides the window. Step 1's Next shows the same one again, so w stays valid and the
    // rows need no reloading.
    w->cmdBack_Click();
    EXPECT_FALSE(w->isVisible());
    frmTS1* step1 = wizard().windowAs<frmTS1>(WizardWindow::frmTS1);
    ASSERT_NE(step1, nullptr);
    EXPECT_TRUE(step1->isVisible());
    step1->cmdOK_Click();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(rowNames(), (QStringList{"slope.asc", "aspect.asc"}));
    next();
    ASSERT_NE(step3(), nullptr);
    EXPECT_EQ(step3()->names, (QStringList{"slope.asc", "aspect.asc"}));
}

TEST_F(Step2Test, TheCloseBoxRunsTheTimeStepExit) {
    ui.expectMessage(QStringLiteral("Save Time-Step Information?"), Answer::Cancel, QStringLiteral("Exit Time-Step"));
    // close() returns false when the window refuses, so Cancel must leave it as the current model
    // form.
    EXPECT_FALSE(w->close());
    EXPECT_EQ(module1().CurrentModelForm, w);
    ui.expectMessage(QStringLiteral("Save Time-Step Information?"), Answer::No, QStringLiteral("Exit Time-Step"));
    EXPECT_TRUE(w->close());
    EXPECT_EQ(module1().CurrentModelForm, nullptr);
    // The wizard no longer knows the window after this, so w must not be used from here on.
    EXPECT_EQ(wizard().window(WizardWindow::frmTS2), nullptr);
}

}  // namespace
}  // namespace vorda
