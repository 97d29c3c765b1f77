#pragma once
// The linear map generator ("Factor and MCE Viewer" of frmBuild's models).
#include "app/mapgen/GeneratorWindow.h"

namespace vorda {

class frmDraw final : public GeneratorWindow {
    Q_OBJECT
public:
    frmDraw(ModelWindow& builder, GeneratorHandOff handOff, QWidget* owner);

    void cmdExit_Click() { exitToMain_Click(); }
    QPushButton* cmdExit = nullptr;
};

}  // namespace vorda
