#include "app/viewer/NewViewGroup.h"

#include "app/shell/frmMain.h"
#include "app/viewer/frmView.h"

namespace vorda {

ViewGroup newViewGroup(QWidget* owner) {
    auto* viewer = new frmView(owner);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    return ViewGroup{viewer, nullptr, nullptr};
}

void plugViewerInto(frmMain& main) {
    main.setViewGroupFactory([&main](int) { return newViewGroup(&main); });
}

}  // namespace vorda
