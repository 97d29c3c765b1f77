// Grids read only in part: "Read All From Directory" sorting a grid into factor or constraint by its
// first cells, and the time-step wizard's facts of its factor grids (factor 1's header and every
// grid's number of header lines), the bytes standing for both factors.
#include "FuzzInput.h"

#include "core/builder/ReadAll.h"
#include "core/timestep/FactorGridFacts.h"

using namespace vorda;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = "/fuzz/grid.asc";
    fuzz::readAsFile(path, data, size, [&] { classifyGrid(path); });
    fuzz::readAsFile(path, data, size, [&] { readFactorGridFacts({path, path}); });
    return 0;
}
