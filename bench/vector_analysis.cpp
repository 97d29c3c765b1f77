// The vector analyses on large point sets: the minimum convex polygon of 1,000,000 random points, and
// Ripley's K of 100,000 points in 10 km x 10 km at 0 to 500 m by 10 m, with the pair-by-pair count of
// 10,000 points for scale (it grows with the square: x100 for 100,000). bench/compare-vector times
// scipy on the same points, which these benchmarks leave in $VORDA_BENCH_DIR when it is set.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/vector/ConvexHull.h"
#include "core/vector/RipleysK.h"

namespace vorda::bench {
namespace {

std::vector<PlanePoint> randomPoints(std::size_t n, double side, unsigned seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> coord(0, side);
    std::vector<PlanePoint> points(n);
    for (auto& p : points) p = {500000 + coord(random), 4000000 + coord(random)};
    return points;
}

// x, y as little-endian doubles, point after point, for the comparison script.
void keepPoints(const std::vector<PlanePoint>& points, const std::string& name) {
    if (!std::getenv("VORDA_BENCH_DIR")) return;
    BenchFolder folder("vorda_vector_bench");
    if (std::FILE* f = std::fopen(folder.path(name).c_str(), "wb")) {
        std::fwrite(points.data(), sizeof(PlanePoint), points.size(), f);
        std::fclose(f);
    }
}

void BM_ConvexHull(benchmark::State& state) {
    const auto points = randomPoints(1'000'000, 10000, 1);
    keepPoints(points, "hull_points.bin");
    for (auto _ : state) benchmark::DoNotOptimize(MinimumConvexPolygon(points));
}
BENCHMARK(BM_ConvexHull)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RipleyK(benchmark::State& state) {
    const auto points = randomPoints(static_cast<std::size_t>(state.range(0)), 10000, 2);
    if (state.range(0) == 100'000) keepPoints(points, "ripley_points.bin");
    const auto t = ripleyDistances(0, 500, 10);
    for (auto _ : state) benchmark::DoNotOptimize(countRipleyPairs(points, t));
}
BENCHMARK(BM_RipleyK)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RipleyKBruteForce(benchmark::State& state) {
    const auto points = randomPoints(static_cast<std::size_t>(state.range(0)), 10000, 2);
    const auto t = ripleyDistances(0, 500, 10);
    for (auto _ : state) benchmark::DoNotOptimize(countRipleyPairsBruteForce(points, t));
}
BENCHMARK(BM_RipleyKBruteForce)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace vorda::bench
