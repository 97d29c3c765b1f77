#pragma once
// Opens a file chosen outside the program's own dialogs (the command line, a path handed over by a
// second copy, Model, Load) by its extension.
#include <QString>

namespace vorda {

// Surrounding double quotes are removed. Then, by the text after the last "." (case counts):
// "ptf" opens the palette editor and loads the palette, "mif" and "cmf" start the linear or non-linear
// builder (asking to close a running model) and load the model, "tsi" loads the time-step model
// (asking to close a running model), "asc", "grd" and "txt" open a new view group and load the map into
// its viewer. Any other extension is ignored without a message. A failure is shown under the title
// "Error Loading File!".
void OpenByExtension(QString path);

}  // namespace vorda
