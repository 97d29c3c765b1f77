// A generator window's cell values (loadMapData): the grid over a mask of the size it claims (3 x 2
// when it claims none or a large one) that excludes its last cell, rounded to 0, 3, 6 or 9 decimals.
#include "FuzzInput.h"

#include "core/mapgen/MapData.h"

using namespace vorda;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = "/fuzz/map.asc";
    fuzz::readAsFile(path, data, size, [&] {
        const auto [ncols, nrows] = fuzz::maskSize(path);
        ConstraintMask mask(ncols, nrows, 1);
        mask.at(ncols, nrows) = 0;
        Grid<float> values(ncols, nrows);
        int rows = 0;
        loadMapData(path, mask, static_cast<int>(fuzz::choice(data, size, 4)) * 3, values,
                    [&](int row, int) { rows = row; });
    });
    return 0;
}
