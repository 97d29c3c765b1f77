// Gridding 100,000 points onto 2000 x 2000 cells of size 1, from the point file to the written grid:
// inverse distance weighting (exponent 2, Max Distance 20) and the nearest neighbour, each also with one
// stray point far from the rest (points_outlier.csv). The points are made
// once per run in $VORDA_BENCH_DIR (kept there, with the grids written) or in a scratch folder (removed).
#include "core/pointdata/Gridding.h"
#include "core/pointdata/PointLoading.h"
#include "core/shell/FileWriter.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace vorda;

namespace {

constexpr int kSide = 2000;
constexpr int kPoints = 100000;

class Files {
public:
    Files() : folder_("vorda_bench_interpolation") {
        points_ = folder_.path("points.csv");
        outlier_ = folder_.path("points_outlier.csv");
        if (fs::exists(points_) && fs::exists(outlier_)) return;
        std::uint64_t state = 20040101;
        std::string text = "X,Y,V\r\n";
        // Coordinates to 1/1000 of a cell, values 0.00 to 999.99.
        for (int k = 0; k < kPoints; ++k) {
            const auto x = bench::nextRandom(state) % (kSide * 1000);
            const auto y = bench::nextRandom(state) % (kSide * 1000);
            const auto v = bench::nextRandom(state) % 100000;
            text += std::to_string(x / 1000) + "." + std::to_string(1000 + x % 1000).substr(1) + "," +
                    std::to_string(y / 1000) + "." + std::to_string(1000 + y % 1000).substr(1) + "," +
                    std::to_string(v / 100) + "." + std::to_string(100 + v % 100).substr(1) + "\r\n";
        }
        writeFileAtomically(points_, text);
        // A stray fix as far from the others as the origin is from UTM points near (500000, 4100000).
        writeFileAtomically(outlier_, text + "-500000,-4100000,0\r\n");
    }
    const std::string& points() const { return points_; }
    const std::string& outlier() const { return outlier_; }
    std::string output(const std::string& name) const { return folder_.path(name); }

private:
    bench::BenchFolder folder_;
    std::string points_, outlier_;
};

const Files& files() {
    static Files f;
    return f;
}

void run(benchmark::State& state, int method, const std::string& output, bool stray = false, unsigned threads = 0) {
    for (auto _ : state) {
        PointLoadRequest load;
        load.files = {stray ? files().outlier() : files().points()};
        load.xName = "X";
        load.yName = "Y";
        load.valueName = "V";
        const PointLists points = loadPointRecords(load);
        GriddingRequest r;
        r.x = points.x;
        r.y = points.y;
        r.values = points.v;
        r.layout = {kSide, kSide, 0, 0, 1};
        r.nodata = "-9999";
        r.method = method;
        r.exponent = 2;
        r.maxDist = 20;
        r.outPath = files().output(output);
        r.threads = threads;
        InterpolateToGrid(r);
    }
}

void BM_InterpolateIdw(benchmark::State& state) { run(state, InverseDistance, "idw.asc"); }
void BM_InterpolateNearest(benchmark::State& state) { run(state, NearestNeighbour, "nearest.asc"); }
// On one thread, against one thread of gdal_grid.
void BM_InterpolateIdwOneThread(benchmark::State& state) { run(state, InverseDistance, "idw_one.asc", false, 1); }
// The same points and one stray fix far away: the grids are the same, and so should the times be.
void BM_InterpolateIdwOutlier(benchmark::State& state) { run(state, InverseDistance, "idw_outlier.asc", true); }
void BM_InterpolateNearestOutlier(benchmark::State& state) { run(state, NearestNeighbour, "nearest_outlier.asc", true); }

}  // namespace

BENCHMARK(BM_InterpolateIdw)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_InterpolateNearest)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_InterpolateIdwOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_InterpolateIdwOutlier)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_InterpolateNearestOutlier)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
