/*
 * Registers callbacks that open the builders with the main window, which they capture by
 * reference, so it must outlive them.
 */
#include "app/builder/BuilderOpeners.h"

#include "app/builder/frmBuild.h"
#include "app/builder/frmBuildC.h"
#include "app/shell/frmMain.h"

namespace vorda {

void plugInBuilders(frmMain& main) {
    main.setOpener(MainWindowTool::LinearModel, [&main] { frmBuild::open(&main); });
    main.setOpener(MainWindowTool::NonLinearModel, [&main] { frmBuildC::open(&main); });
}

}  // namespace vorda
