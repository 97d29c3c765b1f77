#pragma once
// Writing palette files (".ptf"): 256 lines, entry 0 first, each the entry's packed colour in its
// shortest decimal form followed by CR LF, the last line included.
#include <string>

#include "core/shell/PaletteFile.h"

namespace vorda {

std::string paletteFileText(const Palette& palette);
// Through the file writer: the old file stays as it was when writing fails. Throws FileWriteError.
void writePaletteFile(const std::string& path, const Palette& palette);

}  // namespace vorda
