// The viewing utilities as step 5's "Finish >" runs them: the step maps written and listed, the
// progress on step 5, the weight-bar rows, the layout after the run, "< Back", and the failures with
// their clean-up. Step 2 is a stand-in that offers what the run reads of it.
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "StepViewingFixture.h"
#include "app/shell/ModelLifecycle.h"
#include "core/shell/WriteFaultScope.h"
#include "platform/AvailableMemory.h"
#include "platform/Twips.h"

namespace vorda {
namespace {

using test::StepViewingTest;

TEST_F(StepViewingTest, ALinearRunWritesEveryStepAndShowsTheFirst) {
    setModel(2, {QStringLiteral("slope.asc"), QStringLiteral("water.asc")});
    // Turns water's values round. With both factors at setModel's weight of 10, this is what makes
    // the two grids cancel out below.
    step2.low = {2};
    frmTS4* w = openStep5(true, true, true);
    recordProgress();
    test::click(*w, QStringLiteral("cmdFinish"));
    StepViewingWindow* v = viewer();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isVisible());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(module1().TimeStepStage, 6);
    // Two steps ran, so at most one element here means the run does not leave one result per step
    // in memory.
    EXPECT_TRUE(module1().TimeStepResults.empty() || module1().TimeStepResults.size() <= 1);

    for (const char* name : {"run1.asc", "run2.asc", "run1.bmp", "run2.bmp", "run.inf"})
        EXPECT_TRUE(QFile::exists(outFile(QLatin1String(name)))) << name;
    // The lists count from 0 while steps count from 1, so item(1) is step 2's file.
    EXPECT_EQ(v->RasterList->count(), 2);
    EXPECT_EQ(v->RasterList->item(1)->text(), outFile(QStringLiteral("run2.asc")));
    EXPECT_EQ(v->lstDIBList->item(0)->text(), outFile(QStringLiteral("run1.bmp")));
    // Grids and bitmaps were both asked for, so the run had no need of scratch files.
    EXPECT_TRUE(v->LTF().isEmpty());
    // 10 x v + 10 x (255 - v) is the same everywhere: the stretch is empty and every cell 0.
    EXPECT_TRUE(test::fileBytes(outFile(QStringLiteral("run1.asc"))).endsWith(" 0 0 0\r\n 0 0 0\r\n"));
    EXPECT_EQ(v->txtEF->text(), QStringLiteral("2"));
    EXPECT_EQ(v->lblcur->text(), QStringLiteral("1/1/2004"));
    // Row labels drop the extension: "slope.asc" is shown as "slope". Index 0 is not a row.
    EXPECT_EQ(v->lblFW.at(1)->text(), QStringLiteral("slope"));
    EXPECT_EQ(v->lblFW.at(2)->text(), QStringLiteral("water"));
    EXPECT_EQ(v->lblColN->text(), QStringLiteral("3"));
    EXPECT_EQ(v->lblCSize->text(), QStringLiteral("30"));
    EXPECT_EQ(v->lblPal->text(), QStringLiteral("default"));
    // Equal weights: WeightMin drops by one and every bar is full width.
    EXPECT_EQ(v->WeightMin, 9.0F);
    EXPECT_EQ(v->FWDisp.at(1)->width(), twipsToPixels(2055));
    EXPECT_EQ(v->FWDisp.at(2)->width(), twipsToPixels(2055));
    // In sixths the trail is 0, 1, 2, 4, 6. Scaling to the set needs the range over both steps, so
    // each step first adds one sixth, and then each adds two more as its map is finished.
    EXPECT_EQ(progress(), (std::vector<double>{0, 16.67, 33.33, 66.67, 100}));
    EXPECT_EQ(w->prog->value(), 100);
    EXPECT_TRUE(w->isEnabled());
}

// Compares the two scalings and the extra share a constraint takes. Individual scaling finishes
// step 1 before starting step 2, so its sixths run 0, 1, 3, 4, 6 instead of 0, 1, 2, 4, 6.
TEST_F(StepViewingTest, ProgressFollowsTheScalingAndTheConstraints) {
    struct Case {
        bool group;
        bool constraint;
        std::vector<double> trail;
    };
    // Two steps at three units each make 6, and the constraint adds a third of a unit. Its share
    // is 33.33 / 6.33 = 5.26, and the first step's unit of 15.79 takes the trail to 21.05.
    const double mask = 100.0 / 3 / (6 + 1.0 / 3);
    const Case cases[] = {
        {false, false, {0, 16.67, 50, 66.67, 100}},
        {true, true, {std::round(mask * 100) / 100, std::round((mask + 100 / (6 + 1.0 / 3)) * 100) / 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        setModel(2, {QStringLiteral("slope.asc")});
        // Nothing in the loop empties the constraints again, so the case that has one must come
        // last.
        if (c.constraint) step2.constraints = {path("roads.asc")};
        frmTS4* w = openStep5(true, false, false, c.group);
        recordProgress();
        test::click(*w, QStringLiteral("cmdFinish"));
        ASSERT_NE(viewer(), nullptr);
        const std::vector<double> trail = progress();
        // Stops the test before the next line could step past the end of a short trail. A case may
        // list just the start of its trail; the end is checked on its own to be 100.
        ASSERT_GE(trail.size(), c.trail.size());
        EXPECT_EQ(std::vector<double>(trail.begin(), trail.begin() + static_cast<long>(c.trail.size())), c.trail);
        EXPECT_EQ(trail.back(), 100);
        // The old viewer has to be gone before the next case, as recordProgress takes the first
        // StepViewingWindow it finds under main.
        viewer()->cmdReturn_Click();
        settle();
    }
}

TEST_F(StepViewingTest, WeightRowsNameTheFactorsAndScroll) {
    QStringList names;
    for (int i = 1; i <= 11; ++i) names << QStringLiteral("slope.asc");
    names[1] = QStringLiteral("ab");  // shorter than an extension: shown whole
    setModel(1, names);
    Module1& m = module1();
    // Factors 1 and 3 both take their maps from a list of files, one entry for the single step.
    // That lets the rows below show that factor 3 is named after its file and factor 1 is not.
    for (int f : {1, 3}) {
        m.Behaviour.FactorChangeMethods[static_cast<std::size_t>(f)] = static_cast<std::uint8_t>(ChangeMethod::ExistingFiles);
        m.Behaviour.stepList(f) = {folder().toStdString() + "ndvi_001.asc"};
    }
    test::writeGrid(path("ndvi_001.asc"));
    // The second factor's file has no extension either, and the run needs a grid under that exact
    // name.
    test::writeGrid(path("ab"));
    frmTS4* w = openStep5(false, false, false);
    // The palette name is matched whatever its case, and the viewer shows it in lower case.
    w->txtPal->setText(QStringLiteral("DeFault"));
    test::click(*w, QStringLiteral("cmdFinish"));
    StepViewingWindow* v = viewer();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->lblPal->text(), QStringLiteral("default"));
    // Eleven factors plus the unused slot 0.
    ASSERT_EQ(v->lblFW.size(), 12U);
    EXPECT_EQ(v->lblFW[1]->text(), QStringLiteral("slope"));  // row 1 keeps step 2's name
    EXPECT_EQ(v->lblFW[2]->text(), QStringLiteral("ab"));
    EXPECT_EQ(v->lblFW[3]->text(), QStringLiteral("ndvi_001"));
    // Eight rows fit: 1 to 8 are shown, 9 to 11 wait for the scroll bar.
    for (int i = 1; i <= 11; ++i) EXPECT_EQ(v->lblFW[static_cast<std::size_t>(i)]->isHidden(), i >= 9) << i;
    // The bar's top value is the first row of the last page: 11 - 8 + 1 = 4, which shows rows 4 to
    // 11.
    EXPECT_EQ(v->scrlFWT->maximum(), 4);
    // Nothing requested: grids and bitmaps are scratch files, listed grid first.
    ASSERT_EQ(v->LTF().size(), 2);
    EXPECT_TRUE(v->LTF()[0].endsWith(QStringLiteral("/1.asc")));
    EXPECT_TRUE(v->LTF()[1].endsWith(QStringLiteral("/1.bmp")));
}

TEST_F(StepViewingTest, BackKeepsTheRequestedFilesDeletesTheScratchAndFinishRunsAgain) {
    setModel(2, {QStringLiteral("slope.asc")});
    frmTS4* w = openStep5(true, false, false);
    test::click(*w, QStringLiteral("cmdFinish"));
    ASSERT_NE(viewer(), nullptr);
    // Copied, because the viewer that owns the list is about to be deleted. The grids were asked
    // for and the bitmaps were not, so the two entries are the bitmaps of steps 1 and 2.
    const QStringList scratch = viewer()->LTF();
    ASSERT_EQ(scratch.size(), 2);
    test::click(*viewer(), QStringLiteral("cmdReturn"));
    settle();
    EXPECT_EQ(viewer(), nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(QFile::exists(outFile(QStringLiteral("run1.asc"))));
    for (const QString& file : scratch) EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
    test::click(*w, QStringLiteral("cmdFinish"));
    ASSERT_NE(viewer(), nullptr);
    EXPECT_TRUE(viewer()->isVisible());
    // The second run uses the same scratch names as the first, so the path saved earlier exists
    // again.
    EXPECT_TRUE(QFile::exists(scratch[0]));

    // Closing the model from the viewer deletes the scratch files.
    ui.expectMessage(QStringLiteral("Save Time-Step Information?"), Answer::No);
    // Closing the viewer itself closes the whole model, unlike "< Back", which returns to step 5
    // with the model still open.
    viewer()->close();
    settle();
    EXPECT_FALSE(QFile::exists(scratch[0]));
    EXPECT_FALSE(module1().modelRunning());
}

TEST_F(StepViewingTest, NothingClosesTheWindowWhileBackDeletesItsScratchFiles) {
    setModel(2, {QStringLiteral("slope.asc")});
    frmTS4* w = openStep5(false, false, false);
    test::click(*w, QStringLiteral("cmdFinish"));
    // A QPointer turns null when the window is deleted, so the handler and the checks below can
    // test it after Back.
    QPointer<StepViewingWindow> v = viewer();
    ASSERT_NE(v, nullptr);
    // Back needs scratch files to delete, as the handler is meant to run while it works through
    // them.
    ASSERT_GE(v->LTF().size(), 2);
    int tried = 0;
    ui.onProcessEvents([&] {
        // The count goes up before the body runs, so an event pass started from inside the handler
        // returns at once instead of recursing.
        if (!v || tried++) return;
        // A second Back, Exit and the main window's Close take no click; the close waits for Back.
        test::userClick(*v->cmdReturn);
        test::userClick(*v->cmdExit);
        v->cmdReturn_Click();  // not started either
        EXPECT_FALSE(v->close());
        // Would destroy the window here, in the middle of Back, if one of the attempts above had
        // queued its deletion.
        settle();
    });
    v->cmdReturn_Click();
    // The handler holds references to this test's locals, so it is removed as soon as it has done
    // its work.
    ui.onProcessEvents({});
    settle();
    // Without this the test would pass even if Back never let events through.
    EXPECT_GT(tried, 0);
    EXPECT_TRUE(v.isNull() || !v->isVisible());
    // The held close finds the window gone with Back: the model stays, nothing is asked.
    QCoreApplication::sendPostedEvents();
    settle();
    EXPECT_EQ(viewer(), nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(module1().modelRunning());
}

TEST_F(StepViewingTest, BackAndWriteAviDoNothingWhileTheModelClosesFromTheViewer) {
    setModel(2, {QStringLiteral("slope.asc")});
    frmTS4* w = openStep5(false, false, false);
    test::click(*w, QStringLiteral("cmdFinish"));
    QPointer<StepViewingWindow> v = viewer();
    ASSERT_NE(v, nullptr);
    const QStringList scratch = v->LTF();
    ASSERT_GE(scratch.size(), 2);
    int tried = 0;
    ui.onProcessEvents([&] {
        // ProgrammaticUnload marks the close as under way. It is tested before the count goes up,
        // so earlier event passes do not use up the single try.
        if (!v || !module1().ProgrammaticUnload || tried++) return;
        v->cmdReturn_Click();
        v->cmdExpAVI_Click();  // no file dialog: the frames are being deleted
        settle();
    });
    ui.expectMessage(QStringLiteral("Save Time-Step Information?"), Answer::No);
    // The close is accepted this time, since no Back is in progress. Back and the AVI command are
    // tried from inside this call.
    EXPECT_TRUE(v->close());
    ui.onProcessEvents({});
    settle();
    // Shows that the handler did get in while the model was closing.
    EXPECT_GT(tried, 0);
    EXPECT_EQ(viewer(), nullptr);
    EXPECT_FALSE(module1().modelRunning());
    for (const QString& file : scratch) EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
}

TEST_F(StepViewingTest, ANonLinearRunWritesItsMapsAndInformation) {
    setModel(3, {QStringLiteral("slope.asc"), QStringLiteral("water.asc")}, true);
    // The same 3 x 2 layout as the model's header, with slope's values in reverse order, so that
    // each pair of cells adds up to 7.
    test::writeGrid(path("water.asc"), test::GridSpec{3, 2, 100, 200, 30, {6, 5, 4, 3, 2, 1}, true});
    frmTS4* w = openStep5(true, true, true);
    // With no output name the maps are called by step number alone and the information file is
    // Information.inf.
    w->txtoutname->clear();
    test::click(*w, QStringLiteral("cmdFinish"));
    // A non-linear model opens its own viewer, frmTSFC; the linear one, frmTSF, must not appear.
    ASSERT_NE(wizard().windowAs<StepViewingWindow>(WizardWindow::frmTSFC), nullptr);
    EXPECT_EQ(wizard().window(WizardWindow::frmTSF), nullptr);
    // Table 255 - v: slope 1..6 and water 6..1 give 510 - 7 everywhere.
    EXPECT_TRUE(test::fileBytes(outFile(QStringLiteral("1.asc"))).endsWith(" 0 0 0\r\n 0 0 0\r\n"));
    const QByteArray info = test::fileBytes(outFile(QStringLiteral("Information.inf")));
    // The factor's name is padded with blanks in the file, so they are part of the expected text.
    EXPECT_TRUE(info.contains("Factor: slope.asc       \r\n\tMethod of Change: Static\r\n"));
    EXPECT_TRUE(info.contains("Single factor weighting function: "));
    // The step dates close the file, one numbered line for each of the three steps.
    EXPECT_TRUE(info.endsWith("\t1: 1/1/2004\r\n\t2: 1/2/2004\r\n\t3: 1/3/2004\r\n"));
}

// --- Failures -------------------------------------------------------------------------------------------

TEST_F(StepViewingTest, AFullDiskAtAStepGridOffersToDeleteWhatWasWritten) {
    // The linear model comes last on purpose or not, but the run after the loop uses whatever the
    // final pass set up: four steps of one linear factor.
    for (bool nonLinear : {true, false}) {
        for (Answer answer : {Answer::Yes, Answer::No}) {
            SCOPED_TRACE(nonLinear);
            SCOPED_TRACE(answer == Answer::Yes);
            setModel(4, {QStringLiteral("slope.asc")}, nonLinear);
            frmTS4* w = openStep5(true, false, false);
            {
                // The third of four grids fails, so two complete grids exist when the question is
                // asked. The fault ends with the block, and later runs write normally.
                const auto full = WriteFaultScope::failingWriteTo("run3.asc");
                ui.expectMessage(QStringLiteral("Out of Disk Space! Delete Created Files?"), answer,
                                 QStringLiteral("Out of Space"), MessageButtons::YesNo);
                test::click(*w, QStringLiteral("cmdFinish"));
            }
            settle();
            EXPECT_EQ(viewer(), nullptr);
            EXPECT_TRUE(w->isVisible());
            EXPECT_TRUE(w->isEnabled());
            // A failed run must hand back the main window as well as step 5, or the user could not
            // go on.
            EXPECT_TRUE(main->isEnabled());
            for (const char* name : {"run1.asc", "run2.asc"})
                EXPECT_EQ(QFile::exists(outFile(QLatin1String(name))), answer == Answer::No) << name;
            // The full listing also shows that the unfinished run3.asc is removed whatever the
            // answer: Yes leaves nothing, No leaves exactly run1.asc and run2.asc.
            EXPECT_EQ(QDir(out).entryList(QDir::Files), answer == Answer::No
                                                              ? QStringList({QStringLiteral("run1.asc"), QStringLiteral("run2.asc")})
                                                              : QStringList());
            EXPECT_TRUE(scratchFiles().isEmpty());  // the scratch bitmaps are gone either way
            // Clears what a No left behind, so the next pass sees its own files alone.
            for (const QString& name : QDir(out).entryList(QDir::Files)) QFile::remove(out + name);
        }
    }
    // "Finish >" runs again, from the beginning.
    test::click(*step5(), QStringLiteral("cmdFinish"));
    ASSERT_NE(viewer(), nullptr);
    // Step 4 lies beyond the step that failed, so its grid shows that the new run got to the end.
    EXPECT_TRUE(QFile::exists(outFile(QStringLiteral("run4.asc"))));
}

// Four failures one after another on the same step 5 window. Each must leave it visible or enabled
// and the scratch folder empty, so that the next can start from there.
TEST_F(StepViewingTest, OtherFailuresAreToldAndCleanedUp) {
    setModel(2, {QStringLiteral("slope.asc")});
    // A full disk at the information file, the only output asked for.
    frmTS4* w = openStep5(false, false, true);
    {
        const auto full = WriteFaultScope::failingWriteTo("run.inf");
        // A plain OK with no offer to delete: the information file was the only output requested,
        // and it is the one that failed.
        ui.expectMessage(QStringLiteral("Out of Disk Space!"), Answer::OK, QStringLiteral("Out of Space"), MessageButtons::OK);
        test::click(*w, QStringLiteral("cmdFinish"));
    }
    settle();
    EXPECT_EQ(viewer(), nullptr);
    EXPECT_FALSE(QFile::exists(outFile(QStringLiteral("run.inf"))));
    EXPECT_TRUE(scratchFiles().isEmpty());
    EXPECT_TRUE(w->isVisible());

    // A palette of 300 values (the run reads it again): nothing written, so no question.
    QByteArray palette;
    for (int i = 0; i < 300; ++i) palette += "0\r\n";
    test::writeFileBytes(path("big.ptf"), palette);
    w->txtPal->setText(path("big.ptf"));
    ui.expectMessage(QStringLiteral("The palette file \"") + path("big.ptf") + QStringLiteral("\" does not hold 256 colours."),
                     Answer::OK, QStringLiteral("Error!"));
    // Shows the viewer directly instead of clicking "Finish >", so it is the run's own reading of
    // the palette that fails.
    wizard().show(WizardWindow::frmTSF);
    settle();
    EXPECT_EQ(viewer(), nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isEnabled());
    // Put back so that the cases below do not stop at the palette again.
    w->txtPal->setText(QStringLiteral("default"));

    // A model too large for the memory: refused before anything is written.
    {
        // The limit holds for this block only; the bitmap case further down needs the normal
        // amount again.
        const ScopedAvailableMemory little(1000);
        ui.expectMessage(QStringLiteral("There is not enough memory for a time-step run of 3 x 2 cells and 1 factors."),
                         Answer::OK, QStringLiteral("Error!"));
        test::click(*w, QStringLiteral("cmdFinish"));
    }
    settle();
    EXPECT_EQ(viewer(), nullptr);
    // The information file is still ticked, so an empty folder shows that the check came before
    // the first write.
    EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(scratchFiles().isEmpty());

    // A step bitmap that cannot be read back.
    w->ckBMP->setChecked(true);
    ui.onProcessEvents([this] {
        auto* running = main->findChild<StepViewingWindow*>();
        // Waits for the moment when step 1's bitmap is written and listed but step 2's is not,
        // then spoils the file before the run reads it back.
        if (running && running->lstDIBList->count() == 1 && QFile::exists(outFile(QStringLiteral("run1.bmp"))))
            test::writeFileBytes(outFile(QStringLiteral("run1.bmp")), "not a bitmap");
    });
    ui.expectMessage(QStringLiteral("The map of time step 1 cannot be read back: File is not a supported bitmap format:\r\n") +
                         outFile(QStringLiteral("run1.bmp")),
                     Answer::OK, QStringLiteral("Error!"))
        .expectMessage(QStringLiteral("Delete Created Files?"), Answer::Yes, QStringLiteral("Error!"), MessageButtons::YesNo);
    test::click(*w, QStringLiteral("cmdFinish"));
    settle();
    EXPECT_EQ(viewer(), nullptr);
    EXPECT_FALSE(QFile::exists(outFile(QStringLiteral("run1.bmp"))));
    EXPECT_TRUE(scratchFiles().isEmpty());
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(StepViewingTest, AModelCloseAskedForWhileARunYieldsWaitsForIt) {
    setModel(1, {QStringLiteral("slope.asc")});
    frmTS4* w = openStep5(false, false, false);
    bool asked = false;
    ui.onProcessEvents([&] {
        // Acts once, and not before the run has made its viewer, so the close is asked for in the
        // middle of the run.
        if (!main->findChild<StepViewingWindow*>() || asked) return;
        asked = true;
        main->mClose_Click();
        // The click returns with the model still open: the close has been put off, not carried
        // out.
        EXPECT_TRUE(module1().modelRunning());
    });
    test::click(*w, QStringLiteral("cmdFinish"));
    // Removed before the held close is delivered, so the handler plays no part in it.
    ui.onProcessEvents({});
    EXPECT_TRUE(asked);
    ASSERT_NE(viewer(), nullptr);
    // Once the run has ended the close asks its question; Cancel keeps the model and its viewer.
    ui.expectMessage(QStringLiteral("Save Time-Step Information?"), Answer::Cancel);
    // Delivers the held close. No event loop is running, so it would otherwise stay in the queue.
    QCoreApplication::sendPostedEvents();
    // Fails if the question was never asked, which the two checks below could not tell from a
    // Cancel.
    ui.verifyAllAnswered();
    EXPECT_TRUE(module1().modelRunning());
    EXPECT_NE(viewer(), nullptr);
}

}  // namespace
}  // namespace vorda
