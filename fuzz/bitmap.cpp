// Device-independent bitmaps.
#include "FuzzInput.h"

#include "core/shell/cDIB.h"

using namespace vorda;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = "/fuzz/picture.bmp";
    fuzz::readAsFile(path, data, size, [&] {
        // The bitmap object is local to the call, so each input starts from a newly constructed
        // one.
        cDIB dib;
        dib.CreateFromFile(path);
    });
    return 0;
}
