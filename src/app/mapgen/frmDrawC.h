#pragma once
// The non-linear map generator ("Factor and MCE Viewer" of frmBuildC's models).
#include "app/mapgen/GeneratorWindow.h"

namespace vorda {

class frmDrawC final : public GeneratorWindow {
    Q_OBJECT
public:
    frmDrawC(ModelWindow& builder, GeneratorHandOff handOff, QWidget* owner);

    void Command1_Click() { exitToMain_Click(); }
    QPushButton* Command1 = nullptr;
};

}  // namespace vorda
