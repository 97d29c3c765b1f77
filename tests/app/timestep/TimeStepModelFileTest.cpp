// Time-step models kept in their information file through the wizard's windows: files of every stage
// and both variants load and save back byte for byte, the road from F4 through Save As, Close and
// Load, malformed files ending in the load's error with no model left open, and refused saves.
#include <QCheckBox>
#include <QLabel>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <gtest/gtest.h>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/builder/BuilderTestSupport.h"
#include "app/builder/BuilderWidgets.h"
#include "app/shell/ColorWidgets.h"
#include "app/shell/DrivePickers.h"
#include "app/shell/ModelLifecycle.h"
#include "app/shell/OpenByExtension.h"
#include "app/shell/PickOnlyCombo.h"
#include "app/shell/frmMain.h"
#include "app/timestep/DateRangePanel.h"
#include "app/timestep/StepViewingWindow.h"
#include "app/timestep/TimeStepModelFile.h"
#include "app/timestep/TimeStepWizard.h"
#include "app/timestep/frmTS1.h"
#include "app/timestep/frmTS2.h"
#include "app/timestep/frmTS2C.h"
#include "app/timestep/frmTS4.h"
#include "app/timestep/frmTSClass.h"
#include "app/weighting/frmTS3.h"
#include "app/weighting/frmWeight.h"
#include "core/shell/FileNames.h"
#include "core/shell/WriteFaultScope.h"
#include "core/weighting/GraphRecord.h"
#include "support/HostileGrids.h"
#include "support/QtTestFiles.h"
#include "support/Screenshots.h"

namespace vorda {
namespace {

using test::fileBytes;
using test::writeFileBytes;

// The first six values are the start, the next six the end, then the step of 1 Day, which makes
// ten steps from January 1 to January 10. The last value is "0" for a linear model, and
// nonLinearModel sets it to "1".
const std::array<std::string, kCalendarValueCount> kCalendar = {
    "2004", "January", "1", "0", "0", "0", "2004", "January", "10", "0", "0", "0", "1", "Day", "0"};
// A curve that differs from a freshly made one, so a load that dropped it would show. Its 0.25 is
// looked for in the second factor's weight table after loading.
const std::string kCustomPoints =
    "* 2* 0* 255* 0* 0* 0* 128* 255* 0* 0* 255* 128* 32* 0* 1* 255* 0* 0* 1* 0.05* 0* 1* 0* 6* 0.25* 1*";
const QString kErrorTitle = QStringLiteral("Error!");

// Models are built as TimeStepInfo values, written to a file and loaded through the main window's
// menu. What the wizard then holds is gathered or saved again and compared as text or bytes.
// Dialogs are scripted through ui, so each expectation has to be queued before the click that
// raises it.
class TimeStepModelFileTest : public test::BuilderTest {
protected:
    // The program end is replaced by an empty function so that nothing in the main window can end
    // the test run. The path of out ends in a slash, which the tests strip where the model stores
    // a folder without one.
    TimeStepModelFileTest() {
        main = std::make_unique<frmMain>();
        main->setProgramEnd([] {});
        plugInTimeStepWizard(*main);
        module1().Settings.WorkingDirectory = folder().toStdString();
        module1().FactorColors = defaultFactorColors();
        test::writeGrid(path("water.asc"), test::constraintSpec());
        out = subfolder("out");
    }
    // The main window goes first and the deferred deletions run right after it, while the base
    // fixture they may still need is alive.
    ~TimeStepModelFileTest() override {
        main.reset();
        settle();
    }

    static TimeStepWizard& wizard() { return module1().TimeStepWindows; }
    // Widgets given to deleteLater() stay alive until their DeferredDelete event is delivered. No
    // event loop runs here, so the events are sent by hand, and only those of that type.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Gives null both when the window has not been created and when it is of another class, so the
    // tests check the result before using it.
    template <class W>
    static W* step(WizardWindow which) {
        return qobject_cast<W*>(wizard().window(which));
    }
    static bool shown(WizardWindow which) {
        QWidget* w = wizard().window(which);
        return w && w->isVisible();
    }
    // A step that was passed stays created but hidden: exists() is then true while shown() is
    // false.
    static bool exists(WizardWindow which) { return wizard().window(which) != nullptr; }
    std::string root() const { return work.path().toStdString(); }
    std::string dir() const { return folder().toStdString(); }

    // Ten daily steps; one factor slope.asc, one constraint water.asc.
    TimeStepInfo linearModel(int stage) const {
        // The later sections are filled only from the stage that owns them: behaviour from 3, step
        // functions from 4, output from 5. The step 2 section is filled even for stage 1, which
        // upTo() takes into account.
        TimeStepInfo info;
        info.stage = stage;
        info.calendar = kCalendar;
        TimeStepInfoStep2& s = info.step2;
        s.rootFolder = root();
        s.constraintFolder = root();
        ModelFactor f;
        f.folder = dir();
        f.fileName = "slope.asc";
        f.weight = "3";
        s.factors = {f};
        s.constraints = {dir() + "water.asc"};
        if (stage >= 3) info.behaviour = {TimeStepInfoBehaviour{}};
        if (stage >= 4) info.stepFunctions = {writeStepRecord(defaultTimeStepFunction(10))};
        if (stage >= 5) info.output = {folderWithoutSlash(out.toStdString()), "run", "Default", 0, false, false, false, true};
        return info;
    }
    // Two factors with custom-point weighting functions, the second changing by its step grids.
    TimeStepInfo nonLinearModel(int stage) const {
        // Starts from the linear model and keeps its folders, constraint and output, but replaces
        // the factors. The calendar's last value and the kind of step 2 are changed together, as
        // both tell the variant.
        TimeStepInfo info = linearModel(stage);
        info.calendar[14] = "1";
        TimeStepInfoStep2& s = info.step2;
        s.kind = ModelKind::NonLinear;
        s.factors.clear();
        // 0x123456 is 1193046 in decimal, which is how it appears in the file text. The
        // malformed-file test searches for that number.
        for (const auto& [name, colour] : {std::pair<const char*, std::uint32_t>{"elevation.asc", 0x123456},
                                           {"aspect.asc", 255}}) {
            ModelFactor f;
            f.folder = dir();
            f.fileName = name;
            f.color = colour;
            f.graph = kCustomPoints;
            s.factors.push_back(f);
        }
        if (stage >= 3) {
            // The first factor keeps the default behaviour and the second lists one grid for each
            // of the ten steps: slope.asc for odd steps, aspect.asc for even ones. A list shifted
            // by one step would therefore not compare equal.
            TimeStepInfoBehaviour files;
            files.method = 1;
            for (int k = 1; k <= 10; ++k) files.steps.push_back(dir() + (k % 2 ? "slope.asc" : "aspect.asc"));
            info.behaviour = {TimeStepInfoBehaviour{}, files};
        }
        // One record per factor, so the number of records has to follow the number of factors.
        if (stage >= 4) info.stepFunctions.assign(2, writeStepRecord(defaultTimeStepFunction(10)));
        if (stage >= 5) info.output.groupScale = false;
        return info;
    }

    QString saved(const char* name, const TimeStepInfo& info) {
        const QString file = path(name);
        writeFileBytes(file, QByteArray::fromStdString(timeStepInfoText(info)));
        return file;
    }
    // Model > Load on file, as the main window does it; then, whatever the load is to show.
    void load(const QString& file, const std::function<void()>& expectWhileLoading = {}) {
        // The file dialog is queued first and the load's own messages after it, in the order in
        // which they appear. That is why they come as a callback instead of being queued by the
        // caller beforehand.
        ui.expectOpenFile(QStringLiteral("Load MCE"), file);
        if (expectWhileLoading) expectWhileLoading();
        test::click(*main, QStringLiteral("mLoadMCE"));
    }
    // The model as far as stage: what the file holds of it.
    static TimeStepInfo upTo(TimeStepInfo info, int stage) {
        // Cuts a model down to what a file of that stage can hold. With stage 3 the behaviour
        // stays while step functions and output are emptied. With stage 1 the step 2 section goes
        // too, which the builders had filled.
        info.stage = stage;
        if (stage < 2) info.step2 = {};
        if (stage < 3) info.behaviour.clear();
        if (stage < 4) info.stepFunctions.clear();
        if (stage < 5) info.output = {};
        return info;
    }
    // The reason is placed inside brackets followed by a full stop, so it has to be passed without
    // a full stop of its own.
    void expectLoadError(const QString& reason) {
        ui.expectMessage(QStringLiteral("There was an Error Loading the Specified File! (%1).").arg(reason),
                         Answer::OK, kErrorTitle);
    }
    // Model > Close without saving.
    void closeModel() {
        // Settling afterwards deletes the old windows for good, so that a following load in the
        // same test starts without them.
        ui.expectMessage(QStringLiteral("Save Time-Step Information?"), Answer::No, QStringLiteral("Exit Time-Step"));
        test::click(*main, QStringLiteral("mClose"));
        settle();
    }
    // The open model saved again: the same bytes as file.
    void expectSavedAgain(const QString& file) {
        // Written to a second file so that the first stays as the reference. The stage is the one
        // the program holds now, not the one in the file: a stage 6 file that loaded to step 5
        // must be compared with a stage 5 file.
        const QString again = path("again.tsi");
        SaveTimeStepModel(again.toStdString(), module1().TimeStepStage);
        EXPECT_EQ(fileBytes(again), fileBytes(file));
    }
    void expectNoModel() {
        // The windows are deleted late, so without settling first one that is already on its way
        // out could still be found.
        settle();
        EXPECT_EQ(module1().CurrentModelForm, nullptr);
        EXPECT_FALSE(module1().TimeStepModelOpen);
        for (WizardWindow w : {WizardWindow::frmTS1, WizardWindow::frmTS2, WizardWindow::frmTS2C,
                               WizardWindow::frmTSClass, WizardWindow::frmTS3, WizardWindow::frmTS4})
            EXPECT_FALSE(exists(w)) << static_cast<int>(w);
    }

    std::unique_ptr<frmMain> main;
    QString out;
};

TEST_F(TimeStepModelFileTest, HandWrittenFilesLoadAndSaveBackByteForByte) {
    std::string ones;
    for (int i = 0; i < 13; ++i) ones += " 1*";
    const std::string calendar = "TS1$2004 January 1 0 0 0 2004 January 10 0 0 0 1 Day 0 #";
    // The texts are spelled out instead of being made by timeStepInfoText(), so a change made
    // alike in writer and reader is still noticed. The leading digit picks the window: 1 gives
    // frmTS1, 2 gives frmTS2, 5 gives frmTS4. In the last text both lists are empty, which the
    // file writes as NULL.
    const struct {
        std::string text;
        WizardWindow shownWindow;
    } files[] = {
        {"1" + calendar + "\r\n", WizardWindow::frmTS1},
        {"5" + calendar + "TS2S$FRD$" + root() + "#FF$*.asc#CRD$" + root() + "#CF$*.*#FAC$" + dir() +
             "slope.asc#3#True#CST$" + dir() + "water.asc#TSNS$CI#0#TS3$1#* 10* 1* 1* 0* 0* 0.5* 1.5* 0.5* 0* 0.5* "
             "1.5* 0.5* 0.2* 0.5* 1.5* 0.5* 0* 0.5* 1.5* 10* 0*" + ones + "#TS4$" +
             folderWithoutSlash(out.toStdString()) + "#run#Default#0#False#False#False#True#\r\n",
         WizardWindow::frmTS4},
        {"2" + calendar + "TS2S$FRD$" + root() + "#FF$*.asc#CRD$" + root() + "#CF$*.*#FAC$NULLCST$NULL\r\n",
         WizardWindow::frmTS2},
    };
    for (const auto& f : files) {
        const QString file = path("hand.tsi");
        writeFileBytes(file, QByteArray::fromStdString(f.text));
        load(file);
        EXPECT_TRUE(shown(f.shownWindow)) << f.text;
        expectSavedAgain(file);
        closeModel();
    }
}

TEST_F(TimeStepModelFileTest, EveryStageOfBothVariantsComesBackWithItsWindows) {
    const WizardWindow windows[] = {WizardWindow::frmTS1, WizardWindow::frmTS2, WizardWindow::frmTSClass,
                                    WizardWindow::frmTS3, WizardWindow::frmTS4};
    for (const bool nonLinear : {false, true})
        for (int stage = 1; stage <= 5; ++stage) {
            const TimeStepInfo info = nonLinear ? nonLinearModel(stage) : linearModel(stage);
            const QString file = saved("model.tsi", info);
            load(file);
            Module1& m = module1();
            SCOPED_TRACE((nonLinear ? "non-linear stage " : "linear stage ") + std::to_string(stage));
            EXPECT_EQ(m.TimeStepStage, stage);
            if (stage >= 2) {
                EXPECT_EQ(m.TimeStepCount, 10);
            }
            // For stage 3, steps 1 and 2 exist but are hidden, step 3 is visible, and steps 4 and
            // 5 have not been created. Step 2 is the one step whose window differs between the
            // variants.
            for (int k = 1; k <= 5; ++k) {
                WizardWindow w = windows[k - 1];
                if (k == 2 && nonLinear) w = WizardWindow::frmTS2C;
                EXPECT_EQ(exists(w), k <= stage) << k;
                EXPECT_EQ(shown(w), k == stage) << k;
            }
            if (stage >= 2) {
                EXPECT_EQ(m.TimeStepNonLinear, nonLinear);
                EXPECT_EQ(m.ReferenceHeader.value(0), "3");  // as if the grids had been added by hand
            }
            // Compared as text, so all that the file would hold is covered at once. upTo() is
            // needed because the stage 1 model still carries its step 2 section.
            EXPECT_EQ(timeStepInfoText(gatherTimeStepInfo(stage)), timeStepInfoText(upTo(info, stage)));
            if (nonLinear && stage >= 2) {
                auto* step2 = step<frmTS2C>(WizardWindow::frmTS2C);
                ASSERT_NE(step2, nullptr);
                // Rows count from 1, so this is elevation.asc, the factor given that colour.
                EXPECT_EQ(step2->row(1).FrFac->foreColor(), 0x123456);
                // Custom points are interpolated into the factor's table.
                EXPECT_DOUBLE_EQ(m.Weighting.WeightTable.at(2)[0], 0.25);
                if (stage == 2) {
                    EXPECT_EQ(step2->lblFName->text(), QStringLiteral("All Factors"));
                }
            }
            expectSavedAgain(file);
            closeModel();
        }
}

TEST_F(TimeStepModelFileTest, AStageSixFileLoadsToStepFiveAndLinesAreJoined) {
    TimeStepInfo info = nonLinearModel(6);
    std::string text = timeStepInfoText(info);
    ASSERT_TRUE(text.ends_with("WF\r\n"));
    // Line breaks go in at positions 40, 137, 234 and so on, wherever they fall, even inside a
    // value. The size is read again on each pass because the text grows by two characters each
    // time. The last ten characters are spared so that the ending stays whole.
    for (std::size_t at = 40; at < text.size() - 10; at += 97) text.insert(at, "\r\n");
    const QString file = path("six.tsi");
    writeFileBytes(file, QByteArray::fromStdString(text));
    load(file);
    EXPECT_EQ(module1().TimeStepStage, 5);
    EXPECT_TRUE(shown(WizardWindow::frmTS4));
    // The viewer's stage is not restored, so saving again gives a stage 5 file. The reference is
    // the same model written with stage 5, not the file that was loaded.
    info.stage = 5;
    const QString five = saved("five.tsi", info);
    expectSavedAgain(five);
}

TEST_F(TimeStepModelFileTest, ProductFactorsKeepTheirOwnTablesAndRows) {
    const QString crops = path("crops.csv"), prices = path("prices.csv");
    // Each row is a label followed by one value for each of the ten steps.
    writeFileBytes(crops, "wheat,1,2,3,4,5,6,7,8,9,10\r\ncorn,2,2,2,2,2,2,2,2,2,2\r\n");
    writeFileBytes(prices, "low,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5\r\nhigh,9,8,7,6,5,4,3,2,1,0\r\n");
    TimeStepInfo info = nonLinearModel(4);
    // The two factors use different files and different rows, and the second takes the second row
    // of its file. A load that mixed up factors or always took the first row would be caught.
    info.behaviour = {TimeStepInfoBehaviour{3, {}, crops.toStdString(), "wheat"},
                      TimeStepInfoBehaviour{3, {}, prices.toStdString(), "high"}};
    const QString file = saved("products.tsi", info);
    load(file);
    const Module1& m = module1();
    EXPECT_TRUE(shown(WizardWindow::frmTS3));
    EXPECT_EQ(m.Behaviour.ProductSources.at(1)[1], crops.toStdString());
    EXPECT_EQ(m.Behaviour.ProductSources.at(1)[2], "wheat");
    EXPECT_EQ(m.Behaviour.ProductSources.at(2)[2], "high");
    // The stored rows' multipliers are read again, so the factors do not weigh 0.
    EXPECT_EQ(m.Behaviour.ProductMultipliers(1, 3), 3.0f);
    // The value for step 3 is read in both rows: wheat has 1, 2, 3 and gives 3, high has 9, 8, 7
    // and gives 7.
    EXPECT_EQ(m.Behaviour.ProductMultipliers(2, 3), 7.0f);
    expectSavedAgain(file);
}

TEST_F(TimeStepModelFileTest, ARowWithoutAGridTakesItsOwnRecordsAwayWithIt) {
    // A row added in step 2 after step 3 was reached and saved before a grid was chosen for it: step 2's
    // "Next >" drops it, and the records of steps 3 and 4 that belong to it must go with it.
    const QString crops = path("crops.csv");
    writeFileBytes(crops, "wheat,1,2,3,4,5,6,7,8,9,10\r\n");
    TimeStepInfoBehaviour files;
    files.method = 1;
    for (int k = 1; k <= 10; ++k) files.steps.push_back(dir() + (k % 2 ? "slope.asc" : "aspect.asc"));
    const TimeStepInfoBehaviour product{3, {}, crops.toStdString(), "wheat"};
    // Differs from the plain record that goes with the row without a grid, so it can be seen
    // afterwards which of the two was kept.
    const std::string custom = "* 2* 0* 1* 0* 0* 0.5* 1.5* 0.5* 0* 0.5* 1.5* 0.5* 0.2* 0.5* 1.5* 0.5* 0* 0.5* 1.5* "
                               "10* 0* 2* 0* 6* 0* 1*";
    const std::string plain = writeStepRecord(defaultTimeStepFunction(10));
    // With the empty row last, its records are simply cut off. With it first, the records of the
    // real factor have to move from place 2 to place 1, which goes wrong if only the end of the
    // lists is trimmed.
    for (const bool emptyFirst : {false, true}) {
        SCOPED_TRACE(emptyFirst);
        TimeStepInfo info = linearModel(4);
        // A folder without a file name is how a row without a chosen grid is stored.
        ModelFactor empty;
        empty.folder = dir();
        if (emptyFirst) {
            info.step2.factors.insert(info.step2.factors.begin(), empty);
            info.behaviour = {product, files};
            info.stepFunctions = {plain, custom};
        } else {
            info.step2.factors.push_back(empty);
            info.behaviour = {files, product};
            info.stepFunctions = {custom, plain};
        }
        load(saved("empty-row.tsi", info));
        const Module1& m = module1();
        EXPECT_TRUE(shown(WizardWindow::frmTS3));
        // From here on the remaining factor is number 1 in both cases, and it must have the list
        // of files, not the product that belonged to the dropped row.
        ASSERT_EQ(m.FactorCount, 1);
        EXPECT_EQ(m.Behaviour.method(1), ChangeMethod::ExistingFiles);
        EXPECT_EQ(m.Behaviour.listOf(1), files.steps);
        const TimeStepInfo back = gatherTimeStepInfo(4);
        ASSERT_EQ(back.stepFunctions.size(), 1u);
        EXPECT_NE(back.stepFunctions[0], plain);
        closeModel();
    }
}

TEST_F(TimeStepModelFileTest, StepListsMixingGridsAndDateLabelsComeBack) {
    // The calendar's labels, as step 1 makes them.
    main->mTimeStep_Click();
    wizard().windowAs<frmTS1>(WizardWindow::frmTS1)->SetSaD();
    // Copied before the model is closed, because closing empties TimeStepDates.
    const std::vector<std::string> labels = module1().TimeStepDates;
    closeModel();
    TimeStepInfo info = nonLinearModel(3);
    // Steps 1, 4, 7 and 10 get a date label and the other six keep their grid. Labels count from 1
    // and the stored steps from 0, hence the k - 1.
    for (std::size_t k = 1; k <= 10; k += 3) info.behaviour[1].steps[k - 1] = labels.at(k);
    const QString file = saved("mixed.tsi", info);
    load(file);
    EXPECT_TRUE(shown(WizardWindow::frmTSClass));
    EXPECT_EQ(module1().Behaviour.listOf(2), info.behaviour[1].steps);
    expectSavedAgain(file);
}

TEST_F(TimeStepModelFileTest, CustomStepPointsSurviveSavingAtStepFiveAndBack) {
    const std::string points = "* 3* 1* 1* 0* 0* 0.5* 1.5* 0.5* 0* 0.5* 1.5* 0.5* 0.2* 0.5* 1.5* 0.5* 0* 0.5* 1.5* "
                               "10* 0* 2* 0* 6* 0* 1* 2*";
    TimeStepInfo info = linearModel(4);
    const QString file4 = saved("four.tsi", info);
    load(file4);
    frmTS3* step4 = step<frmTS3>(WizardWindow::frmTS3);
    ASSERT_NE(step4, nullptr);
    // An empty result means that the record was accepted. Otherwise the optional would hold a
    // value and the rest of the test would prove nothing.
    ASSERT_EQ(step4->Re(points, 1), std::nullopt);
    step4->Restore(1);
    // The reference is what the editor writes back after the points were restored, not the text
    // typed in above, so a difference in number format does not matter.
    const std::string edited = step4->Wri(1);
    step4->cmdNext_Click();
    ASSERT_TRUE(shown(WizardWindow::frmTS4));
    const QString file5 = path("five.tsi");
    SaveTimeStepModel(file5.toStdString(), module1().TimeStepStage);
    closeModel();

    load(file5);
    ASSERT_TRUE(shown(WizardWindow::frmTS4));
    step<frmTS4>(WizardWindow::frmTS4)->Command3_Click();
    // Fetched again because the earlier window went with the closed model, and the old pointer no
    // longer refers to anything.
    step4 = step<frmTS3>(WizardWindow::frmTS3);
    ASSERT_NE(step4, nullptr);
    EXPECT_TRUE(step4->isVisible());
    EXPECT_EQ(step4->Wri(1), edited);
}

TEST_F(TimeStepModelFileTest, TheRoadThroughSaveAsCloseAndLoad) {
    Module1& m = module1();
    main->mTimeStepC_Click();
    frmTS1* step1 = step<frmTS1>(WizardWindow::frmTS1);
    ASSERT_NE(step1, nullptr);
    // The final day becomes 5, which gives the five steps expected at the end. The default
    // calendar is not relied on for the count.
    step1->panel->DE->setText(QStringLiteral("5"));
    step1->cmdOK_Click();
    frmTS2C* step2 = step<frmTS2C>(WizardWindow::frmTS2C);
    ASSERT_NE(step2, nullptr);
    // Adds the second factor row, without which the file chosen for row 2 below would have no
    // place to go.
    step2->fchng_SpinUp();
    for (const auto& [row, name] : {std::pair<int, const char*>{1, "slope.asc"}, {2, "aspect.asc"}}) {
        ui.expectOpenFile(QStringLiteral("Load Factor"), path(name));
        step2->FileOpen_Click(row);
    }
    ui.expectOpenFile(QStringLiteral("Load Constraint"), path("water.asc"));
    step2->CmdSrchC_Click();
    // Each curve looked at once, as the load shows it to the editor.
    for (int row : {1, 2}) {
        ui.expectModal(QStringLiteral("frmWeight"));
        step2->cmdCW_Click(row);
    }
    step2->cmdOK_Click();
    frmTSClass* step3 = step<frmTSClass>(WizardWindow::frmTSClass);
    ASSERT_NE(step3, nullptr);
    step3->cmdNext_Click();
    frmTS3* step4 = step<frmTS3>(WizardWindow::frmTS3);
    ASSERT_NE(step4, nullptr);
    step4->cmdNext_Click();
    frmTS4* step5 = step<frmTS4>(WizardWindow::frmTS4);
    ASSERT_NE(step5, nullptr);
    step5->txtoutname->setText(QStringLiteral("run"));
    step5->ckRaster->setChecked(true);
    // Taken while the model is still open. After the close there is nothing left to gather, and
    // the loaded model is compared with this copy.
    const TimeStepInfo before = gatherTimeStepInfo(m.TimeStepStage);

    const QString file = path("road.tsi");
    ui.expectSaveFile(QStringLiteral("Save Time Step Information"), file);
    test::click(*main, QStringLiteral("mSaveAsMCE"));
    ASSERT_TRUE(QFile::exists(file));
    closeModel();
    expectNoModel();

    load(file);
    EXPECT_EQ(m.TimeStepStage, 5);
    EXPECT_TRUE(shown(WizardWindow::frmTS4));
    EXPECT_FALSE(shown(WizardWindow::frmTS2C));
    EXPECT_EQ(timeStepInfoText(gatherTimeStepInfo(m.TimeStepStage)), timeStepInfoText(before));
    EXPECT_EQ(m.TimeStepCount, 5);
}

TEST_F(TimeStepModelFileTest, AMalformedFileLeavesNoModelOpen) {
    const std::string calendar = "TS1$2004 January 1 0 0 0 2004 January 10 0 0 0 1 Day 0 #";
    const std::string gone = dir() + "gone.asc";
    // The grid is really there at first and is removed just before its case is loaded, so that
    // case meets a file that has gone.
    test::writeGrid(path("gone.asc"));
    const auto with = [this](std::function<void(TimeStepInfo&)> change, int stage = 5) {
        TimeStepInfo info = linearModel(stage);
        change(info);
        return timeStepInfoText(info);
    };
    // The search text must be found. If the format changed and it were not, the text would stay
    // intact and its case would load a good file instead of a broken one.
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const std::string full = timeStepInfoText(linearModel(5));
    const std::string curves = timeStepInfoText(nonLinearModel(2));
    // before runs inside the load's callback, ahead of the expected error. It can remove a file or
    // queue a message that appears before the error does.
    struct Case {
        std::string text;
        QString reason;
        std::function<void()> before = {};
    };
    // The first cases break the text itself, the later ones keep it readable but name something
    // that is gone or holds a bad value. In the last, calendar value 8 turns the final day from 10
    // into 1, the same date as the start, so step 1 shows its own message before the load's error.
    const Case cases[] = {
        {"", QStringLiteral("the file is empty")},
        {"xTS1$", QStringLiteral("the file does not begin with the digit of its wizard step")},
        {"1#", QStringLiteral("the calendar of step 1 (TS1$) does not follow the step digit")},
        {"1TS1$2004 January 1 #", QStringLiteral("the calendar of step 1 (TS1$) holds 3 of its 15 values")},
        {"2" + calendar, QStringLiteral("step 2 (TS2S$ or TS2C$) does not follow the calendar")},
        {replaced(full, "TS3$1#", ""), QStringLiteral("step 4 (TS3$) is missing")},
        {with([&](TimeStepInfo& i) { i.step2.factors[0].fileName = "gone.asc"; }),
         QStringLiteral("the factor grid %1 no longer exists").arg(QString::fromStdString(gone)),
         [this] { QFile::remove(path("gone.asc")); }},
        {with([&](TimeStepInfo& i) { i.step2.rootFolder = root() + "/missing"; }),
         QStringLiteral("the factor root folder %1/missing no longer exists").arg(work.path())},
        {with([&](TimeStepInfo& i) { i.output.folder = root() + "/missing"; }),
         QStringLiteral("the output folder %1/missing no longer exists").arg(work.path())},
        {replaced(curves, "#1193046#", "#teal#"), QStringLiteral("the colour of factor 1 is no colour number: \"teal\"")},
        {replaced(full, "#False#False#False#True#", "#False#Sometimes#False#True#"),
         QStringLiteral("the bitmap export of step 5 is neither True nor False: \"Sometimes\"")},
        {with([](TimeStepInfo& i) { i.calendar[8] = "1"; }), QStringLiteral("step 1 refuses the stored calendar"),
         [this] { ui.expectMessage(QStringLiteral("Your Initial and Final Dates Cannot be the Same!")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString file = path("bad.tsi");
        writeFileBytes(file, QByteArray::fromStdString(c.text));
        load(file, [&] {
            if (c.before) c.before();
            expectLoadError(c.reason);
        });
        expectNoModel();
        // A flag left set by a failed load would let the next model close without a question. The
        // model opened after the loop checks the same thing from the user's side.
        EXPECT_FALSE(module1().SkipTimeStepSavePrompt);
    }
    // The next model's exit asks again.
    main->mTimeStep_Click();
    closeModel();
}

TEST_F(TimeStepModelFileTest, AStoredGridTheGridRuleRefusesIsNamedWithWhatIsWrong) {
    // It was "does not fit the model's other grids" (a pipe or device: "no longer exists").
    const QString hostile = subfolder("hostile");
    for (const auto& g : testing_support::makeHostileGrids(hostile.toStdString())) {
        SCOPED_TRACE(g.name);
        // Each grid is tried as a factor and as a constraint, since the model stores them
        // differently: a constraint as one full path, a factor as folder and file name.
        for (const bool constraint : {false, true}) {
            TimeStepInfo info = linearModel(5);
            if (constraint) info.step2.constraints = {g.path};
            else {
                info.step2.factors[0].folder = hostile.toStdString();
                info.step2.factors[0].fileName = std::filesystem::path(g.path).filename().string();
            }
            QString reason = QString::fromStdString(testing_support::hostileGridMessage(g));
            // expectLoadError() puts its own full stop after the bracket, so the one that ends the
            // grid's message is taken off.
            if (reason.endsWith(u'.')) reason.chop(1);
            load(saved("hostile.tsi", info), [&] { expectLoadError(reason); });
            expectNoModel();
        }
    }
    std::filesystem::remove(hostile.toStdString() + "sparse.asc");
}

TEST_F(TimeStepModelFileTest, SavesTheFileCannotHoldOrTheDiskRefusesLeaveTheOldFile) {
    // "#" separates the values in the information file, so a path containing it could not be read
    // back. The folder itself is valid, and the grid in it can be chosen without trouble.
    const QString odd = subfolder("a#b");
    test::writeGrid(odd + QStringLiteral("slope.asc"));
    TimeStepInfo info = linearModel(2);
    const QString file = saved("kept.tsi", info);
    load(file);
    auto* step2 = step<frmTS2>(WizardWindow::frmTS2);
    ASSERT_NE(step2, nullptr);
    ui.expectOpenFile(QStringLiteral("Load Factor"), odd + QStringLiteral("slope.asc"));
    step2->FileOpen_Click(1);
    const QByteArray old = fileBytes(file);
    // Both saves go to the file that is already there, so each asks this question first and needs
    // its own answer queued.
    const auto replaceIt = [this] {
        ui.expectMessage(QStringLiteral("Overwrite existing file?"), Answer::Yes, QStringLiteral("Save Model Information"));
    };
    replaceIt();
    ui.expectMessage(QStringLiteral("Cannot save the time-step model: the path of factor 1 \"%1slope.asc\" holds the "
                                    "character \"#\", which a time-step information file cannot hold.")
                         .arg(odd),
                     Answer::OK, QStringLiteral("Save Model Information"));
    test::click(*main, QStringLiteral("mSaveMCE"));
    EXPECT_EQ(fileBytes(file), old);

    // The factor with the "#" in its path has to go first. Otherwise the save would be refused for
    // that reason again and never reach the disk.
    step2->row(1).FCkBox->setChecked(true);
    step2->cmdDelFac_Click();
    // The fault lasts as long as this object, so it has to stay in scope during the click. fired()
    // proves that the save really ran into it.
    const auto full = WriteFaultScope::failingWrite(1);
    replaceIt();
    ui.expectMessage(QStringLiteral("Cannot write \"%1\": the disk is full").arg(file), Answer::OK,
                     QStringLiteral("Save Model Information"));
    test::click(*main, QStringLiteral("mSaveMCE"));
    EXPECT_TRUE(full.fired());
    EXPECT_EQ(fileBytes(file), old);
    // The pattern also matches names with something added after .tsi, so a partly written file
    // left beside the old one would be found.
    EXPECT_EQ(QDir(work.path()).entryList({QStringLiteral("*.tsi*")}, QDir::Files), QStringList{"kept.tsi"});
}

TEST_F(TimeStepModelFileTest, TheExampleModelOpensRunsAndSteps) {
    const QString example = QDir::cleanPath(QString::fromLatin1(VORDA_TEST_DATA_DIR) +
                                            QStringLiteral("/../../examples/valley_timestep.tsi"));
    // Read before anything is opened, so that the later comparisons show the example unchanged
    // after running, closing and saving elsewhere.
    const QByteArray exampleBytes = fileBytes(example);
    module1().MainForm = main.get();
    Module1& m = module1();
    // The example opened as the program opens a file given to it, and run from step 5.
    const auto openAndRun = [&]() -> StepViewingWindow* {
        OpenByExtension(example);
        EXPECT_TRUE(shown(WizardWindow::frmTS4));
        EXPECT_EQ(m.TimeStepStage, 5);
        EXPECT_EQ(m.TimeStepCount, 4);
        EXPECT_EQ(m.FactorCount, 3);
        // The model names its grids relative to its own folder.
        EXPECT_EQ(m.FactorFolders.at(1), QFileInfo(example).absolutePath().toStdString() + "/");
        auto* step5 = step<frmTS4>(WizardWindow::frmTS4);
        if (!step5) return nullptr;
        // The run writes into the test's own folder instead of the one named in the example. The
        // last character of out is its slash, which is cut off here.
        step5->Dir->setPath(out.chopped(1));
        test::click(*step5, QStringLiteral("cmdFinish"));
        auto* viewer = wizard().windowAs<StepViewingWindow>(WizardWindow::frmTSF);
        EXPECT_TRUE(viewer && viewer->isVisible());
        return viewer;
    };

    StepViewingWindow* viewer = openAndRun();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->lblColN->text(), QStringLiteral("80"));
    EXPECT_EQ(viewer->lblFW.at(3)->text(), QStringLiteral("snow_1"));
    test::takeScreenshot(*viewer, QStringLiteral("example_frmTSF.png"));
    // The third factor has a grid of its own for each step, so its label must follow the scroll
    // bar from snow_2 to snow_4, and the date label with it.
    for (int k = 2; k <= 4; ++k) {
        viewer->pscrl->setValue(k);
        EXPECT_EQ(viewer->lblFW.at(3)->text(), QStringLiteral("snow_%1").arg(k));
        EXPECT_EQ(viewer->lblcur->text(), QString::fromStdString(m.TimeStepDates.at(static_cast<std::size_t>(k))));
    }
    // Played from step 1 to the end, the clock ticked by hand.
    viewer->txtfps->setText(QStringLiteral("4"));
    viewer->MVC_Click(0);
    EXPECT_EQ(viewer->ShownStep, 1);
    // The limit of ten ticks keeps the loop finite if playing never stopped. Four steps need
    // fewer, so the timer must be inactive afterwards.
    for (int tick = 0; tick < 10 && viewer->Timer->isActive(); ++tick) viewer->Timer_Timer();
    EXPECT_FALSE(viewer->Timer->isActive());
    EXPECT_EQ(viewer->ShownStep, 4);
    EXPECT_EQ(viewer->lblFW.at(3)->text(), QStringLiteral("snow_4"));

    // "E&xit" and the close box ask to save; Cancel keeps the window and the model.
    const QString question = QStringLiteral("Save Time-Step Information?");
    const QString exitTitle = QStringLiteral("Exit Time-Step");
    ui.expectMessage(question, Answer::Cancel, exitTitle);
    test::click(*viewer, QStringLiteral("cmdExit"));
    ui.expectMessage(question, Answer::Cancel, exitTitle);
    EXPECT_FALSE(viewer->close());
    // If a cancelled exit had still scheduled the window for deletion, it would go now. That is
    // why the window is looked up again before it is used.
    settle();
    ASSERT_EQ(wizard().windowAs<StepViewingWindow>(WizardWindow::frmTSF), viewer);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(m.TimeStepModelOpen);
    // No closes the model without saving.
    ui.expectMessage(question, Answer::No, exitTitle);
    viewer->close();
    expectNoModel();
    EXPECT_EQ(fileBytes(example), exampleBytes);

    // Yes saves first: the example itself is kept (No to replacing it), the model goes to a new file.
    viewer = openAndRun();
    ASSERT_NE(viewer, nullptr);
    const QString saved = path("valley_saved.tsi");
    // The answers are used in this order: save, do not replace the example, then choose a new
    // file. Refusing to replace therefore leads to the file dialog and does not call off the exit.
    ui.expectMessage(question, Answer::Yes, exitTitle)
        .expectMessage(QStringLiteral("Overwrite existing file?"), Answer::No, QStringLiteral("Save Model Information"))
        .expectSaveFile(QStringLiteral("Save Time Step Information"), saved);
    test::click(*viewer, QStringLiteral("cmdExit"));
    expectNoModel();
    EXPECT_EQ(fileBytes(example), exampleBytes);
    ASSERT_TRUE(QFileInfo::exists(saved));
    // The saved model opens again with the example's steps and factors.
    OpenByExtension(saved);
    // The saved file lies in another folder than the example, so these counts also show that its
    // grids are still found from there.
    EXPECT_EQ(m.TimeStepCount, 4);
    EXPECT_EQ(m.FactorCount, 3);
    ui.expectMessage(question, Answer::No, exitTitle);
    main->mClose_Click();
    expectNoModel();
}

}  // namespace
}  // namespace vorda
