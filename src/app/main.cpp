/*
 * Starts the program and joins its windows together. The splash form is given three hooks, through
 * which it shows the main window, grows it, or opens a file by its extension. The main window is
 * built on the first request to show it; at that moment its menu openers are plugged in and the
 * signals from the single-instance object are connected. When Form_Load reports that the start was
 * handed over, the process ends without an event loop; otherwise the loop runs until the program
 * quits.
 */
#include <QApplication>
#include <memory>

#include "app/animation/frmAVI.h"
#include "app/animation/frmDLAVI.h"
#include "app/builder/BuilderOpeners.h"
#include "app/evaluation/frmAnalyze1.h"
#include "app/evaluation/frmOptimize.h"
#include "app/pointdata/frmFilter.h"
#include "app/pointdata/frmInterpolate.h"
#include "app/pointdata/frmPointMonitor.h"
#include "app/pointdata/frmVector.h"
#include "app/rastertools/Frmdirectradiation.h"
#include "app/rastertools/frmClass.h"
#include "app/rastertools/frmDataPrep.h"
#include "app/rastertools/frmGenTSMaps.h"
#include "app/rastertools/frmGenSA.h"
#include "app/rastertools/frmMapAlgebra.h"
#include "app/rastertools/frmMapStats.h"
#include "app/shell/OpenByExtension.h"
#include "app/shell/ProgramIdentity.h"
#include "app/shell/ReceiveBox.h"
#include "app/shell/frmMain.h"
#include "app/shell/frmSplash.h"
#include "app/timestep/TimeStepWizard.h"
#include "app/vector/frmAssociation.h"
#include "app/vector/frmVectorAnalysis.h"
#include "app/viewer/NewViewGroup.h"
#include "app/viewer/frmPEdit.h"
#include "platform/FormFont.h"
#include "platform/ForceFore.h"
#include "platform/Platform.h"
#include "platform/ProgramFolder.h"
#include "platform/SingleInstance.h"

namespace {

// The windows of the other parts, plugged into the main window's menus and toolbar.
void plugInWindows(vorda::frmMain& main) {
    using vorda::MainWindowTool;
    // The callbacks hold main by reference and are handed to main itself, so they must not be
    // called once that window is gone.
    main.setOpener(MainWindowTool::PaletteEditor, [&main] { vorda::frmPEdit::open(&main); });
    main.setPaletteLoader([&main](const QString& path) { vorda::frmPEdit::open(&main)->loadpal(path); });
    vorda::plugViewerInto(main);
    vorda::plugInBuilders(main);
    main.setOpener(MainWindowTool::DataPrep, vorda::singleToolWindow<vorda::frmDataPrep>(main));
    main.setOpener(MainWindowTool::MapStatistics, vorda::singleToolWindow<vorda::frmMapStats>(main));
    main.setOpener(MainWindowTool::MapAlgebra, vorda::singleToolWindow<vorda::frmMapAlgebra>(main));
    main.setOpener(MainWindowTool::ClassMap, vorda::singleToolWindow<vorda::frmClass>(main));
    main.setOpener(MainWindowTool::TimeStepMapsFromCsv, vorda::singleToolWindow<vorda::frmGenTSMaps>(main));
    vorda::plugInTimeStepWizard(main);
    vorda::plugOptimizeInto(main);
    main.setOpener(MainWindowTool::SlopeAspect, vorda::singleToolWindow<vorda::frmGenSA>(main));
    main.setOpener(MainWindowTool::Insolation, vorda::singleToolWindow<vorda::Frmdirectradiation>(main));
    main.setOpener(MainWindowTool::WriteAvi, vorda::singleToolWindow<vorda::frmAVI>(main));
    vorda::plugDataLayerVideo();
    vorda::plugEvaluationInto(main);
    vorda::plugInterpolationInto(main);
    vorda::plugSeriesInterpolationInto(main);
    main.setOpener(MainWindowTool::PointMonitor, vorda::singleToolWindow<vorda::frmPointMonitor>(main));
    main.setOpener(MainWindowTool::ProximityFilter, vorda::singleToolWindow<vorda::frmFilter>(main));
    main.setOpener(MainWindowTool::VectorAnalysis, vorda::singleToolWindow<vorda::frmVectorAnalysis>(main));
    main.setOpener(MainWindowTool::Association, vorda::singleToolWindow<vorda::frmAssociation>(main));
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vorda;
    QApplication app(argc, argv);
    useFormFont();
    SingleInstance instance(programTitle(), mainWindowCaption());
    std::unique_ptr<frmMain> main;

    frmSplash::Hooks hooks;
    // The splash shows the main window, which is created (and starts up) the first time.
    hooks.showMainWindow = [&] {
        // Later calls skip this block and just show and raise the same window, so openers and
        // signals are set up once.
        if (!main) {
            main = std::make_unique<frmMain>();
            plugInWindows(*main);
            frmMain* window = main.get();
            // The window is the context object of each connection, so Qt drops the connections
            // when the window is destroyed, and the captured raw pointer is not used after that.
            QObject::connect(&instance, &SingleInstance::activateRequested, window, [window] { ForceForeground(*window); });
            QObject::connect(&instance, &SingleInstance::receiveKey, window, [window] { window->mReceive_Click(); });
            QObject::connect(&instance, &SingleInstance::receiveText, window,
                             [window](const QString& text) { typeIntoReceiveBox(*window->txtReceive, text); });
        }
        main->show();
        main->raise();
        main->activateWindow();
    };
    // Before the first showMainWindow there is no window to grow, and the call does nothing.
    hooks.growMainWindow = [&] {
        if (main) main->growByToolbar();
    };
    hooks.openByExtension = [](const QString& path) { OpenByExtension(path); };

    frmSplash splash(instance, commandLineText(QCoreApplication::arguments().mid(1)), hooks);
    // Both the scratch clean-up and the event loop are skipped when the start was handed over.
    if (splash.Form_Load() == frmSplash::Start::HandedOver) return 0;
    platform().programFolder().removeEndedRunsScratch();
    const int result = app.exec();
    // Destroys the main window while the splash, the instance object and the application still
    // exist. Left to the end of the scope, it would go after the splash, since locals are
    // destroyed in reverse order.
    main.reset();
    return result;
}
