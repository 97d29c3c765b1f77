// The whole slope and aspect run on a 4000 x 4000 DEM (about 110 MB of text): read, Queen's gradients,
// slope in degrees and aspect with two decimals, both grids written. The DEM is made once per run in
// $VORDA_BENCH_DIR (kept there, and left for bench/compare-gdaldem) or in a scratch folder (removed).
#include "core/rastertools/TerrainSlope.h"
#include "core/shell/AsciiGridWriter.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace vorda;

namespace {

constexpr int kSide = 4000;

// Rolling hills with a little noise, elevations 400 to 1600 with two decimals, and a few no-data cells.
void makeDem(const std::string& path) {
    Grid<float> g(kSide, kSide);
    std::uint64_t state = 777;
    for (int r = 1; r <= kSide; ++r)
        for (int c = 1; c <= kSide; ++c) {
            double z = 1000 + 400 * std::sin(c / 157.0) * std::cos(r / 211.0) + 150 * std::sin((c + r) / 61.0) +
                       static_cast<double>(bench::nextRandom(state) % 100) / 100.0;
            g.at(c, r) = (c * 7919 + r * 104729) % 100003 == 0 ? -9999.0f : static_cast<float>(std::round(z * 100) / 100);
        }
    writeAsciiGrid(path, bench::benchHeaderLines(kSide), g, RoundedCells{2});
}

class Files {
public:
    Files() : folder_("vorda_bench_slope") {
        dem_ = folder_.path("dem4000.asc");
        if (!fs::exists(dem_)) makeDem(dem_);
    }
    SlopeAspectPaths paths() const { return {dem_, folder_.path("slope4000.asc"), folder_.path("aspect4000.asc")}; }

private:
    bench::BenchFolder folder_;
    std::string dem_;
};

const Files& files() {
    static Files f;
    return f;
}

void BM_SlopeAspectRun(benchmark::State& state) {
    const SlopeAspectPaths paths = files().paths();
    const SlopeAspectOptions options{GradientMethod::Queen, SlopeFormat::Degrees, 2, static_cast<unsigned>(state.range(0))};
    for (auto _ : state) writeSlopeAspect(readSlopeAspectDem(paths), paths, options);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(paths.dem)));
}
// 0 = all cores.
BENCHMARK(BM_SlopeAspectRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SlopeAspectRead(benchmark::State& state) {
    const SlopeAspectPaths paths = files().paths();
    for (auto _ : state) benchmark::DoNotOptimize(readSlopeAspectDem(paths).cells.cells().data());
}
BENCHMARK(BM_SlopeAspectRead)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
