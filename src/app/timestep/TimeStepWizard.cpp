/*
 * Creates, shows and takes down the windows of the time-step model. One table holds a factory per
 * window and a second the live window, both indexed by WizardWindow; show() fills the second from
 * the first on demand and unload() empties it again. plugInTimeStepWizard has to run before a
 * window can be shown, as it supplies the factories and the hooks that other code calls through
 * Module1. unloadTimeStepWindows closes a model: step windows first, then the data, then the
 * scratch files, and last the viewer that shows the progress.
 */
#include "app/timestep/TimeStepWizard.h"

#include <QPointer>

#include "app/shell/Module1.h"
#include "app/shell/frmMain.h"
#include "app/timestep/frmTS1.h"
#include "app/timestep/frmTS2.h"
#include "app/timestep/TimeStepModelFile.h"
#include "app/timestep/frmTS2C.h"
#include "app/timestep/frmTS4.h"
#include "app/timestep/frmTSClass.h"
#include "app/timestep/frmTSF.h"
#include "app/timestep/frmTSFC.h"
#include "app/weighting/frmTS3.h"
#include "core/shell/UserError.h"
#include "platform/FileSystem.h"
#include "platform/LongWork.h"
#include "platform/Platform.h"

namespace vorda {

// Replaces the factory alone; a window that already exists stays in its slot.
void TimeStepWizard::plug(WizardWindow which, Factory create) { factories_[index(which)] = std::move(create); }

bool TimeStepWizard::isPlugged(WizardWindow which) const { return static_cast<bool>(factories_[index(which)]); }

QWidget* TimeStepWizard::window(WizardWindow which) const { return windows_[index(which)]; }

QWidget* TimeStepWizard::show(WizardWindow which) {
    // A QPointer turns null by itself when its widget is destroyed, so a window deleted elsewhere
    // is created afresh here.
    QPointer<QWidget>& slot = windows_[index(which)];
    if (!slot) {
        if (!isPlugged(which)) return nullptr;
        // Copied: a factory may plug another window in while it runs.
        const Factory create = factories_[index(which)];
        QWidget* created = nullptr;
        try {
            // The slot is still empty while the factory runs, so window() returns null for this
            // window during its own load.
            created = create(module1().MainForm);
        } catch (const UserError& e) {
            platform().messageBox(QString::fromStdString(e.what()));
            return nullptr;
        }
        // No message here: a factory that returns null has dealt with its refusal itself.
        if (!created) return nullptr;
        slot = created;
    }
    showModeless(*slot);
    return slot;
}

void TimeStepWizard::hide(WizardWindow which) {
    if (QWidget* w = window(which)) w->hide();
}

WizardWindow TimeStepWizard::step2Window() {
    return module1().TimeStepNonLinear ? WizardWindow::frmTS2C : WizardWindow::frmTS2;
}

WizardWindow TimeStepWizard::viewerWindow() {
    return module1().TimeStepNonLinear ? WizardWindow::frmTSFC : WizardWindow::frmTSF;
}

void TimeStepWizard::unload(WizardWindow which) {
    QPointer<QWidget>& slot = windows_[index(which)];
    if (!slot) return;
    QWidget* w = slot;
    // Emptied before the widget is really gone, so a show() that follows at once creates a new
    // window instead of bringing back the one waiting to be deleted.
    slot = nullptr;
    w->hide();
    w->deleteLater();
}

void unloadTimeStepWindows() {
    Module1& m = module1();
    TimeStepWizard& wizard = m.TimeStepWindows;
    FileSystem& files = platform().fileSystem();

    // Must run before the clean-up below empties the functions.
    if (m.TimeStepStage > 3) m.StepFunctions.resetAll(m.FactorCount, m.TimeStepCount);
    for (WizardWindow w : {WizardWindow::frmTS1, WizardWindow::frmTS2, WizardWindow::frmTS2C, WizardWindow::frmTSClass,
                           WizardWindow::frmTS3, WizardWindow::frmTS4})
        wizard.unload(w);

    // The arrays that count from 1 are cut back to one element, not to none, because index 0 is
    // kept as an unused place.
    m.TimeStepResults.assign(1, Grid<float>{});
    m.Behaviour.clear();
    m.ConstraintMask = {};
    m.TimeStepDates.assign(1, std::string());
    m.StepFunctions.clear();
    m.FactorFolders.assign(1, std::string());

    // A file that cannot be deleted stays; the rest of the clean-up still runs. A close asked for while
    // the deletion yields waits for the whole clean-up.
    const QPointer<QWidget> shown = wizard.window(TimeStepWizard::viewerWindow());
    if (auto* viewer = dynamic_cast<TimeStepViewer*>(shown.data())) {
        // A copy of the list, so the loop does not depend on the viewer still being there.
        const QStringList scratch = viewer->LTF();
        longWork().run({.name = "unloadTimeStepWindows", .window = shown}, [&] {
            // Counting from 1 lets the bar end at 100: with four files it shows 25, 50, 75 and
            // 100. An empty list skips the loop, and with it the division by its size.
            for (int i = 1; i <= scratch.size(); ++i) {
                try {
                    if (files.fileExists(scratch[i - 1])) files.deleteFile(scratch[i - 1]);
                } catch (const FileSystemError&) {
                }
                // Tested on each pass, because the viewer may be destroyed while yield() lets
                // other events run.
                if (shown) viewer->setProg(static_cast<int>(100LL * i / scratch.size()));
                longWork().yield();
            }
        });
    }
    // Only an empty folder goes: what another running copy or the user keeps in it stays.
    const QString temp = QString::fromStdString(m.TempFilePrefix);
    // Has to follow the deletion of the scratch files, which would otherwise keep the folder from
    // being empty.
    if (m.TempFolderCreated && !temp.isEmpty() && files.folderExists(temp) && files.folderIsEmpty(temp)) {
        try {
            // The prefix may end in a slash, which is cut off first: "a/b/" is deleted as "a/b".
            files.deleteFolder(temp.endsWith(QLatin1Char('/')) ? temp.chopped(1) : temp);
        } catch (const FileSystemError&) {
        }
    }
    // The viewers go last because the loop above still drives the progress bar. Both are named
    // whatever the model kind, as unload() passes over an empty slot.
    wizard.unload(WizardWindow::frmTSF);
    wizard.unload(WizardWindow::frmTSFC);
}

void plugInTimeStepWizard(frmMain& main) {
    Module1& m = module1();
    m.TimeStep.UnloadTimeStepWindows = [] { unloadTimeStepWindows(); };
    m.TimeStep.SaveTimeStepModel = [](const std::string& path, int stage) { SaveTimeStepModel(path, stage); };
    m.TimeStep.LoadTimeStepModel = [](const std::string& path) { LoadTimeStepModel(path); };
    // Like the other step factories, this one runs Form_Load before it returns, so the window is
    // loaded before show() displays it.
    m.TimeStepWindows.plug(WizardWindow::frmTS1, [](QWidget* owner) -> QWidget* {
        auto* window = new frmTS1(owner);
        window->Form_Load();
        return window;
    });
    m.TimeStepWindows.plug(WizardWindow::frmTS2, [](QWidget* owner) -> QWidget* {
        auto* window = new frmTS2(owner);
        window->Form_Load();
        return window;
    });
    m.TimeStepWindows.plug(WizardWindow::frmTS2C, [](QWidget* owner) -> QWidget* {
        auto* window = new frmTS2C(owner);
        window->Form_Load();
        window->centreOnScreen();
        return window;
    });
    m.TimeStepWindows.plug(WizardWindow::frmTSClass, [](QWidget* owner) -> QWidget* {
        auto* window = new frmTSClass(owner);
        window->Form_Load();
        return window;
    });
    m.TimeStepWindows.plug(WizardWindow::frmTS3, [](QWidget* owner) -> QWidget* {
        auto* window = new frmTS3(owner);
        window->Form_Load();
        return window;
    });
    m.TimeStepWindows.plug(WizardWindow::frmTS4, [](QWidget* owner) -> QWidget* {
        auto* window = new frmTS4(owner);
        window->Form_Load();
        return window;
    });
    // Showing a viewing utility runs the model; a run that failed has handled its failure and shows
    // nothing.
    auto viewer = [](auto* window) -> QWidget* {
        // The null result makes show() return null without a message. The window is released
        // through deleteLater, so it still exists until control is back in the event loop.
        if (window->Form_Load()) return window;
        window->deleteLater();
        return nullptr;
    };
    // The helper is captured by value because the stored factory outlives this function.
    m.TimeStepWindows.plug(WizardWindow::frmTSF, [viewer](QWidget* owner) { return viewer(new frmTSF(owner)); });
    m.TimeStepWindows.plug(WizardWindow::frmTSFC, [viewer](QWidget* owner) { return viewer(new frmTSFC(owner)); });
    main.setOpener(MainWindowTool::TimeStepModel, [] { module1().TimeStepWindows.show(WizardWindow::frmTS1); });
}

}  // namespace vorda
