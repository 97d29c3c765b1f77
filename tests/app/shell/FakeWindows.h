#pragma once
// Stand-ins for the windows of other parts that the main window opens, behaving as their contracts
// say: a builder that becomes the open model when shown and may refuse to close, a time-step wizard
// step whose closing runs the time-step exit, a map viewer.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <stdexcept>
#include <vector>

#include "app/shell/ModelLifecycle.h"
#include "app/shell/ModelWindow.h"
#include "app/shell/Module1.h"
#include "app/shell/ViewGroup.h"
#include "app/shell/frmMain.h"
#include "core/shell/UserError.h"
#include "platform/Platform.h"

namespace vorda::test {

// frmBuild or frmBuildC. Closing asks "Save Changes?" when the model was changed.
class FakeBuilder : public QWidget, public ModelWindow {
public:
    explicit FakeBuilder(const QString& name, QWidget* owner) : QWidget(owner, Qt::Window) {
        setObjectName(name);
        setWindowTitle(QStringLiteral("Build a Model"));
    }
    void open() {
        show();
        modelWindowOpened(*this);
    }

    QWidget* window() override { return this; }
    bool unloadModel() override {
        if (changed) {
            const Answer answer = platform().messageBox(QStringLiteral("Save Changes?"), MessageButtons::YesNoCancel,
                                                        MessageIcon::None, QStringLiteral("Close Model"));
            if (answer == Answer::Cancel) return false;
            if (answer == Answer::Yes) cmdSave_Click();
        }
        hide();
        modelWindowClosed(*this);
        return true;
    }
    int lblfnum() const override { return static_cast<int>(rows.size()); }
    QString FList(int i) const override { return i >= 1 && i <= rows.size() ? rows[i - 1] : QString(); }
    QStringList CFL() const override { return constraints; }
    void loadmif(const QString& fname) override { loaded << QStringLiteral("mif:") + fname; }
    void loadCMF(const QString& fname) override { loaded << QStringLiteral("cmf:") + fname; }

    struct Save {
        bool fromMainMenu;
        std::string currentModelFile;
        bool fileExisted;
    };
    void cmdSave_Click() override {
        const Module1& m = module1();
        saves.push_back({m.SaveFromMainMenu, m.CurrentModelFile,
                         platform().fileSystem().fileExists(QString::fromStdString(m.CurrentModelFile))});
    }

    bool changed = false;
    QStringList rows;         // file names of the factor rows, from row 1
    QStringList constraints;  // full paths
    QStringList loaded;
    std::vector<Save> saves;
};

// Wizard step 1: opening it opens a time-step model; closing it by hand runs the time-step exit.
class FakeTimeStepWizard : public QWidget, public ModelWindow {
public:
    explicit FakeTimeStepWizard(QWidget* owner) : QWidget(owner, Qt::Window) {
        setObjectName(QStringLiteral("frmTS1"));
        setWindowTitle(QStringLiteral("Time Step Information - Step 1/5"));
    }
    void open() {
        show();
        Module1& m = module1();
        modelWindowOpened(*this);
        m.TimeStepModelOpen = true;
        if (m.TimeStepStage < 1) m.TimeStepStage = 1;
        nonLinearAtOpen = m.TimeStepNonLinear;
    }
    QWidget* window() override { return this; }
    bool unloadModel() override { return ExitTimeStepModel() != QStringLiteral("CANCEL"); }

    bool nonLinearAtOpen = false;
};

class FakeViewer : public QWidget, public ViewerWindow {
public:
    explicit FakeViewer(QWidget* owner) : QWidget(owner, Qt::Window) { setObjectName(QStringLiteral("frmView")); }
    void OpenMapFile(const QString& fn) override {
        opened << fn;
        if (!platform().fileSystem().fileExists(fn)) throw UserError("File not found: " + fn.toStdString());
    }
    QStringList opened;
};

// The model windows and the viewer plugged into a main window, as the program will have them.
struct PluggedWindows {
    explicit PluggedWindows(frmMain& main) {
        linear = std::make_unique<FakeBuilder>(QStringLiteral("frmBuild"), &main);
        nonLinear = std::make_unique<FakeBuilder>(QStringLiteral("frmBuildC"), &main);
        wizard = std::make_unique<FakeTimeStepWizard>(&main);
        main.setOpener(MainWindowTool::LinearModel, [this] { linear->open(); ++opened; });
        main.setOpener(MainWindowTool::NonLinearModel, [this] { nonLinear->open(); ++opened; });
        main.setOpener(MainWindowTool::TimeStepModel, [this] { wizard->open(); ++opened; });
        main.setViewGroupFactory([this, &main](int k) {
            factoryIndexes.push_back(k);
            auto* viewer = new FakeViewer(&main);
            auto* toolbox = new QWidget(&main, Qt::Window);
            auto* selector = new QWidget(&main, Qt::Window);
            return ViewGroup{viewer, toolbox, selector};
        });
        Module1& m = module1();
        m.TimeStep.SaveTimeStepModel = [this](const std::string& path, int stage) {
            if (failTimeStepSave) throw UserError("Disk full");
            timeStepSaves.emplace_back(path, stage);
        };
        m.TimeStep.LoadTimeStepModel = [this](const std::string& path) {
            timeStepLoads.push_back(path);
            wizard->open();
        };
        m.TimeStep.UnloadTimeStepWindows = [this] {
            ++timeStepUnloads;
            wizard->hide();
        };
    }

    std::unique_ptr<FakeBuilder> linear;
    std::unique_ptr<FakeBuilder> nonLinear;
    std::unique_ptr<FakeTimeStepWizard> wizard;
    int opened = 0;
    std::vector<int> factoryIndexes;
    std::vector<std::pair<std::string, int>> timeStepSaves;
    std::vector<std::string> timeStepLoads;
    int timeStepUnloads = 0;
    bool failTimeStepSave = false;
};

}  // namespace vorda::test
