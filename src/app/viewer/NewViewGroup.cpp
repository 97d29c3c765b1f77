/*
 * Builds the windows that make up one view and registers that builder with the main window. The
 * toolbox and the selector are created on the viewer, so it must exist first.
 */
#include "app/viewer/NewViewGroup.h"

#include "app/pointdata/frmDataTB.h"
#include "app/shell/frmLstSelect.h"
#include "app/shell/frmMain.h"
#include "app/viewer/frmView.h"

namespace vorda {

ViewGroup newViewGroup(QWidget* owner) {
    auto* viewer = new frmView(owner);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    auto* selector = new frmLstSelect(viewer);
    selector->hide();
    return ViewGroup{viewer, newDataToolbox(viewer), selector};
}

QWidget* newDataToolbox(QWidget* viewer) {
    auto* toolbox = new frmDataTB(viewer);
    toolbox->setAttribute(Qt::WA_DeleteOnClose);
    toolbox->hide();
    return toolbox;
}

void plugViewerInto(frmMain& main) {
    // The index passed in is ignored; main is captured by reference and must outlive the factory.
    main.setViewGroupFactory([&main](int) { return newViewGroup(&main); });
}

}  // namespace vorda
