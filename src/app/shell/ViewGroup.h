#pragma once
// A view group: a map viewer with its own data layer toolbox and value-selection dialog, created
// together by New View and kept at the same index k of the three view arrays of Module1. k is the
// group's tag.
#include <QString>

class QWidget;

namespace vorda {

struct ViewGroup {
    QWidget* viewer = nullptr;    // frmView, shown by New View
    QWidget* toolbox = nullptr;   // frmDataTB, shown by its viewer
    QWidget* selector = nullptr;  // frmLstSelect, shown by its toolbox
};

// What other windows call on a map viewer.
class ViewerWindow {
public:
    virtual ~ViewerWindow() = default;
    // Shows the viewer and loads the grid fn into it. Throws UserError with the text to show
    // when the file cannot be loaded.
    virtual void OpenMapFile(const QString& fn) = 0;
};

}  // namespace vorda
