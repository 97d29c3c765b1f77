// Suitability maps of the evaluation window: the whole read under a memory budget, the map image, and
// the frequency table over the read values.
#include "FuzzInput.h"

#include "core/evaluation/AnalysisMap.h"
#include "core/evaluation/CellFrequency.h"

#include <vector>

using namespace vorda;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = "/fuzz/map.asc";
    fuzz::readAsFile(path, data, size, [&] {
        // A budget small enough that a header claiming a huge grid is refused before any allocation.
        const AnalysisMap map = readAnalysisMap(path, std::uint64_t{64} << 20, [](int, int) {});
        Palette palette{};
        std::vector<Pixel> image(map.values.cells().size());
        paintAnalysisMap(map, palette, 0xFFFFFF, image.data(), map.values.ncols());
        Grid<std::int16_t> counts(map.values.ncols(), map.values.nrows(), 1);
        frequencyTable(counts, map.values);
    });
    return 0;
}
