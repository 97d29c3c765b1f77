#pragma once
// Plugs the two model builders into the main window: Model > New > Single MCE > "Linear" (F2) and
// "Non-Linear" (F3), the model button's first two kinds, and opening ".mif" and ".cmf" files.
namespace vorda {

class frmMain;

void plugInBuilders(frmMain& main);

}  // namespace vorda
