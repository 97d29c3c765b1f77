// Wizard step 1 on the road from the main window: the calendar, Next to step 2, its refusals, and the
// step-count flag that tells step 4 to remake its functions.
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "TimeStepTestSupport.h"
#include "app/shell/PickOnlyCombo.h"
#include "app/timestep/DateRangePanel.h"
#include "platform/Twips.h"
#include "support/WindowTest.h"

namespace vorda {
namespace {

using test::click;

class Step1Test : public test::TimeStepWizardTest {
protected:
    void startLinear() {
        main->mTimeStep_Click();
        // A fatal assertion leaves only this helper, so a test that calls it still runs on after a
        // failure here.
        ASSERT_NE(step1(), nullptr);
    }
    void setEnd(const char* month, const char* day) {
        // Only the end's month and day are written. With the start at 1 January and a unit of one
        // day, "January" and "12" give 12 steps.
        step1()->panel->MEe->setText(QString::fromLatin1(month));
        step1()->panel->DE->setText(QString::fromLatin1(day));
    }
    // Back on step 1 as step 2's "< Back" brings it.
    void backToStep1() {
        // Hiding and showing keeps the same step 1 window with the texts in its controls, which
        // the tests that change one control at a time rely on. Only the linear step 2 is hidden,
        // so this helper suits the linear model.
        wizard().hide(WizardWindow::frmTS2);
        wizard().show(WizardWindow::frmTS1);
    }
};

TEST_F(Step1Test, F4OpensTheModelAndNextBuildsTheCalendarAndShowsStep2) {
    Module1& m = module1();
    m.TimeStepStage = 0;
    main->mTimeStep_Click();
    frmTS1* w = step1();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Time Step Information - Step 1/5"));
    EXPECT_EQ(w->size(), QSize(twipsToPixels(4245), twipsToPixels(2700)));
    EXPECT_EQ(m.CurrentModelForm, w);
    EXPECT_TRUE(m.TimeStepModelOpen);
    EXPECT_EQ(m.TimeStepStage, 1);
    EXPECT_FALSE(m.TimeStepNonLinear);
    for (QAction* item : {main->mSaveMCE, main->mSaveAsMCE, main->mClose}) EXPECT_TRUE(item->isEnabled());
    EXPECT_TRUE(w->cmdOK->isDefault());
    EXPECT_TRUE(w->cmdOK->font().bold());
    // The corner is the window's own background.
    EXPECT_EQ(test::takeScreenshot(*w, QStringLiteral("frmTS1.png")).pixelColor(1, 1),
              w->palette().color(QPalette::Window));

    click(*w, QStringLiteral("cmdOK"));
    // Daily steps from 1 to 10 January, both ends included, make 10. The date list has 11 entries
    // because index 0 is an empty placeholder, so the date of step k stands at index k.
    EXPECT_EQ(m.TimeStepCount, 10);
    ASSERT_EQ(m.TimeStepDates.size(), 11u);
    EXPECT_EQ(m.TimeStepDates[0], "");
    EXPECT_EQ(m.TimeStepDates[1], "1/1/2004");
    EXPECT_EQ(m.TimeStepDates[10], "1/10/2004");
    EXPECT_FALSE(m.StepCountChanged);
    EXPECT_FALSE(w->isVisible());
    EXPECT_NE(shown(WizardWindow::frmTS2), nullptr);
    EXPECT_EQ(wizard().window(WizardWindow::frmTS2C), nullptr);
}

TEST_F(Step1Test, NonLinearGoesToItsOwnStep2AndNextWaitsForIt) {
    main->mTimeStepC_Click();
    ASSERT_NE(step1(), nullptr);
    EXPECT_TRUE(module1().TimeStepNonLinear);
    click(*step1(), QStringLiteral("cmdOK"));
    EXPECT_NE(shown(WizardWindow::frmTS2C), nullptr);

    // A step 2 that is not built yet: Next stays disabled.
    ui.expectMessage(QStringLiteral("Save Time-Step Information?"), Answer::No);
    main->mClose_Click();
    wizard().plug(WizardWindow::frmTS2C, {});
    main->mTimeStepC_Click();
    ASSERT_NE(step1(), nullptr);
    EXPECT_FALSE(step1()->cmdOK->isEnabled());
}

TEST_F(Step1Test, ARefusalChangesNothingAndStaysOnStep1) {
    startLinear();
    Module1& m = module1();
    click(*step1(), QStringLiteral("cmdOK"));
    backToStep1();
    // Taken after a successful Next, as the calendar that each refusal below has to leave
    // untouched.
    const std::vector<std::string> dates = m.TimeStepDates;

    struct Case {
        const char* what;
        std::function<void(frmTS1&)> change;
        QString message;
    };
    // Each case spoils one control of the 1 to 10 January calendar. A unit of a year leaves a
    // single step, end day 1 equals the start, and an increment of 0 would never reach the end, so
    // it is answered as too many steps.
    const Case cases[] = {
        {"single step", [](frmTS1& w) { w.panel->UnitTSI->setText(QStringLiteral("Year")); },
         QString::fromLatin1(kSingleStepMessage)},
        {"same dates", [](frmTS1& w) { w.panel->DE->setText(QStringLiteral("1")); },
         QString::fromLatin1(kSameDatesMessage)},
        {"increment 0", [](frmTS1& w) { w.panel->txtTSI->setText(QStringLiteral("0")); },
         QString::fromLatin1(kTooManyStepsMessage)},
        {"a restored day that forms no date", [](frmTS1& w) { w.panel->DE->setText(QStringLiteral("32")); },
         QString::fromLatin1(kEndNotDateMessage)},
        {"a restored year that is no number", [](frmTS1& w) { w.panel->YS->setText(QStringLiteral("-5")); },
         QString::fromLatin1(kStartNotDateMessage)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frmTS1 fresh;  // only for its initial control values
        // These four texts are the ones the cases alter. Restoring them keeps one case's bad value
        // out of the next, so a case that changes another control needs that control restored here
        // too.
        step1()->panel->YS->setText(fresh.panel->YS->text());
        step1()->panel->DE->setText(fresh.panel->DE->text());
        step1()->panel->UnitTSI->setText(fresh.panel->UnitTSI->text());
        step1()->panel->txtTSI->setText(fresh.panel->txtTSI->text());
        c.change(*step1());
        // Raised by hand, so that a refusal which wrongly cleared the flag would be noticed.
        m.StepCountChanged = true;
        ui.expectMessage(c.message);
        click(*step1(), QStringLiteral("cmdOK"));
        EXPECT_TRUE(step1()->isVisible());
        // A refusal raised inside Next leaves no mark behind; the next test covers the call from
        // outside, which does.
        EXPECT_FALSE(step1()->CalendarRejected);
        EXPECT_EQ(m.TimeStepCount, 10);
        EXPECT_EQ(m.TimeStepDates, dates);
        EXPECT_TRUE(m.StepCountChanged);
        EXPECT_FALSE(shown(WizardWindow::frmTS2));
    }
}

TEST_F(Step1Test, ARefusalOutsideNextKeepsStep1OnceAtTheNextNext) {
    startLinear();
    step1()->panel->UnitTSI->setText(QStringLiteral("Year"));
    ui.expectMessage(QString::fromLatin1(kSingleStepMessage));
    step1()->SetSaD();  // as the information file's loader calls it
    EXPECT_TRUE(step1()->CalendarRejected);
    step1()->panel->UnitTSI->setText(QStringLiteral("Day"));
    // The dates are good again, but the mark left by the outside call holds the window for this
    // one Next. The calendar is still taken, with 10 steps, and the second Next moves on.
    click(*step1(), QStringLiteral("cmdOK"));
    EXPECT_TRUE(step1()->isVisible());
    EXPECT_EQ(module1().TimeStepCount, 10);
    click(*step1(), QStringLiteral("cmdOK"));
    EXPECT_FALSE(step1()->isVisible());
}

TEST_F(Step1Test, TheStepCountFlagHoldsUntilStep4HasMadeItsFunctions) {
    startLinear();
    Module1& m = module1();
    click(*step1(), QStringLiteral("cmdOK"));
    // Step 4 was reached and made its functions for the 10 steps.
    m.TimeStepStage = 4;
    m.FactorCount = 1;
    m.StepFunctions.resetAll(1, 10);

    backToStep1();
    setEnd("January", "12");
    click(*step1(), QStringLiteral("cmdOK"));
    EXPECT_EQ(m.TimeStepCount, 12);
    EXPECT_TRUE(m.StepCountChanged);

    // Next again with the same 12 steps: step 4 has still not seen them.
    backToStep1();
    click(*step1(), QStringLiteral("cmdOK"));
    // A comparison with the previous count would set 12 against 12 and drop the flag, leaving step
    // 4 with functions for 10 steps.
    EXPECT_TRUE(m.StepCountChanged);

    // Back to the count the functions were made for.
    backToStep1();
    setEnd("January", "10");
    click(*step1(), QStringLiteral("cmdOK"));
    EXPECT_FALSE(m.StepCountChanged);

    // A single-step refusal leaves the count, so correcting the dates changes nothing.
    backToStep1();
    step1()->panel->UnitTSI->setText(QStringLiteral("Year"));
    ui.expectMessage(QString::fromLatin1(kSingleStepMessage));
    click(*step1(), QStringLiteral("cmdOK"));
    EXPECT_EQ(m.TimeStepCount, 10);
    step1()->panel->UnitTSI->setText(QStringLiteral("Day"));
    click(*step1(), QStringLiteral("cmdOK"));
    EXPECT_FALSE(m.StepCountChanged);
}

TEST_F(Step1Test, ExtendedWidensTheWindowAndTimesEnterTheCalendar) {
    startLinear();
    frmTS1& w = *step1();
    w.Check1->setChecked(true);
    EXPECT_EQ(w.Frame1->width(), twipsToPixels(6820));
    EXPECT_EQ(w.width(), twipsToPixels(6960));
    EXPECT_TRUE(w.panel->he->isEnabled());
    EXPECT_EQ(test::takeScreenshot(w, QStringLiteral("frmTS1-extended.png")).pixelColor(1, 1),
              w.palette().color(QPalette::Window));
    w.panel->UnitTSI->setText(QStringLiteral("Hour"));
    // Hourly from midnight to 3:00 on one day gives four steps. The midnight step is written as a
    // bare date, without a time.
    w.panel->DE->setText(QStringLiteral("1"));
    w.panel->he->setText(QStringLiteral("3"));
    click(w, QStringLiteral("cmdOK"));
    const std::vector<std::string> expected = {"", "1/1/2004", "1/1/2004 1:00:00 AM", "1/1/2004 2:00:00 AM",
                                               "1/1/2004 3:00:00 AM"};
    EXPECT_EQ(module1().TimeStepDates, expected);

    backToStep1();
    // Unticking narrows the window but leaves the unit at "Hour", so the refusal below comes from
    // the ignored times and not from a changed unit.
    w.Check1->setChecked(false);
    EXPECT_EQ(w.width(), twipsToPixels(4245));
    EXPECT_EQ(w.Frame1->width(), twipsToPixels(4095));
    EXPECT_EQ(w.panel->UnitTSI->text(), QStringLiteral("Hour"));
    // Without the times the start and the end are both midnight of 1 January.
    ui.expectMessage(QString::fromLatin1(kSameDatesMessage));
    click(w, QStringLiteral("cmdOK"));
}

}  // namespace
}  // namespace vorda
