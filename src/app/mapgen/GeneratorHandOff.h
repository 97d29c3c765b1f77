#pragma once
// The builders' OK and the map generator: what frmBuild's and frmBuildC's cmdOK_Click call.
//
//     void frmBuild::cmdOK_Click() {
//         if (!checkModelPalette(txtPal->text())) return;       // the palette messages; nothing changed
//         setEnabled(false);
//         ... mark the empty rows; none holds a file: "You Must Enter at Least One Factor!", enable, return
//         cmdDelFac_Click();                                      // the empty rows go
//         ModelChanged = false;
//         handOffToGenerator(*this, GeneratorKind::Linear,
//                            {txtTitle->text(), txtPal->text(), DCC->color(), prog});
//     }
// (ModelBuilder::cmdOk_Click does this for both builders.)
//
// and the builders' close runs unloadGenerator() before it shows the main window.
#include <QString>
#include <functional>

#include "app/mapgen/GeneratorWindow.h"
#include "core/shell/Calendar.h"

namespace vorda {

// The palette check of OK, before anything changes: the palette box names an existing palette file of 256
// valid colours ("default" in any letter case meaning the default palette). Otherwise shows the message
// ("Bad Default Palette" for the default one) and returns false.
bool checkModelPalette(const QString& paletteText);

// The rest of OK, for the rows 1 to lblfnum() that the builder has left (all holding a file, whose
// folders are in FactorFolders): records ModelGridHeader from factor 1's header, FactorWeights (linear:
// the value of ScrlVal(i)'s text rounded to a whole number, halves to even) and FactorHeaderLines, sizes
// CompositeGrid, creates the generator (frmDraw for Linear, frmDrawC for NonLinear) whose load accumulates
// the composite, fills its lists, hides the builder and shows the generator, owned by the main window.
// A grid that can no longer be read is reported and the builder stays shown. Returns true when the
// generator is shown. Either way the builder's window is enabled again when this returns.
bool handOffToGenerator(ModelWindow& builder, GeneratorKind kind, const GeneratorHandOff& handOff);

// The generator window shown for the open model; nullptr when there is none.
GeneratorWindow* openGenerator();

// The builder's close: discards the generator window without asking anything of the builder.
void unloadGenerator();

// The clock of the ".inf" files' "Created on" line: the local date and time, unless a test sets its own
// (an empty function puts the local clock back).
DateTime generatorClock();
void setGeneratorClock(std::function<DateTime()> clock);

}  // namespace vorda
