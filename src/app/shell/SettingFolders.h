#pragma once
// Where the global settings send the windows: the working directory and the default palette, each with
// the program folder standing in while the setting is empty.
#include <QString>

namespace vorda {

// The initial folder of most file dialogs, ending with "/".
QString workingDirectory();

// The palette file that a palette box reading "default" stands for.
QString defaultPalettePath();

}  // namespace vorda
