// Slope and aspect from a DEM: the DEM read (readSlopeAspectDem) within a small memory allowance, then,
// for a small grid, both outputs written by one of the methods (fuzz::choice) to a scratch folder.
#include "FuzzInput.h"

#include "core/rastertools/TerrainSlope.h"

using namespace vorda;

namespace {

constexpr std::uint64_t kAllowance = 1 << 14;  // bytes: 4096 cells
constexpr long long kWrittenCells = 1 << 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const SlopeAspectPaths paths{"/fuzz/dem.asc", fuzz::scratchFolder() + "slope.asc", fuzz::scratchFolder() + "aspect.asc"};
    fuzz::readAsFile(paths.dem, data, size, [&] {
        double percent = 0;
        const SlopeAspectDem dem = readSlopeAspectDem(paths, [&](double p) { percent = p; }, kAllowance);
        if (static_cast<long long>(dem.cells.ncols()) * dem.cells.nrows() > kWrittenCells) return;
        const std::size_t use = fuzz::choice(data, size, 4);
        SlopeAspectOptions options;
        options.method = use % 2 ? GradientMethod::Queen : GradientMethod::Rook;
        options.format = static_cast<SlopeFormat>(use);
        options.decimals = static_cast<int>(use) * 3;
        options.threads = 1;
        writeSlopeAspect(dem, paths, options);
    });
    return 0;
}
