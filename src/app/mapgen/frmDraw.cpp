/*
 * Builds the two map generator windows as thin shells over GeneratorWindow: each passes its
 * generator kind and names, then exposes the base's exitToMain button under its own member.
 */
#include "app/mapgen/frmDraw.h"

#include "app/mapgen/frmDrawC.h"

namespace vorda {

frmDraw::frmDraw(ModelWindow& builder, GeneratorHandOff handOff, QWidget* owner)
    : GeneratorWindow(GeneratorKind::Linear, builder, std::move(handOff), owner, "frmDraw", "cmdExit") {
    cmdExit = exitToMain;
}

frmDrawC::frmDrawC(ModelWindow& builder, GeneratorHandOff handOff, QWidget* owner)
    : GeneratorWindow(GeneratorKind::NonLinear, builder, std::move(handOff), owner, "frmDrawC", "Command1") {
    Command1 = exitToMain;
}

}  // namespace vorda
