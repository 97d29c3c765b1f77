// The time-step run at its working size: 1000 x 1000 cells, four factors (two static, one of them a
// product factor; two "Existing Files" factors of one distinct grid per step, integers 0 to 255 under a
// NODATA line with some -9999 cells), one constraint, grids, bitmaps and the information file written
// with two decimals. Rows: linear "Group" at 365 and 73 steps (ms per step should agree), "Individual",
// and non-linear. The data are made once into $VORDA_BENCH_DIR/timestep-run (kept there when the
// variable is set), with a description of the model (model.txt) that bench/compare-numpy-timestep-run
// reads to compute the same maps with numpy.
//
// Run one row alone: bench_timestep_run --benchmark_filter=BM_TimeStepRun/365/1/0
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/shell/AsciiGridWriter.h"
#include "core/shell/PaletteFile.h"
#include "core/timestep/TimeStepRun.h"

using namespace vorda;
namespace fs = std::filesystem;

namespace {

constexpr int kSide = 1000;
constexpr int kMaxSteps = 365;

std::string stepGridName(int factor, int step) {
    return "ex" + std::to_string(factor) + "_" + stepNumberText(step, kMaxSteps) + ".asc";
}

void writeFactor(const std::string& path, std::uint64_t seed, bool constraint = false) {
    Grid<float> g(kSide, kSide);
    std::uint64_t state = seed;
    for (float& v : g.cells()) {
        const std::uint64_t r = bench::nextRandom(state);
        if (constraint)
            v = r % 10 == 0 ? 0.0F : 1.0F;
        else
            v = r % 97 == 0 ? -9999.0F : static_cast<float>(r % 256);
    }
    writeAsciiGrid(path, bench::benchHeaderLines(kSide), g, ShortestCells{});
}

float multiplier(int k) { return 0.5F + static_cast<float>(k) / kMaxSteps; }
float stepWeight(int factor, int k) { return 1.0F + 0.5F * static_cast<float>(std::sin(0.05 * k + factor)); }

// The data set, made once; model.txt names every input of the run for the numpy reference.
const std::string& dataFolder() {
    static const bench::BenchFolder folder("vorda_bench_timestep_run");
    static const std::string dir = [] {
        const std::string d = folder.path("timestep-run");
        fs::create_directories(d);
        const std::string done = d + "/complete";
        if (!fs::exists(done)) {
            writeFactor(d + "/static1.asc", 11);
            writeFactor(d + "/static2.asc", 12);
            writeFactor(d + "/constraint.asc", 13, true);
            for (int f = 1; f <= 2; ++f)
                for (int k = 1; k <= kMaxSteps; ++k) writeFactor(d + "/" + stepGridName(f, k), 1000 * f + k);
            std::ofstream(done) << "ok\n";
        }
        return d;
    }();
    return dir;
}

TimeStepRunRequest benchRequest(int steps, bool group, bool nonLinear) {
    const std::string d = dataFolder();
    TimeStepRunRequest r;
    r.nonLinear = nonLinear;
    r.modelGridHeader = gridHeaderOfValues(std::to_string(kSide), std::to_string(kSide), "500000", "4100000", "30");
    r.stepCount = steps;
    r.constraints = {d + "/constraint.asc"};
    const int weights[] = {40, 25, 20, 15};
    const bool high[] = {true, false, true, false};
    for (int i = 0; i < 4; ++i) {
        TimeStepRunFactor f;
        f.weight = weights[i];
        f.highValuesGood = high[i];
        if (i == 0) f.path = d + "/static1.asc";
        if (i == 1) {
            f.path = d + "/static2.asc";
            f.method = ChangeMethod::ProductDatabase;
        }
        if (i >= 2) f.method = ChangeMethod::ExistingFiles;
        for (int k = 1; k <= steps; ++k) {
            f.stepWeights.push_back(stepWeight(i + 1, k));
            if (f.method == ChangeMethod::ProductDatabase) f.multipliers.push_back(multiplier(k));
            if (f.method == ChangeMethod::ExistingFiles) f.stepPaths.push_back(d + "/" + stepGridName(i - 1, k));
        }
        for (int v = 0; v < 256; ++v) f.weightTable.push_back(nonLinear ? 100.0 * std::exp(-(v - 128.0 * (i + 1) / 2) * (v - 128.0 * (i + 1) / 2) / 5000) : 0.0);
        if (!nonLinear) f.weightTable.clear();
        r.factors.push_back(std::move(f));
    }
    r.outputFolder = d + "/out";
    r.prefix = "step";
    r.rasterOutput = true;
    r.bitmapOutput = true;
    r.groupScale = group;
    for (int i = 0; i < 256; ++i) r.palette[static_cast<std::size_t>(i)] = static_cast<PackedColor>(i * 65793);
    r.constraintColor = 255;
    r.decimals = 2;
    r.scratchFolder = d + "/scratch/";
    r.info = RunInfo{};
    for (int k = 1; k <= steps; ++k) r.info->dates.push_back("step " + std::to_string(k));
    return r;
}

// What the numpy reference needs to compute the same run.
void describe(const TimeStepRunRequest& r) {
    std::ofstream out(dataFolder() + "/model.txt");
    out << "stepcount " << r.stepCount << "\ngroup " << r.groupScale << "\nnonlinear " << r.nonLinear << "\ndecimals "
        << r.decimals << "\nconstraint " << r.constraints[0] << "\nout " << r.outputFolder << "/" << r.prefix << "\n";
    out.precision(17);
    for (std::size_t i = 0; i < r.factors.size(); ++i) {
        const TimeStepRunFactor& f = r.factors[i];
        out << "factor " << i + 1 << " " << static_cast<int>(f.method) << " " << f.weight << " " << f.highValuesGood << " "
            << (f.path.empty() ? "-" : f.path) << "\n";
        for (int k = 1; k <= r.stepCount; ++k) {
            const auto at = static_cast<std::size_t>(k - 1);
            out << "step " << i + 1 << " " << k << " " << f.stepWeights[at] << " "
                << (f.multipliers.empty() ? 1.0F : f.multipliers[at]) << " " << (f.stepPaths.empty() ? "-" : f.stepPaths[at])
                << "\n";
        }
        if (r.nonLinear) {
            out << "table " << i + 1;
            for (double w : f.weightTable) out << " " << w;
            out << "\n";
        }
    }
}

}  // namespace

// Arguments: steps, Group (1) or Individual (0), non-linear (1) or linear (0).
static void BM_TimeStepRun(benchmark::State& state) {
    const int steps = static_cast<int>(state.range(0));
    const TimeStepRunRequest r = benchRequest(steps, state.range(1) != 0, state.range(2) != 0);
    describe(r);
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(r.outputFolder);
        fs::create_directories(r.outputFolder);
        fs::create_directories(r.scratchFolder);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(runTimeStepModel(r));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["ms_per_step"] = 1000.0 * seconds / static_cast<double>(state.iterations()) / steps;
    state.counters["peak_model_MB"] = static_cast<double>(timeStepRunMemory(r)) / (1 << 20);
}
BENCHMARK(BM_TimeStepRun)
    ->Args({365, 1, 0})
    ->Args({73, 1, 0})
    ->Args({365, 0, 0})
    ->Args({365, 1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
