// Palette files: the check, the reader and the palette editor's partial read.
#include "FuzzInput.h"

#include "core/shell/PaletteFile.h"

using namespace vorda;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = "/fuzz/palette.ptf";
    fuzz::readAsFile(path, data, size, [&] { CheckPaletteFile(path); });
    fuzz::readAsFile(path, data, size, [&] { readPaletteFile(path); });
    fuzz::readAsFile(path, data, size, [&] {
        Palette palette{};
        readPaletteEntries(path, palette);
    });
    return 0;
}
