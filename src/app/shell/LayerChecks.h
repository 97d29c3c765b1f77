#pragma once
// The layer checks of the open model window, as the model windows and the wizard call them: the layers
// are read from CurrentModelForm (its factor rows and constraint list) and FactorFolders, the reference
// header is the shared one, and the messages are shown.
#include <QString>

#include "core/shell/ModelLayerCheck.h"

namespace vorda {

// Whether the grid at path may join the open model (see core/shell/ModelLayerCheck.h); the message of
// the kinds that show one has been shown when this returns.
LayerCheckResult CheckModelRaster(const QString& path, LayerCheckKind kind, int index);

// The layers of the open model window; empty when no model is open.
ModelLayers OpenModelLayers();

// The factor rows other than index that hold a file, plus the constraints, of the open model window.
int CountLoadedLayers(int index);

}  // namespace vorda
