#pragma once
// "New View": a viewer with its data layer toolbox and value-selection dialog, kept at one index k of
// the three window arrays of the shared state (ViewerWindows, DataToolboxes, ListSelectors).
#include <QString>

class QWidget;

namespace vorda {

class frmView;

// Grows the three arrays by one element k, creates the viewer at k (the toolbox and the selector
// entries stay empty until those windows exist), sets its "Tag" property to k and shows it modeless
// with owner. The viewer is destroyed when closed; its entry then reads nullptr.
frmView* openNewViewGroup(QWidget* owner);

// Open-by-extension of a grid (".asc", ".grd", ".txt"): a new view, then OpenMapFile(path) on it.
frmView* openGridInNewView(const QString& path, QWidget* owner);

}  // namespace vorda
