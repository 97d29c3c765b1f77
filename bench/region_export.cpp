// Region export from a 4000 x 4000 grid of decimals (about 100 MB of text): the whole map, and the
// north-western quarter, where reading stops after the region's last row.
// The grid is made once per run in $VORDA_BENCH_DIR (kept there) or in a scratch folder (removed).
#include "core/shell/AsciiGridWriter.h"
#include "core/viewer/MapCells.h"
#include "core/viewer/RegionExport.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace vorda;

namespace {

constexpr int kSide = 4000;
const GridGeometry kSpecs = {kSide, kSide, 500000, 4100000, 30};

class Files {
public:
    Files() : folder_("vorda_bench_region") {
        source_ = folder_.path("region4000.asc");
        target_ = folder_.path("region_out.asc");
        if (!fs::exists(source_))
            writeAsciiGrid(source_, bench::benchHeaderLines(kSide), bench::randomDecimalGrid(kSide), RoundedCells{2});
    }
    ~Files() {
        // A kept folder keeps the source grid for the next run, not the exported copy.
        if (!folder_.scratch()) fs::remove(target_);
    }
    const std::string& source() const { return source_; }
    const std::string& target() const { return target_; }

private:
    bench::BenchFolder folder_;
    std::string source_, target_;
};

const Files& files() {
    static Files f;
    return f;
}

void exportZoom(benchmark::State& state, const ZoomWindow& zoom) {
    const Files& f = files();
    const GridRegion region = zoomRegion(kSpecs, zoom);
    // The viewer exports through the grid it opened for the picture; the open is timed as before.
    for (auto _ : state) {
        AsciiGridReader source(f.source(), kViewerGridReading);
        exportRegion(source, f.target(), kSpecs, region);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(f.source())));
}

void BM_ExportWholeMap(benchmark::State& state) { exportZoom(state, {0, 0, 1, 1}); }
void BM_ExportNorthWestQuarter(benchmark::State& state) { exportZoom(state, {0, 0, 0.5, 0.5}); }

}  // namespace

BENCHMARK(BM_ExportWholeMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportNorthWestQuarter)->Unit(benchmark::kMillisecond)->UseRealTime();
