// The insolation model: horizon angles of a 1000 x 1000 DEM, a daily-total run over the year 2003
// (one interval per hour, 8761 instants, the three quantities) on a 100 x 100 DEM, on one thread and on
// all cores, and the daily sums' cell step alone. Grids are made once per run in $VORDA_BENCH_DIR (kept there) or a scratch folder (removed).
#include "core/rastertools/Horizons.h"
#include "core/rastertools/InsolationMath.h"
#include "core/rastertools/InsolationRun.h"
#include "core/rastertools/TerrainSlope.h"
#include "core/shell/AsciiGridWriter.h"
#include "core/shell/ParallelFor.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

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

// The daily sums' cell step alone: the 100 x 100 DEM's cells (their horizons, made-up slopes and
// aspects, every tenth cell level) through the instants of the first of January (one interval an hour,
// those that bring some cell something), one cell at a time (0), eight at a time as two AVX2 vectors (1)
// and as one AVX-512 vector (2).
void BM_DailyEnergyStep(benchmark::State& state) {
    const auto step = static_cast<EnergyStep>(state.range(0));
    if (!energyStepAvailable(step)) {
        state.SkipWithError("the processor lacks the vector step's instructions");
        return;
    }
    const Grid<float> dem = hills(100);
    WorkerPool pool(1);
    const HorizonGrids horizons = ComputeHorizons(dem, 30, pool);
    std::vector<InsolationCell> cells;
    std::uint64_t random = 7;
    for (std::size_t i = 0; i < dem.cells().size(); ++i) {
        const bool level = i % 10 == 0;
        const float slope = level ? 0.0f : static_cast<float>(bench::nextRandom(random) % 3000) / 100;
        const float aspect = level ? -1.0f : static_cast<float>(bench::nextRandom(random) % 36000) / 100;
        cells.push_back(insolationCell(dem.cells()[i], slope, aspect, -9999, -9999, horizons.angles[i], horizons.skyView[i]));
    }
    const auto k = insolationConstants(45, -120, 0.7f, 0.2, 1367, 1, 2);
    std::vector<SunTerms> instants;
    float previous = 0;
    for (int hour = 0; hour <= 24; ++hour)
        instants.push_back(sunTerms(solarInstant(k, 2003, 1, 1, static_cast<float>(hour), previous), k));
    std::erase_if(instants, noRadiationAnywhere);
    const std::vector<unsigned char> counted(cells.size(), 1);
    std::array<std::vector<float>, 3> sums;
    for (auto _ : state) {
        for (auto& v : sums) v.assign(cells.size(), 0.0f);
        addEnergyToCells(k, instants, cells, counted, {sums[0].data(), sums[1].data(), sums[2].data()}, step);
        benchmark::DoNotOptimize(sums[2].data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * cells.size() * instants.size()));
}
BENCHMARK(BM_DailyEnergyStep)
    ->Arg(static_cast<int>(EnergyStep::Cells))
    ->Arg(static_cast<int>(EnergyStep::Vectors))
    ->Arg(static_cast<int>(EnergyStep::WideVectors))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
