// The single-MCE accumulation: the bytes are both factor grids of a linear or a non-linear model
// (fuzz::choice), over a mask of the size the grid claims (3 x 2 when it claims none or a large one)
// that excludes its first cell. The window's callbacks read every row they are handed.
#include "FuzzInput.h"

#include "core/mapgen/FactorAccumulation.h"

#include <vector>

using namespace vorda;

namespace {

constexpr long long kMostCells = 1 << 10;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = "/fuzz/factor.asc";
    fuzz::readAsFile(path, data, size, [&] {
        const auto [ncols, nrows] = fuzz::maskSize(path, kMostCells);
        ConstraintMask mask(ncols, nrows, 1);
        mask.at(1, 1) = 0;
        double seen = 0;
        AccumulationCallbacks callbacks;
        callbacks.row = [&](const FactorRow& row) {
            for (const double v : row.values) seen += v == v ? 1 : 0;
            for (const double v : row.weighted) seen += v == v ? 1 : 0;
        };
        callbacks.progress = [&](const AccumulationProgress& p) { seen += p.row; };
        callbacks.factorDone = [&](const FactorPass& pass) { seen += static_cast<double>(pass.noDataCells); };
        AccumulationResult result;
        if (fuzz::choice(data, size, 2) == 0) {
            const std::vector<LinearFactor> factors{{path, 10, true}, {path, -32767, false}};
            result = accumulateLinear(mask, factors, callbacks);
        } else {
            std::vector<double> table(256);
            for (std::size_t k = 0; k < table.size(); ++k) table[k] = static_cast<double>(k * k) / 255.0;
            const std::vector<NonLinearFactor> factors{{path, table}, {path, std::vector<double>(256, 7.0)}};
            result = accumulateNonLinear(mask, factors, callbacks);
        }
        result.warning();
    });
    return 0;
}
