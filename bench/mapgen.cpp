// A whole linear single-MCE run through the core: five factors of 2000 x 2000 cells and one constraint
// are read, accumulated under the mask, rescaled and written as a suitability map with 2 decimals.
// The grids are made once per run in $VORDA_BENCH_DIR (kept there, so bench/compare-gdal-calc can run
// the same arithmetic on the same files) or in a scratch folder (removed).
#include "core/mapgen/FactorAccumulation.h"
#include "core/mapgen/GeneratorPaint.h"
#include "core/mapgen/SuitabilityMap.h"
#include "core/shell/AsciiGridWriter.h"
#include "core/shell/ConstraintMask.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace vorda;

namespace {

constexpr int kSide = 2000;
constexpr int kDecimals = 2;

// The model; bench/compare-gdal-calc states the same weights and directions.
struct BenchFactor {
    const char* file;
    int weight;
    bool high;
};
constexpr std::array<BenchFactor, 5> kFactors{{{"factor1.asc", 50, true},
                                               {"factor2.asc", 25, false},
                                               {"factor3.asc", -10, true},
                                               {"factor4.asc", 5, false},
                                               {"factor5.asc", 15, true}}};

std::vector<std::string> headerLines() { return bench::benchHeaderLines(kSide); }

using bench::nextRandom;

// Whole values 0 to 255 with about one cell in a hundred no-data.
Grid<float> makeFactor(std::uint64_t seed) {
    Grid<float> g(kSide, kSide);
    for (float& v : g.cells()) {
        const std::uint64_t x = nextRandom(seed);
        v = x % 100 == 0 ? -9999.0f : static_cast<float>(x % 256);
    }
    return g;
}

// A disc of allowed cells with a few holes.
Grid<float> makeConstraint() {
    Grid<float> g(kSide, kSide);
    const double centre = kSide / 2.0;
    for (int r = 1; r <= kSide; ++r)
        for (int c = 1; c <= kSide; ++c) {
            const double dx = c - centre, dy = r - centre;
            g.at(c, r) = (dx * dx + dy * dy < centre * centre * 0.9 && (r * 7 + c * 13) % 101 != 0) ? 1.0f : 0.0f;
        }
    return g;
}

class Files {
public:
    Files() : folder_("vorda_bench_mapgen") {
        std::uint64_t seed = 2024;
        for (const BenchFactor& f : kFactors) {
            const std::string path = folder_.path(f.file);
            ++seed;
            if (!fs::exists(path)) writeAsciiGrid(path, headerLines(), makeFactor(seed), RoundedCells{0});
            factors_.push_back(LinearFactor{path, f.weight, f.high});
        }
        constraint_ = folder_.path("constraint.asc");
        if (!fs::exists(constraint_)) writeAsciiGrid(constraint_, headerLines(), makeConstraint(), RoundedCells{0});
    }
    const std::vector<LinearFactor>& factors() const { return factors_; }
    const std::string& constraint() const { return constraint_; }
    std::string output() const { return folder_.path("suitability.asc"); }

private:
    bench::BenchFolder folder_;
    std::vector<LinearFactor> factors_;
    std::string constraint_;
};

const Files& files() {
    static Files f;
    return f;
}

const GridHeader kModelGridHeader =
    gridHeaderOfValues(std::to_string(kSide), std::to_string(kSide), "500000", "4100000", "30");

ConstraintMask buildMask() {
    ConstraintMask mask(kSide, kSide);
    BuildConstraintMask(mask, {files().constraint()});
    return mask;
}

Grid<float> writeMap(const AccumulationResult& acc, const ConstraintMask& mask) {
    return writeSuitabilityMap(files().output(), kModelGridHeader, acc.composite, mask,
                               acc.range, kDecimals);
}

// Read, accumulate, rescale, write: what a press of OK and then "Generate Suitability Map" costs.
void BM_LinearRun(benchmark::State& state) {
    files();
    for (auto _ : state) {
        const ConstraintMask mask = buildMask();
        const AccumulationResult acc = accumulateLinear(mask, files().factors());
        Grid<float> written = writeMap(acc, mask);
        benchmark::DoNotOptimize(written.cells().data());
    }
}
BENCHMARK(BM_LinearRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The parts: the load (mask and accumulation) and the generation (rescale and write).
void BM_Accumulate(benchmark::State& state) {
    files();
    for (auto _ : state) {
        AccumulationResult acc = accumulateLinear(buildMask(), files().factors());
        benchmark::DoNotOptimize(acc.composite.cells().data());
    }
}
BENCHMARK(BM_Accumulate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_RescaleAndWrite(benchmark::State& state) {
    const ConstraintMask mask = buildMask();
    const AccumulationResult acc = accumulateLinear(mask, files().factors());
    for (auto _ : state) {
        Grid<float> written = writeMap(acc, mask);
        benchmark::DoNotOptimize(written.cells().data());
    }
}
BENCHMARK(BM_RescaleAndWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The generator's pictures: every row of a 2000 x 2000 composite and of a weighted view painted at one
// pixel per cell, without reading (values made in memory, a quarter of the cells masked).
void BM_PaintGeneratorRows(benchmark::State& state) {
    const std::size_t n = kSide;
    std::vector<float> composite(n);
    std::vector<double> weights(n);
    std::vector<std::uint8_t> keep(n);
    for (std::size_t c = 0; c < n; ++c) {
        composite[c] = static_cast<float>((c * 37) % 2560) / 10.0f;
        weights[c] = static_cast<double>((c * 53) % 1000) - 100.0;
        keep[c] = c % 4 != 0;
    }
    PixelPalette colours;
    for (std::size_t i = 0; i < colours.entries.size(); ++i) colours.entries[i] = 0xFF000000u | static_cast<Pixel>(i * 65793u);
    const WeightedRange range{-100.0, 899.0, true};
    for (auto _ : state) {
        for (int r = 0; r < kSide; ++r) {
            std::vector<Pixel> a = compositeRowPixels(composite, keep, 1, colours);
            std::vector<Pixel> b = weightedRowPixels(weights, keep, 1, range, colours);
            benchmark::DoNotOptimize(a.data());
            benchmark::DoNotOptimize(b.data());
        }
    }
}
BENCHMARK(BM_PaintGeneratorRows)->Unit(benchmark::kMillisecond);

}  // namespace
