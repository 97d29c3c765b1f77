// The time-step wizard driven from the main window as a user goes through it: F4, the calendar, the
// factors, step 3 (a stand-in here), the time-step functions with an edited custom point, the output
// options and back to the functions.
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

#include "app/builder/BuilderTestSupport.h"
#include "app/shell/frmMain.h"
#include "app/timestep/FactorBehaviourStep.h"
#include "app/timestep/TimeStepWizard.h"
#include "app/timestep/frmTS1.h"
#include "app/timestep/frmTS2.h"
#include "app/timestep/frmTS4.h"
#include "app/weighting/GraphPicture.h"
#include "app/weighting/frmTS3.h"
#include "core/weighting/WeightingFunction.h"

namespace vorda {
namespace {

// Step 3 with nothing of its own to set: its "Next >" only leads on to step 4.
class PassingStep3 : public QWidget, public FactorBehaviourStep {
public:
    explicit PassingStep3(QWidget* owner) : QWidget(owner, Qt::Window) { setObjectName(QStringLiteral("frmTSClass")); }
    void setFactorList(const QStringList& n) override { names = n; }
    QStringList lstFactors() const override { return names; }
    void updateMe() override {}
    void keepFactors(const std::vector<int>&) override {}
    void next() {
        hide();
        module1().TimeStepWindows.show(WizardWindow::frmTS3);
    }
    QStringList names;
};

class TimeStepRoadTest : public test::BuilderTest {
protected:
    TimeStepRoadTest() {
        main = std::make_unique<frmMain>();
        main->setProgramEnd([] {});
        plugInTimeStepWizard(*main);
        wizard().plug(WizardWindow::frmTSClass, [](QWidget* owner) -> QWidget* {
            module1().TimeStepStage = std::max(module1().TimeStepStage, 3);
            return new PassingStep3(owner);
        });
    }
    ~TimeStepRoadTest() override {
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static TimeStepWizard& wizard() { return module1().TimeStepWindows; }
    template <class W>
    static W* step(WizardWindow which) {
        return dynamic_cast<W*>(wizard().window(which));
    }
    static const WeightingFunction& fn(int f) { return module1().StepFunctions.Functions.at(static_cast<size_t>(f)); }

    std::unique_ptr<frmMain> main;
};

TEST_F(TimeStepRoadTest, AnEditedPointSurvivesStepFiveAndBack) {
    Module1& m = module1();
    main->mTimeStep_Click();
    frmTS1* step1 = step<frmTS1>(WizardWindow::frmTS1);
    ASSERT_NE(step1, nullptr);
    step1->cmdOK_Click();

    frmTS2* step2 = step<frmTS2>(WizardWindow::frmTS2);
    ASSERT_NE(step2, nullptr);
    while (step2->FactorRowCount < 2) step2->fchng_SpinUp();
    for (int row = 1; row <= 2; ++row) {
        ui.expectOpenFile(QStringLiteral("Load Factor"), path(row == 1 ? "slope.asc" : "water.asc"));
        step2->FileOpen_Click(row);
    }
    step2->cmdOK->setEnabled(true);
    test::click(*step2, QStringLiteral("cmdOK"));

    PassingStep3* step3 = step<PassingStep3>(WizardWindow::frmTSClass);
    ASSERT_NE(step3, nullptr);
    ASSERT_TRUE(step3->isVisible());
    step3->next();

    frmTS3* step4 = step<frmTS3>(WizardWindow::frmTS3);
    ASSERT_NE(step4, nullptr);
    ASSERT_TRUE(step4->isVisible());
    EXPECT_EQ(m.TimeStepStage, 4);
    ASSERT_EQ(step4->lstFactors->count(), 2);
    EXPECT_EQ(step4->lstFactors->item(1)->text(), QStringLiteral("water.asc"));
    const int steps = m.TimeStepCount;
    ASSERT_GE(steps, 2);

    // Factor 2 to custom points; its second point dragged to the top of the graph.
    step4->lstFactors->setCurrentRow(1);
    step4->lstFactors_Click();
    ASSERT_EQ(step4->CurFactor, 2);
    step4->picPoints_Click();
    const int count = fn(2).pointCount();
    ASSERT_GE(count, 2);
    step4->picPoint_MouseDown(2);
    const auto& handle = step4->picGraph->handles().at(1);
    step4->picGraph_MouseDown(handle.left + 80, 0);
    const std::vector<double> edited = fn(2).points;
    EXPECT_NEAR(edited[1], 1.12, 1e-6);  // the top of the graph: 10 % above the 0.9-1.1 range
    EXPECT_EQ(edited[0], 1.0);

    test::click(*step4, QStringLiteral("cmdNext"));
    frmTS4* step5 = step<frmTS4>(WizardWindow::frmTS4);
    ASSERT_NE(step5, nullptr);
    EXPECT_TRUE(step5->isVisible());
    EXPECT_FALSE(step4->isVisible());
    const float peak = m.StepFunctions.TimeStepWeights(count == steps ? 2 : 1 + (steps - 1) / (count - 1), 2);
    EXPECT_GT(peak, 1.0F);

    step5->Command3_Click();
    ASSERT_EQ(step<frmTS3>(WizardWindow::frmTS3), step4);
    EXPECT_TRUE(step4->isVisible());
    EXPECT_FALSE(step5->isVisible());
    EXPECT_EQ(fn(2).type, GraphType::Points);
    EXPECT_EQ(fn(2).points, edited);
    EXPECT_EQ(fn(1), defaultTimeStepFunction(steps));
    EXPECT_EQ(step4->CurFactor, 2);
    EXPECT_FALSE(step4->fraPoints->isHidden());
    EXPECT_EQ(step4->picGraph->handles().size(), static_cast<size_t>(count));
}

}  // namespace
}  // namespace vorda
