/*
 * Builds the complete palette text in memory first, then hands it to the file writer in one call.
 */
#include "core/viewer/PaletteWriter.h"

#include "core/shell/FileWriter.h"
#include "core/shell/NumberText.h"

namespace vorda {

std::string paletteFileText(const Palette& palette) {
    std::string text;
    // Ten bytes hold eight digits and CR LF.
    text.reserve(palette.size() * 10);
    for (PackedColor c : palette) {
        text += shortestText(static_cast<double>(c));
        text += CRLF;
    }
    return text;
}

void writePaletteFile(const std::string& path, const Palette& palette) {
    writeFileAtomically(path, paletteFileText(palette));
}

}  // namespace vorda
