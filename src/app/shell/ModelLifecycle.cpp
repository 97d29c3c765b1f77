/*
 * Keeps the shared pointer to the open model window in step with the main window's model menus,
 * and runs the time-step exit. Model windows report through modelWindowOpened and
 * modelWindowClosed, while time-step windows ask timeStepWindowMayClose. Small helpers take folder
 * and palette defaults from the settings.
 */
#include "app/shell/ModelLifecycle.h"

#include <exception>

#include "app/shell/ModelWindow.h"
#include "app/shell/Module1.h"
#include "app/shell/QtText.h"
#include "app/shell/frmMain.h"
#include "platform/Platform.h"
#include "platform/ProgramFolder.h"
#include "core/shell/UserError.h"

namespace vorda {

void modelWindowOpened(ModelWindow& window) {
    Module1& m = module1();
    m.CurrentModelForm = &window;
    if (m.MainForm) m.MainForm->setModelMenusEnabled(true);
}

void modelWindowClosed(ModelWindow& window) {
    Module1& m = module1();
    // A window that is no longer the registered one must not clear the state of a model opened
    // since.
    if (m.CurrentModelForm != &window) return;
    m.CurrentModelForm = nullptr;
    m.CurrentModelFile.clear();
    if (m.MainForm) {
        m.MainForm->setModelMenusEnabled(false);
        m.MainForm->show();
    }
}

QString ExitTimeStepModel() {
    Module1& m = module1();
    if (!m.modelRunning()) {
        m.SkipTimeStepSavePrompt = false;
        return {};
    }
    m.ProgrammaticUnload = false;
    if (m.SkipTimeStepSavePrompt) {
        m.SkipTimeStepSavePrompt = false;
    } else {
        const Answer answer = platform().messageBox(QStringLiteral("Save Time-Step Information?"),
                                                    MessageButtons::YesNoCancel, MessageIcon::None,
                                                    QStringLiteral("Exit Time-Step"));
        if (answer == Answer::Cancel) return QStringLiteral("CANCEL");
        // A save that failed keeps the model open: closing now would throw away what the user asked
        // to keep (the failure has been shown).
        if (answer == Answer::Yes && m.MainForm && m.MainForm->saveModel() == frmMain::SaveOutcome::Failed)
            return QStringLiteral("CANCEL");
    }
    // Set before the unload so that a wizard window closing under it gets true from
    // timeStepWindowMayClose at once; otherwise it would enter ExitTimeStepModel again and repeat
    // the question.
    m.ProgrammaticUnload = true;
    if (m.TimeStep.UnloadTimeStepWindows) {
        try {
            m.TimeStep.UnloadTimeStepWindows();
        } catch (const UserError&) {
            // The model is closed whatever part of the clean-up failed.
        }
    }
    m.ConstraintMask = {};
    m.ProgrammaticUnload = false;
    m.TimeStepStage = 0;
    // From here modelRunning() is false, so a further ExitTimeStepModel returns early without
    // asking.
    m.CurrentModelForm = nullptr;
    m.CurrentModelFile.clear();
    if (m.MainForm) {
        m.MainForm->setModelMenusEnabled(false);
        m.MainForm->show();
    }
    m.TimeStepModelOpen = false;
    return {};
}

bool timeStepWindowMayClose() {
    // The || skips the exit while the program is unloading; otherwise any result but "CANCEL",
    // including the empty text of a finished exit, lets the window close.
    return module1().ProgrammaticUnload || ExitTimeStepModel() != QStringLiteral("CANCEL");
}

QString defaultPalettePath() {
    const std::string& path = module1().Settings.DefaultPalettePath;
    return path.empty() ? platform().programFolder().defaultPalette() : qs(path);
}

QString workingDirectory() {
    const std::string& folder = module1().Settings.WorkingDirectory;
    return folder.empty() ? platform().programFolder().path() : qs(folder);
}

std::optional<QString> chooseConstraintFile(const QString& namePattern) {
    FileDialogRequest request;
    request.title = QStringLiteral("Load Constraint");
    request.filter = QStringLiteral("ASCII Raster (.asc, .grd)|*.asc;*.grd");
    request.fileName = workingDirectory() + namePattern;
    return platform().openFile(request);
}

}  // namespace vorda
