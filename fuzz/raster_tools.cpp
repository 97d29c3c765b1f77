// The raster tools' readers: the range and rescaling of data preparation, the trim bounds and the
// trimmed copy, the class scan and class export, the step table with the time-step factor files, and
// the insolation grid's header values. The step table and the map are the same bytes; each input goes
// through one of the tools (fuzz::choice). Outputs go to a scratch folder; only small grids are written,
// as a large one would just write.
#include "FuzzInput.h"

#include "core/rastertools/ClassMap.h"
#include "core/rastertools/GridRescale.h"
#include "core/rastertools/GridTrim.h"
#include "core/rastertools/InsolationInputs.h"
#include "core/rastertools/TimeStepMaps.h"

#include <string>
#include <vector>

using namespace vorda;

namespace {

constexpr long long kSmallGrid = 1 << 10;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = "/fuzz/grid.asc";
    const std::string out = fuzz::scratchFolder() + "out.asc";
    bool small = false;
    fuzz::readAsFile(path, data, size, [&] { small = fuzz::claimedGridSize(path, kSmallGrid).has_value(); });
    switch (fuzz::choice(data, size, 4)) {
    case 0:
        fuzz::readAsFile(path, data, size, [&] {
            const GridValueRange range = GetMinMax(path);
            if (small) ScaleF(path, out, range, 2);
        });
        break;
    case 1:
        fuzz::readAsFile(path, data, size, [&] {
            const TrimBounds bounds = readTrimBounds(path);
            if (static_cast<long long>(bounds.ncols) * bounds.nrows > kSmallGrid) return;
            const std::vector<TrimBounds> grids{bounds};
            const TrimExtent extent = commonExtent(grids, {path}, TrimMode::SingleFactor);
            if (static_cast<long long>(extent.ncols) * extent.nrows <= kSmallGrid) writeTrimmed(path, out, bounds, extent);
        });
        break;
    case 2:
        fuzz::readAsFile(path, data, size, [&] {
            const ClassScan scan = scanClasses(path);
            const ClassKeys keys = classRowKeys(scan.values);
            if (!small || !keys.error.empty()) return;
            std::vector<ClassOutput> classes;
            for (const int key : keys.keys) classes.push_back({key, std::to_string(key), std::to_string(key * 2)});
            exportClassGrid(path, out, classes);
        });
        break;
    default:
        fuzz::readAsFile(path, data, size, [&] {
            const auto rows = ListTableRows(path);
            ReadColumnHeaders(path);
            if (rows.empty()) return;
            const auto values = ReadStepTable(path, rows.front());
            const auto table = ReadStepTable(path, rows);
            const StepCellRule byClass = StepCellRule::classes(rows, table);
            if (small && byClass.steps() > 0 && byClass.steps() <= 4) {
                std::vector<std::string> outputs;
                for (std::size_t k = 0; k < byClass.steps(); ++k)
                    outputs.push_back(fuzz::scratchFolder() + "step" + std::to_string(k));
                writeTimeStepMaps(path, byClass, outputs);
            }
            StepCellRule::rows(values);
        });
        break;
    }
    return 0;
}
