// The time-step wizard driven from the main window as a user goes through it: F4, the calendar, the
// factors, how they change, the time-step functions with an edited custom point, the output options
// and back to the functions; and on to "Finish >", which runs the model into its maps, for a linear and
// a non-linear model.
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <memory>

#include "app/builder/BuilderTestSupport.h"
#include "app/shell/frmMain.h"
#include "app/shell/DrivePickers.h"
#include "app/shell/PickOnlyCombo.h"
#include "app/timestep/FactorBehaviourStep.h"
#include "app/timestep/StepViewingWindow.h"
#include "app/timestep/TimeStepWizard.h"
#include "app/timestep/frmTS1.h"
#include "app/timestep/frmTS2.h"
#include "app/timestep/frmTS2C.h"
#include "app/timestep/frmTS4.h"
#include "app/timestep/frmTSClass.h"
#include "app/weighting/GraphPicture.h"
#include "app/weighting/frmTS3.h"
#include "core/weighting/WeightingState.h"
#include "core/timestep/TimeStepRun.h"
#include "core/weighting/WeightingFunction.h"
#include "support/QtTestFiles.h"

namespace vorda {
namespace {

class TimeStepRoadTest : public test::BuilderTest {
protected:
    TimeStepRoadTest() {
        main = std::make_unique<frmMain>();
        main->setProgramEnd([] {});
        plugInTimeStepWizard(*main);
        module1().MainForm = main.get();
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

    // F4, the calendar as it opens, and the factors slope.asc and water.asc handed over to step 3.
    frmTSClass* throughSteps1And2() {
        main->mTimeStep_Click();
        frmTS1* step1 = step<frmTS1>(WizardWindow::frmTS1);
        if (!step1) return nullptr;
        step1->cmdOK_Click();
        frmTS2* step2 = step<frmTS2>(WizardWindow::frmTS2);
        if (!step2) return nullptr;
        while (step2->FactorRowCount < 2) step2->fchng_SpinUp();
        for (int row = 1; row <= 2; ++row) {
            ui.expectOpenFile(QStringLiteral("Load Factor"), path(row == 1 ? "slope.asc" : "water.asc"));
            step2->FileOpen_Click(row);
        }
        step2->cmdOK->setEnabled(true);
        test::click(*step2, QStringLiteral("cmdOK"));
        return step<frmTSClass>(WizardWindow::frmTSClass);
    }

    std::unique_ptr<frmMain> main;
};

TEST_F(TimeStepRoadTest, AnEditedPointSurvivesStepFiveAndBack) {
    Module1& m = module1();
    frmTSClass* step3 = throughSteps1And2();
    ASSERT_NE(step3, nullptr);
    ASSERT_TRUE(step3->isVisible());
    step3->cmdNext_Click();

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

TEST_F(TimeStepRoadTest, ALinearModelRunsIntoItsMaps) {
    Module1& m = module1();
    frmTSClass* step3 = throughSteps1And2();
    ASSERT_NE(step3, nullptr);
    const int steps = m.TimeStepCount;
    ASSERT_GE(steps, 2);

    // Factor 1 from a product table, one multiplier per step; factor 2 from one grid per step.
    QString row = QStringLiteral("wheat");
    for (int k = 1; k <= steps; ++k) row += QStringLiteral(",%1").arg(k);
    test::writeFileBytes(path("table.csv"), (row + QStringLiteral("\r\n")).toUtf8());
    step3->optMethod_Click(3);
    step3->txtCSV->setText(path("table.csv"));
    step3->RoW->setText(QStringLiteral("wheat"));
    step3->RoW_Click();
    step3->lstFactorsList->setCurrentRow(1);
    step3->lstFactors_Click();
    step3->optMethod_Click(1);
    StepList& files = m.Behaviour.stepList(2);
    for (int k = 1; k <= steps; ++k) {
        test::GridSpec spec;
        spec.cells.assign(6, 10.0 * k);
        files[static_cast<size_t>(k - 1)] = path("water.asc").toStdString();
        if (k > 1) files[static_cast<size_t>(k - 1)] = test::writeGrid(folder() + QStringLiteral("ndvi_%1.asc").arg(k), spec).toStdString();
    }
    step3->cmdNext_Click();
    frmTS3* step4 = step<frmTS3>(WizardWindow::frmTS3);
    ASSERT_NE(step4, nullptr);
    ASSERT_TRUE(step4->isVisible());
    test::click(*step4, QStringLiteral("cmdNext"));

    frmTS4* step5 = step<frmTS4>(WizardWindow::frmTS4);
    ASSERT_NE(step5, nullptr);
    const QString out = subfolder("maps");
    step5->Dir->setPath(out.chopped(1));
    step5->txtoutname->setText(QStringLiteral("road"));
    step5->ckRaster->setChecked(true);
    test::click(*step5, QStringLiteral("cmdFinish"));

    auto* viewer = dynamic_cast<StepViewingWindow*>(wizard().window(WizardWindow::frmTSF));
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_FALSE(step5->isVisible());
    EXPECT_EQ(viewer->RasterList->count(), steps);
    EXPECT_EQ(viewer->LTF().size(), steps);  // the bitmaps, not asked for
    // Step 1: every cell of factor 1 times 1 plus water; the last step: the slope grid times the last
    // multiplier plus grid values of 10 x steps, a uniform map again only where the grids agree.
    const QByteArray first = test::fileBytes(out + QStringLiteral("road%1.asc").arg(QString::fromStdString(stepNumberText(1, steps))));
    EXPECT_TRUE(first.startsWith("ncols         3\r\nnrows         2\r\n"));
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("road%1.asc").arg(QString::fromStdString(stepNumberText(steps, steps)))));
    const QByteArray info = test::fileBytes(out + QStringLiteral("road.inf"));
    EXPECT_TRUE(info.contains(("Product Database: " + path("table.csv").toStdString() + ", Row: wheat").c_str()));
    EXPECT_TRUE(info.contains("\tMethod of Change: Existing Files:\r\n"));
    EXPECT_EQ(m.TimeStepStage, 6);
}

TEST_F(TimeStepRoadTest, ANonLinearModelRunsThroughItsWeightingCurvesIntoItsMaps) {
    Module1& m = module1();
    main->mTimeStepC_Click();
    frmTS1* step1 = step<frmTS1>(WizardWindow::frmTS1);
    ASSERT_NE(step1, nullptr);
    step1->cmdOK_Click();
    frmTS2C* step2 = step<frmTS2C>(WizardWindow::frmTS2C);
    ASSERT_NE(step2, nullptr);
    while (step2->FactorRowCount < 2) step2->fchng_SpinUp();
    // Flat curves: every value of slope weighs 100, every value of water 50.
    const double weight[] = {0, 100, 50};
    for (int row = 1; row <= 2; ++row) {
        ui.expectOpenFile(QStringLiteral("Load Factor"), path(row == 1 ? "slope.asc" : "water.asc"));
        step2->FileOpen_Click(row);
        m.Weighting.WeightTable.at(static_cast<size_t>(row)).fill(weight[row]);
        step2->scalepic(row);
    }
    step2->cmdOK->setEnabled(true);
    test::click(*step2, QStringLiteral("cmdOK"));
    frmTSClass* step3 = step<frmTSClass>(WizardWindow::frmTSClass);
    ASSERT_NE(step3, nullptr);
    const int steps = m.TimeStepCount;
    ASSERT_GE(steps, 2);

    // Slope from a product table (multiplier k at step k); water as it is.
    QString row = QStringLiteral("wheat");
    for (int k = 1; k <= steps; ++k) row += QStringLiteral(",%1").arg(k);
    test::writeFileBytes(path("table.csv"), (row + QStringLiteral("\r\n")).toUtf8());
    step3->optMethod_Click(3);
    step3->txtCSV->setText(path("table.csv"));
    step3->RoW->setText(QStringLiteral("wheat"));
    step3->RoW_Click();
    step3->cmdNext_Click();
    frmTS3* step4 = step<frmTS3>(WizardWindow::frmTS3);
    ASSERT_NE(step4, nullptr);
    test::click(*step4, QStringLiteral("cmdNext"));

    frmTS4* step5 = step<frmTS4>(WizardWindow::frmTS4);
    ASSERT_NE(step5, nullptr);
    const QString out = subfolder("curves");
    step5->Dir->setPath(out.chopped(1));
    step5->txtoutname->setText(QStringLiteral("curve"));
    step5->ckRaster->setChecked(true);
    step5->optScaletoSet->setChecked(true);
    test::click(*step5, QStringLiteral("cmdFinish"));

    auto* viewer = dynamic_cast<StepViewingWindow*>(wizard().window(WizardWindow::frmTSFC));
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(wizard().window(WizardWindow::frmTSF), nullptr);
    EXPECT_EQ(viewer->RasterList->count(), steps);
    // Every cell scores 100 k + 50 at step k: stretched over all steps, step 1 is 0 and the last 255.
    auto cells = [&](int k) {
        const QByteArray bytes =
            test::fileBytes(out + QStringLiteral("curve%1.asc").arg(QString::fromStdString(stepNumberText(k, steps))));
        return bytes.mid(bytes.indexOf("cellsize")).split('\n').mid(1).join(' ').simplified();
    };
    EXPECT_EQ(cells(1), QByteArray("0 0 0 0 0 0"));
    EXPECT_EQ(cells(steps), QByteArray("255 255 255 255 255 255"));
    EXPECT_EQ(m.TimeStepStage, 6);
}

}  // namespace
}  // namespace vorda
