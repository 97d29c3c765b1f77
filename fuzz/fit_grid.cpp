// The grids of a weight fit: factor and true-map reads, a constraint over them and the header kept for
// the exports. The map shape is the grid's own when it is small, else a small one the grid
// then does not fit.
#include "FuzzInput.h"

#include "core/evaluation/FitGrids.h"
#include "core/shell/AsciiGrid.h"

#include <vector>

using namespace vorda;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = "/fuzz/factor.asc";
    fuzz::readAsFile(path, data, size, [&] { fitHeaderText(path); });
    int ncols = 3, nrows = 2;
    fuzz::readAsFile(path, data, size, [&] {
        const GridHeader h = AsciiGridReader(path).header();
        if (h.ncols > 0 && h.nrows > 0 && static_cast<long long>(h.ncols) * h.nrows <= 1 << 16) {
            ncols = h.ncols;
            nrows = h.nrows;
        }
    });
    fuzz::readAsFile(path, data, size, [&] {
        std::vector<double> cells(static_cast<std::size_t>(ncols) * static_cast<std::size_t>(nrows));
        readFitGrid(path, ncols, nrows, cells, [](int) {});
    });
    fuzz::readAsFile(path, data, size, [&] {
        FactorValues factors(2, ncols, nrows);
        std::vector<double> target(factors.cellCount(), 1.0);
        applyFitConstraint(path, factors, target);
    });
    return 0;
}
