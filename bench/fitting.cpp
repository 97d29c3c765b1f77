// Weight fitting through the core: ten factors of 1000 x 1000 whole values 0 to 255 and a true map made
// from them with noise. The solvers and the best-fit maps run from the arrays in memory, as the window's
// Go hands them over. The grids are made once per run in $VORDA_BENCH_DIR (kept there, with the normal
// solver's weights in "fit_weights.txt", so bench/compare-numpy-fitting can fit the same files) or in a
// scratch folder (removed).
#include "core/evaluation/FitGrids.h"
#include "core/evaluation/FitResults.h"
#include "core/evaluation/WeightSolvers.h"
#include "core/shell/AsciiGridWriter.h"
#include "core/shell/FileWriter.h"
#include "core/shell/NumberText.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace vorda;

namespace {

constexpr int kSide = 1000;
constexpr int kFactors = 10;
// The weights the true map is made with; bench/compare-numpy-fitting only reads the fitted ones.
constexpr std::array<double, kFactors> kWeights{0.9, -0.4, 0.25, 0.6, 0.05, -0.15, 0.3, 0.7, -0.8, 0.1};

std::vector<std::string> headerLines() {
    std::vector<std::string> lines = bench::benchHeaderLines(kSide);
    lines.pop_back();  // no no-data line: every cell is a value
    return lines;
}

std::string factorName(int f) { return "fit_factor" + std::to_string(f) + ".asc"; }

class Data {
public:
    Data() : folder_("vorda_bench_fitting"), factors_(kFactors, kSide, kSide), truth_(factors_.cellCount()) {
        std::uint64_t seed = 77;
        for (int f = 1; f <= kFactors; ++f) {
            const std::string path = folder_.path(factorName(f));
            if (!fs::exists(path)) {
                Grid<float> g(kSide, kSide);
                for (float& v : g.cells()) v = static_cast<float>(bench::nextRandom(seed) % 256);
                writeAsciiGrid(path, headerLines(), g, RoundedCells{0});
            }
            readFitGrid(path, kSide, kSide, factors_.factor(f));
        }
        const std::string truePath = folder_.path("fit_true.asc");
        if (!fs::exists(truePath)) {
            Grid<float> g(kSide, kSide);
            std::uint64_t noise = 4242;
            for (std::size_t k = 0; k < g.cells().size(); ++k) {
                double s = static_cast<double>(bench::nextRandom(noise) % 41) - 20;
                for (int f = 1; f <= kFactors; ++f) s += kWeights[static_cast<std::size_t>(f - 1)] * factors_.factor(f)[k];
                g.cells()[k] = static_cast<float>(std::round(s));
            }
            writeAsciiGrid(truePath, headerLines(), g, RoundedCells{0});
        }
        readFitGrid(truePath, kSide, kSide, truth_);
        if (!folder_.scratch()) {
            std::string text;
            for (double w : SolveWeightsNormal(factors_, truth_).weights) text += shortestText(w) + "\r\n";
            writeFileAtomically(folder_.path("fit_weights.txt"), text);
        }
    }
    const FactorValues& factors() const { return factors_; }
    const std::vector<double>& truth() const { return truth_; }

private:
    bench::BenchFolder folder_;
    FactorValues factors_;
    std::vector<double> truth_;
};

const Data& data() {
    static Data d;
    return d;
}

void BM_SolveNormal(benchmark::State& state) {
    const Data& d = data();
    for (auto _ : state) {
        WeightFit fit = SolveWeightsNormal(d.factors(), d.truth(), [](int) {});
        benchmark::DoNotOptimize(fit.weights.data());
    }
}
BENCHMARK(BM_SolveNormal)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GetOtherMaps(benchmark::State& state) {
    const Data& d = data();
    const std::vector<double> weights = roundFitWeights(SolveWeightsNormal(d.factors(), d.truth()).weights);
    for (auto _ : state) {
        FitMaps maps = computeFitMaps(d.factors(), weights, d.truth());
        benchmark::DoNotOptimize(maps.difference.data());
    }
}
BENCHMARK(BM_GetOtherMaps)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SolveGramSchmidt(benchmark::State& state) {
    const Data& d = data();
    for (auto _ : state) {
        state.PauseTiming();
        FactorValues F = d.factors();  // the solver works in place
        state.ResumeTiming();
        WeightFit fit = SolveWeightsGramSchmidt(F, d.truth());
        benchmark::DoNotOptimize(fit.weights.data());
    }
}
BENCHMARK(BM_SolveGramSchmidt)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
