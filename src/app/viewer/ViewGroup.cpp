/*
 * Opens viewer windows, gives each one its slot in the shared window arrays and, for a grid, loads
 * the file once the view exists.
 */
#include "app/viewer/ViewGroup.h"

#include "app/shell/Module1.h"
#include "app/viewer/frmView.h"

namespace vorda {

frmView* openNewViewGroup(QWidget* owner) {
    Module1& shared = module1();
    // Taken before the push, so it is the index of the new element.
    const std::size_t k = shared.ViewerWindows.size();
    auto* view = new frmView(owner);
    view->setAttribute(Qt::WA_DeleteOnClose);
    shared.ViewerWindows.push_back(view);
    shared.DataToolboxes.push_back(nullptr);
    shared.ListSelectors.push_back(nullptr);
    view->setProperty("Tag", QString::number(k));
    view->show();
    return view;
}

frmView* openGridInNewView(const QString& path, QWidget* owner) {
    frmView* view = openNewViewGroup(owner);
    view->OpenMapFile(path);
    return view;
}

}  // namespace vorda
