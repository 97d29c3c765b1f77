// The step grids a time-step run's viewer reads as the user steps through them (readStepGrid): the grid
// over a mask of the size it claims (3 x 2 when it claims none or a large one) that excludes its first
// cell.
#include "FuzzInput.h"

#include "core/timestep/StepViewing.h"

using namespace vorda;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = "/fuzz/step.asc";
    fuzz::readAsFile(path, data, size, [&] {
        const auto [ncols, nrows] = fuzz::maskSize(path);
        ConstraintMask mask(ncols, nrows, 1);
        mask.at(1, 1) = 0;
        Grid<double> cells(ncols, nrows);
        readStepGrid(path, mask, cells);
    });
    return 0;
}
