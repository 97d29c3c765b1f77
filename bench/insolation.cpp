// The insolation model: horizon angles of a 1000 x 1000 DEM, and a daily-total run over the year 2003
// (one interval per hour, 8761 instants, the three quantities) on a 100 x 100 DEM, on one thread and on
// all cores. Grids are made once per run in $VORDA_BENCH_DIR (kept there) or a scratch folder (removed).
#include "core/rastertools/Horizons.h"
#include "core/rastertools/InsolationRun.h"
#include "core/rastertools/TerrainSlope.h"
#include "core/shell/AsciiGridWriter.h"
#include "core/shell/ParallelFor.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace vorda;

namespace {

Grid<float> hills(int side) {
    Grid<float> g(side, side);
    std::uint64_t state = 99;
    for (int r = 1; r <= side; ++r)
        for (int c = 1; c <= side; ++c)
            g.at(c, r) = static_cast<float>(std::round((800 + 300 * std::sin(c * 25.0 / side) * std::cos(r * 31.0 / side) +
                                                        static_cast<double>(bench::nextRandom(state) % 100) / 10) * 100) / 100);
    return g;
}

// The DEM of side cells with its slope (degrees) and aspect, written by the slope and aspect tool.
class Terrain {
public:
    explicit Terrain(int side) : folder_("vorda_bench_insolation") {
        const std::string n = std::to_string(side);
        paths_ = {folder_.path("dem" + n + ".asc"), folder_.path("slope" + n + ".asc"), folder_.path("aspect" + n + ".asc")};
        if (!fs::exists(paths_.aspect)) {
            writeAsciiGrid(paths_.dem, bench::benchHeaderLines(side), hills(side), RoundedCells{2});
            writeSlopeAspect(readSlopeAspectDem(paths_), paths_, {GradientMethod::Queen, SlopeFormat::Degrees, 2, 0});
        }
        fs::create_directories(folder_.path("out"));
    }
    const SlopeAspectPaths& paths() const { return paths_; }
    std::string out() const { return folder_.path("out") + "/"; }

private:
    bench::BenchFolder folder_;
    SlopeAspectPaths paths_;
};

void BM_ComputeHorizons(benchmark::State& state) {
    const Grid<float> dem = hills(1000);
    WorkerPool pool(static_cast<unsigned>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ComputeHorizons(dem, 30, pool).skyView.data());
}
BENCHMARK(BM_ComputeHorizons)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Daily totals from 1 January 2003 to the end date, one interval per hour, the three quantities.
void runDailyTotals(benchmark::State& state, const char* endMonth, const char* endDay) {
    static const Terrain terrain(100);
    InsolationRequest q;
    q.dailyTotals = true;
    q.intervalsPerHour = "1";
    q.endMonth = endMonth;
    q.endDay = endDay;
    q.exports = {true, true, true};
    q.demPath = terrain.paths().dem;
    q.slopePath = terrain.paths().slope;
    q.aspectPath = terrain.paths().aspect;
    q.outputFolder = terrain.out();
    q.threads = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        // Each run writes into an empty folder, as a first run does: replacing the grids of the run
        // before has the file system write those out first, and that would be timed instead.
        state.PauseTiming();
        fs::remove_all(terrain.out());
        fs::create_directories(terrain.out());
        state.ResumeTiming();
        InsolationControl control;
        runInsolation(q, control);
    }
}

void BM_DailyTotalsYear(benchmark::State& state) { runDailyTotals(state, "12", "31"); }
BENCHMARK(BM_DailyTotalsYear)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The first seven days, the outputs left for bench/compare-insolation.
void BM_DailyTotalsWeek(benchmark::State& state) { runDailyTotals(state, "1", "7"); }
BENCHMARK(BM_DailyTotalsWeek)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
