// Closing a time-step model: the question, what Cancel keeps, and what a completed exit takes down,
// empties and deletes.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "TimeStepTestSupport.h"
#include "app/shell/ModelLifecycle.h"
#include "support/QtTestFiles.h"
#include "support/WindowTest.h"

namespace vorda {
namespace {

using test::click;

const QString kSaveQuestion = QStringLiteral("Save Time-Step Information?");

// The model's state lives in module1(), so the tests can fill it directly, run the exit and then
// look at the same fields again. ui answers the dialogs from a script.
class TimeStepExitTest : public test::TimeStepWizardTest {
protected:
    // A model taken through every step to the viewing utility.
    void runToTheViewer() {
        main->mTimeStep_Click();
        click(*step1(), QStringLiteral("cmdOK"));
        Module1& m = module1();
        // Steps 3 and 4 are not walked through. What they would leave behind is written by hand,
        // with values other than the empty state, so that the exit has something to clear.
        m.FactorCount = 2;
        m.StepFunctions.resetAll(2, m.TimeStepCount);
        m.StepFunctions.TimeStepWeights(3, 2) = 0.25F;
        m.FactorFolders = {"", "/a/", "/b/"};
        m.Behaviour.start(2, std::span(m.TimeStepDates).subspan(1));
        m.Behaviour.stepList(2);
        wizard().hide(WizardWindow::frmTS2);
        ASSERT_NE(wizard().show(WizardWindow::frmTS4), nullptr);
        click(*step5(), QStringLiteral("cmdFinish"));
        ASSERT_NE(shown(WizardWindow::frmTSF), nullptr);
    }
    QString temp() const { return ui.programFolder().tempFolder(); }
    // The name is joined to temp() without a separator, so temp() has to end in one. The folder
    // must exist before the file is written, hence the mkpath in the tests.
    QString scratchFile(const char* name) const {
        const QString path = temp() + QString::fromLatin1(name);
        test::writeFileBytes(path, "1");
        return path;
    }

    // Hidden windows count too, so comparing two of these lists shows whether a window was taken
    // down, not whether it was visible.
    std::vector<WizardWindow> created() const {
        std::vector<WizardWindow> list;
        for (int i = 0; i < kWizardWindowCount; ++i)
            if (wizard().window(static_cast<WizardWindow>(i))) list.push_back(static_cast<WizardWindow>(i));
        return list;
    }
};

TEST_F(TimeStepExitTest, WithoutAModelNothingIsAsked) {
    // The flag must be used up even when there is no model to close, or it would silence the
    // question for the next model.
    module1().SkipTimeStepSavePrompt = true;
    EXPECT_EQ(ExitTimeStepModel(), QString());
    EXPECT_FALSE(module1().SkipTimeStepSavePrompt);
    EXPECT_TRUE(ui.shown().empty());
}

TEST_F(TimeStepExitTest, CancelKeepsEverything) {
    runToTheViewer();
    Module1& m = module1();
    const std::vector<WizardWindow> before = created();
    ui.expectMessage(kSaveQuestion, Answer::Cancel, QStringLiteral("Exit Time-Step"), MessageButtons::YesNoCancel);
    step5()->Command4_Click();
    EXPECT_EQ(created(), before);
    EXPECT_EQ(m.TimeStepStage, 6);
    EXPECT_TRUE(m.TimeStepModelOpen);
    EXPECT_EQ(m.StepFunctions.TimeStepWeights(3, 2), 0.25F);
    EXPECT_TRUE(main->mClose->isEnabled());

    // Closing step 1 by hand: Cancel keeps it open.
    wizard().show(WizardWindow::frmTS1);
    ui.expectMessage(kSaveQuestion, Answer::Cancel);
    EXPECT_FALSE(step1()->close());
    EXPECT_TRUE(step1()->isVisible());
}

TEST_F(TimeStepExitTest, ACompletedExitTakesTheModelDown) {
    QDir().mkpath(temp());
    // The third file is never written, yet it counts in the progress: 100/3, 200/3 and 300/3 cut
    // to whole numbers give 33, 66 and 100.
    viewerScratch = {scratchFile("TS1.asc"), scratchFile("TS2.bmp"), temp() + QStringLiteral("gone.asc")};
    runToTheViewer();
    Module1& m = module1();
    m.TempFilePrefix = temp().toStdString();
    m.TempFolderCreated = true;
    const QString foreign = scratchFile("other-copy.asc");
    auto* viewer = dynamic_cast<test::StandInViewer*>(wizard().window(WizardWindow::frmTSF));
    ASSERT_NE(viewer, nullptr);
    QPointer<QWidget> step5Window = step5();

    ui.expectMessage(kSaveQuestion, Answer::No);
    EXPECT_EQ(ExitTimeStepModel(), QString());
    EXPECT_TRUE(created().empty());
    // Read before settle(), because the plain viewer pointer must not be used once the deferred
    // deletions have run.
    EXPECT_EQ(viewer->progress, (std::vector<int>{33, 66, 100}));
    settle();
    EXPECT_TRUE(step5Window.isNull());

    EXPECT_EQ(m.TimeStepStage, 0);
    EXPECT_FALSE(m.TimeStepModelOpen);
    EXPECT_EQ(m.CurrentModelForm, nullptr);
    for (QAction* item : {main->mSaveMCE, main->mSaveAsMCE, main->mClose}) EXPECT_FALSE(item->isEnabled());
    // Entry 0 of these lists is an unused placeholder for counting from 1, so an emptied list has
    // size 1 and an emptied table has upper bounds of 0.
    EXPECT_EQ(m.TimeStepDates, std::vector<std::string>{""});
    EXPECT_EQ(m.StepFunctions.TimeStepWeights.last1(), 0);
    EXPECT_EQ(m.StepFunctions.TimeStepWeights.last2(), 0);
    EXPECT_EQ(m.StepFunctions.Functions.size(), 1u);
    EXPECT_EQ(m.FactorFolders, std::vector<std::string>{""});
    EXPECT_EQ(m.Behaviour.factorCount(), 0);
    EXPECT_EQ(m.Behaviour.lstTSFF.size(), 1u);
    // The two counts outlive the exit although their arrays are empty. Code that runs afterwards
    // must not take them as a sign of an open model.
    EXPECT_EQ(m.FactorCount, 2);
    EXPECT_EQ(m.TimeStepCount, 10);

    EXPECT_FALSE(QFile::exists(viewerScratch[0]));
    EXPECT_FALSE(QFile::exists(viewerScratch[1]));
    // Another copy's file stays, and with it the folder.
    EXPECT_TRUE(QFile::exists(foreign));

    // The next model asks again, and an empty scratch folder this run created goes.
    QFile::remove(foreign);
    viewerScratch = {scratchFile("TS1.asc")};
    runToTheViewer();
    m.TempFilePrefix = temp().toStdString();
    m.TempFolderCreated = true;
    ui.expectMessage(kSaveQuestion, Answer::No);
    main->mClose_Click();
    EXPECT_FALSE(QDir(temp()).exists());
}

// The clean-up yields while it deletes the viewer's files: the main window's Close then must neither
// ask again nor start a second clean-up of the windows being taken down.
TEST_F(TimeStepExitTest, AnExitAskedForDuringTheCleanUpWaitsForIt) {
    QDir().mkpath(temp());
    viewerScratch = {scratchFile("TS1.asc"), scratchFile("TS2.bmp")};
    runToTheViewer();
    auto* viewer = dynamic_cast<test::StandInViewer*>(wizard().window(WizardWindow::frmTSF));
    ASSERT_NE(viewer, nullptr);
    bool asked = false;
    // The guard lets only the first yield click Close. One question is scripted below, so a second
    // one would have no answer waiting.
    ui.onProcessEvents([&] {
        if (asked) return;
        asked = true;
        main->mClose_Click();
    });
    ui.expectMessage(kSaveQuestion, Answer::No);
    EXPECT_EQ(ExitTimeStepModel(), QString());
    // The callback holds references to locals of this test and is removed before they go out of
    // scope.
    ui.onProcessEvents({});
    // The close held meanwhile finds no model: nothing more is asked.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(asked);
    ui.verifyAllAnswered();
    // Two files give 50 and 100. A second clean-up would have added further entries.
    EXPECT_EQ(viewer->progress, (std::vector<int>{50, 100}));
    EXPECT_TRUE(created().empty());
    EXPECT_FALSE(module1().TimeStepModelOpen);
    EXPECT_EQ(module1().CurrentModelForm, nullptr);
}

TEST_F(TimeStepExitTest, AFailedLoadClosesWithoutAsking) {
    main->mTimeStep_Click();
    module1().SkipTimeStepSavePrompt = true;
    EXPECT_EQ(ExitTimeStepModel(), QString());
    EXPECT_FALSE(module1().SkipTimeStepSavePrompt);
    EXPECT_TRUE(created().empty());
    EXPECT_TRUE(ui.shown().empty());
}

}  // namespace
}  // namespace vorda
