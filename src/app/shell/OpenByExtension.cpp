#include "app/shell/OpenByExtension.h"

#include <exception>
#include <stdexcept>

#include "app/shell/ModelWindow.h"
#include "app/shell/Module1.h"
#include "app/shell/ViewGroup.h"
#include "app/shell/frmMain.h"
#include "platform/Platform.h"
#include "core/shell/UserError.h"

namespace vorda {

namespace {

void require(bool available, const char* what) {
    if (!available) throw UserError(std::string(what) + " is not available in this version.");
}

// The open model window, when it is the one named.
ModelWindow* openModelWindow(const char* name) {
    ModelWindow* window = module1().CurrentModelForm;
    if (window && window->window() && window->window()->objectName() == QLatin1String(name)) return window;
    return nullptr;
}

void open(frmMain& main, const QString& path) {
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? path : path.mid(dot + 1);
    Module1& m = module1();

    if (ext == QLatin1String("ptf")) {
        require(main.hasOpener(MainWindowTool::PaletteEditor) && main.paletteLoader(), "The palette editor");
        main.mPEdit_Click();
        main.paletteLoader()(path);
    } else if (ext == QLatin1String("mif")) {
        require(main.hasOpener(MainWindowTool::LinearModel), "The linear model builder");
        main.mBuild_Click();
        // Not the builder: the user kept the running model.
        if (ModelWindow* builder = openModelWindow("frmBuild")) builder->loadmif(path);
    } else if (ext == QLatin1String("cmf")) {
        require(main.hasOpener(MainWindowTool::NonLinearModel), "The non-linear model builder");
        main.mBuildC_Click();
        if (ModelWindow* builder = openModelWindow("frmBuildC")) builder->loadCMF(path);
    } else if (ext == QLatin1String("tsi")) {
        require(static_cast<bool>(m.TimeStep.LoadTimeStepModel), "The time-step model wizard");
        // A path handed over by a second copy can arrive while a model is open: the loader builds its
        // windows on top of whatever is open, so the running model is closed first, as for the builders.
        if (!main.CloseCurMCE()) return;
        m.CurrentModelFile = path.toStdString();
        m.TimeStep.LoadTimeStepModel(path.toStdString());
    } else if (ext == QLatin1String("asc") || ext == QLatin1String("grd") || ext == QLatin1String("txt")) {
        require(main.hasViewGroupFactory(), "The map viewer");
        const std::size_t before = m.ViewerWindows.size();
        main.mNewView_Click();
        if (m.ViewerWindows.size() == before) return;  // New View has shown why
        auto* viewer = dynamic_cast<ViewerWindow*>(m.ViewerWindows.back().data());
        require(viewer != nullptr, "The map viewer");
        viewer->OpenMapFile(path);
    }
}

}  // namespace

void OpenByExtension(QString path) {
    // Only quotes are taken off: a path with an opening quote and no closing one keeps its last letter.
    if (path.startsWith(QLatin1Char('"'))) path.remove(0, 1);
    if (path.endsWith(QLatin1Char('"'))) path.chop(1);
    frmMain* main = module1().MainForm;
    if (!main) return;
    try {
        open(*main, path);
    } catch (const UserError& e) {
        platform().messageBox(QString::fromUtf8(e.what()), MessageButtons::OK, MessageIcon::None,
                              QStringLiteral("Error Loading File!"));
    }
}

}  // namespace vorda
