/*
 * Takes a test through a whole time-step run with the real windows. setModel fills the global
 * Module1 state, openStep5 brings up step 5 with its choices made, and the test clicks "Finish >"
 * and reads the viewer back from the wizard. setModel has to come before the click, because it
 * also makes step2 the current model form that the run asks for names and constraints. The wizard,
 * the run and the fixture all share that one Module1.
 */
#pragma once
// What the viewing-utility tests share: a main window with the time-step wizard plugged in, a stand-in
// for step 2 offering what the run reads of it, a model of the working folder's grids, and step 5 set up
// for a run.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include "app/builder/BuilderTestSupport.h"
#include "app/shell/ModelLifecycle.h"
#include "app/shell/ModelWindow.h"
#include "app/shell/Module1.h"
#include "app/shell/frmMain.h"
#include "app/timestep/StepViewingWindow.h"
#include "app/timestep/TimeStepWizard.h"
#include "app/timestep/frmTS4.h"
#include "app/shell/DrivePickers.h"
#include "core/shell/FileWriter.h"
#include "core/shell/WriteFaultScope.h"
#include "core/weighting/WeightingFunction.h"
#include "platform/AvailableMemory.h"
#include "support/QtTestFiles.h"
#include "support/ScriptedPlatform.h"
#include "support/UserInput.h"
#include "support/WindowTest.h"
#include <QCheckBox>
#include <QRadioButton>

namespace vorda::test {

// Step 2 as the run reads it: file names, directions and constraints.
class StandInStep2 : public QWidget, public ModelWindow {
public:
    StandInStep2() { setObjectName(QStringLiteral("frmTS2")); }
    QWidget* window() override { return this; }
    bool unloadModel() override { return true; }
    int lblfnum() const override { return static_cast<int>(names.size()); }
    // Factors count from 1 and the list from 0, so FList(1) is names[0]. QStringList::value gives
    // an empty string outside the list.
    QString FList(int i) const override { return names.value(i - 1); }
    QStringList CFL() const override { return constraints; }
    // low holds factor numbers counted from 1: with {2}, factor 2 answers false and the others
    // true.
    bool OptValHigh(int i) const override { return !low.contains(i); }
    QStringList names;
    QStringList constraints;
    QList<int> low;
};

class StepViewingTest : public test::BuilderTest {
protected:
    StepViewingTest() {
        main = std::make_unique<frmMain>();
        main->setProgramEnd([] {});
        plugInTimeStepWizard(*main);
        module1().MainForm = main.get();
        // The path ends in a separator: outFile appends a name straight to it, and openStep5 chops
        // it off for the folder box.
        out = subfolder("out");
    }
    // The pointer to step2 is dropped while step2 is still alive. The last line then destroys
    // windows waiting on deleteLater, since no event loop runs here to do it.
    ~StepViewingTest() override {
        module1().CurrentModelForm = nullptr;
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A model of the working folder's 3 x 2 grids over steps time steps.
    void setModel(int steps, const QStringList& names, bool nonLinear = false) {
        Module1& m = module1();
        m.TimeStepModelOpen = true;
        m.TimeStepNonLinear = nonLinear;
        m.CurrentModelForm = &step2;
        m.TimeStepStage = 5;
        step2.names = names;
        const int n = static_cast<int>(names.size());
        m.TimeStepCount = steps;
        // Slot 0 is a blank filler so that step k sits at index k: two steps give "", "1/1/2004",
        // "1/2/2004". Behaviour.start below takes the labels without the filler.
        m.TimeStepDates.assign(1, std::string());
        std::vector<std::string> labels;
        for (int k = 1; k <= steps; ++k) labels.push_back("1/" + std::to_string(k) + "/2004");
        m.TimeStepDates.insert(m.TimeStepDates.end(), labels.begin(), labels.end());
        m.FactorCount = n;
        m.FactorWeights.assign(static_cast<std::size_t>(n) + 1, 10);
        m.FactorFolders.assign(static_cast<std::size_t>(n) + 1, folder().toStdString());
        m.ModelGridHeader = gridHeaderOfValues("3", "2", "100", "200", "30");
        m.Behaviour.start(n, labels);
        m.StepFunctions.resetAll(n, steps);
        if (nonLinear) {
            m.Weighting.resize(n);
            for (int i = 1; i <= n; ++i) {
                m.Weighting.WeightFunctions[static_cast<std::size_t>(i)] = defaultWeightingFunction();
                // A falling table: value 0 weighs 255 and value 255 weighs 0.
                for (int v = 0; v < 256; ++v) m.Weighting.WeightTable[static_cast<std::size_t>(i)][static_cast<std::size_t>(v)] = 255 - v;
            }
        }
    }
    frmTS4* openStep5(bool grids, bool bitmaps, bool info, bool group = true) {
        frmTS4* w = dynamic_cast<frmTS4*>(wizard().show(WizardWindow::frmTS4));
        EXPECT_NE(w, nullptr);
        w->Dir->setPath(out.chopped(1));
        // Outputs are named from this: run1.asc and run1.bmp for step 1, run.inf for the
        // information.
        w->txtoutname->setText(QStringLiteral("run"));
        w->ckRaster->setChecked(grids);
        w->ckBMP->setChecked(bitmaps);
        w->ckInf->setChecked(info);
        (group ? w->optScaletoSet : w->optScaleInd)->setChecked(true);
        return w;
    }
    static TimeStepWizard& wizard() { return module1().TimeStepWindows; }
    static StepViewingWindow* viewer() {
        return dynamic_cast<StepViewingWindow*>(wizard().window(TimeStepWizard::viewerWindow()));
    }
    static frmTS4* step5() { return wizard().windowAs<frmTS4>(WizardWindow::frmTS4); }
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    QString outFile(const QString& name) const { return out + name; }
    QStringList scratchFiles() const {
        const QString scratch = QString::fromStdString(module1().TempFilePrefix);
        // An empty path would make QDir list the current directory, hence the check.
        return scratch.isEmpty() ? QStringList() : QDir(scratch).entryList(QDir::Files);
    }
    // The share of the run each progress step reached, as the run went.
    void recordProgress() {
        auto trail = std::make_shared<std::vector<double>>();
        ui.onProcessEvents([this, trail] {
            auto* running = main->findChild<StepViewingWindow*>();
            if (!running) return;
            // Rounded to two decimals so that a sixth compares equal to 16.67; repeats of the last
            // value are dropped.
            const double v = std::round(running->ProgValue * 100) / 100;
            if (trail->empty() || trail->back() != v) trail->push_back(v);
        });
        progress_ = trail;
    }
    std::vector<double> progress() const { return progress_ ? *progress_ : std::vector<double>{}; }

    // Declared before step2, so it would outlive step2 if the destructor did not reset it first.
    std::unique_ptr<frmMain> main;
    StandInStep2 step2;
    QString out;
    std::shared_ptr<std::vector<double>> progress_;
};


}  // namespace vorda::test
