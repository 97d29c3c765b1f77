#pragma once
// The viewer's part in "New View": the group the main window keeps at index k of its three view arrays.
#include "app/shell/ViewGroup.h"

class QWidget;

namespace vorda {

class frmMain;

// A new viewer owned by owner and destroyed when it closes (its array entry then reads nullptr), with
// its data layer toolbox (loaded hidden) and its own value-selection dialog.
ViewGroup newViewGroup(QWidget* owner);

// A fresh data layer toolbox for a viewer, hidden; closing it destroys it.
QWidget* newDataToolbox(QWidget* viewer);

// Makes "New View" (menu, Ctrl+V, toolbar) and the opening of ".asc", ".grd" and ".txt" files by
// extension create viewers.
void plugViewerInto(frmMain& main);

}  // namespace vorda
