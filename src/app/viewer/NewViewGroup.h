#pragma once
// The viewer's part in "New View": the group the main window keeps at index k of its three view arrays.
#include "app/shell/ViewGroup.h"

class QWidget;

namespace vorda {

class frmMain;

// A new viewer owned by owner and destroyed when it closes (its array entry then reads nullptr). The
// group's data layer toolbox and value-selection dialog come with those windows; until then their
// entries stay empty.
ViewGroup newViewGroup(QWidget* owner);

// Makes "New View" (menu, Ctrl+V, toolbar) and the opening of ".asc", ".grd" and ".txt" files by
// extension create viewers.
void plugViewerInto(frmMain& main);

}  // namespace vorda
