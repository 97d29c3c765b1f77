#pragma once
// A main window with the time-step wizard plugged in as the program plugs it, and stand-ins for the
// wizard windows of other parts: a step 2 and a step 4 that only show, and a viewing utility that
// reads step 5's settings, lists scratch files and may fail.
#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

#include "app/shell/Module1.h"
#include "app/shell/frmMain.h"
#include "app/timestep/TimeStepWizard.h"
#include "app/timestep/frmTS1.h"
#include "app/timestep/frmTS4.h"
#include "support/ScriptedPlatform.h"
#include "support/Screenshots.h"

namespace vorda::test {

class StandInStep : public QWidget {
public:
    StandInStep(const char* name, QWidget* owner) : QWidget(owner, Qt::Window) { setObjectName(QString::fromLatin1(name)); }
};

class StandInStep4 : public StandInStep, public TimeStepFunctionsEditor {
public:
    explicit StandInStep4(QWidget* owner) : StandInStep("frmTS3", owner) {}
    void ReturnA() override { ++returnA; }
    int returnA = 0;
};

class StandInViewer : public StandInStep, public TimeStepViewer {
public:
    StandInViewer(const char* name, QWidget* owner) : StandInStep(name, owner) {}
    QStringList LTF() const override { return scratch; }
    void setProg(int percent) override { progress.push_back(percent); }
    QStringList scratch;
    std::vector<int> progress;
};

class TimeStepWizardTest : public ::testing::Test {
protected:
    TimeStepWizardTest() { resetModule1(); }
    ~TimeStepWizardTest() override {
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        resetModule1();
    }

    void SetUp() override {
        main = std::make_unique<frmMain>();
        main->setProgramEnd([] {});
        plugInTimeStepWizard(*main);
        TimeStepWizard& w = wizard();
        for (WizardWindow s : {WizardWindow::frmTS2, WizardWindow::frmTS2C})
            w.plug(s, [s](QWidget* owner) -> QWidget* {
                module1().TimeStepStage = std::max(module1().TimeStepStage, 2);
                return new StandInStep(s == WizardWindow::frmTS2 ? "frmTS2" : "frmTS2C", owner);
            });
        w.plug(WizardWindow::frmTS3, [](QWidget* owner) -> QWidget* { return new StandInStep4(owner); });
        for (WizardWindow s : {WizardWindow::frmTSF, WizardWindow::frmTSFC})
            w.plug(s, [this, s](QWidget* owner) -> QWidget* {
                viewerSettings = step5()->outputSettings();
                if (viewerFails) {
                    step5()->showAgain();
                    return nullptr;
                }
                auto* viewer = new StandInViewer(s == WizardWindow::frmTSF ? "frmTSF" : "frmTSFC", owner);
                viewer->scratch = viewerScratch;
                module1().TimeStepStage = 6;
                return viewer;
            });
    }

    static TimeStepWizard& wizard() { return module1().TimeStepWindows; }
    static frmTS1* step1() { return wizard().windowAs<frmTS1>(WizardWindow::frmTS1); }
    static frmTS4* step5() { return wizard().windowAs<frmTS4>(WizardWindow::frmTS4); }
    static QWidget* shown(WizardWindow w) {
        QWidget* window = wizard().window(w);
        return window && window->isVisible() ? window : nullptr;
    }
    // Runs the deferred deletions of windows the exit took down.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The program folder's copy of the default palette, as the settings name it.
    QString defaultPalette() const { return ui.programFolder().defaultPalette(); }


    mutable ScriptedPlatform ui;
    std::unique_ptr<frmMain> main;
    TimeStepOutputSettings viewerSettings;
    QStringList viewerScratch;
    bool viewerFails = false;
};

}  // namespace vorda::test
