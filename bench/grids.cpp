// Reading, writing and summarising a 4000 x 4000 grid of floats (about 100 MB of text).
// The grid is made once per run in $VORDA_BENCH_DIR (kept there) or in a scratch folder (removed).
#include "core/shell/AsciiGrid.h"
#include "core/shell/AsciiGridWriter.h"
#include "core/shell/MapStatistics.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace vorda;

namespace {

// The file names below spell out 4000 by hand and a file that already exists is reused as it is,
// so a new side needs new names or an emptied folder.
constexpr int kSide = 4000;

std::vector<std::string> headerLines() { return bench::benchHeaderLines(kSide); }

Grid<float> makeGrid() { return bench::randomDecimalGrid(kSide); }

class Files {
public:
    // Each grid is checked and written on its own, so a kept folder holding just one of them gets
    // the other added.
    Files() : folder_("vorda_bench") {
        grid_ = folder_.path("grid4000.asc");
        constraint_ = folder_.path("constraint4000.asc");
        if (!fs::exists(grid_)) writeAsciiGrid(grid_, headerLines(), makeGrid(), RoundedCells{2});
        if (!fs::exists(constraint_)) {
            Grid<float> c(kSide, kSide);
            // at() takes the column first, then the row, both from 1. Zeros fall on every third
            // diagonal: row 1, column 1 gives 2 % 3, so 1; row 1, column 2 gives 3 % 3, so 0.
            for (int r = 1; r <= kSide; ++r)
                for (int k = 1; k <= kSide; ++k) c.at(k, r) = static_cast<float>((r + k) % 3 != 0);
            writeAsciiGrid(constraint_, headerLines(), c, RoundedCells{0});
        }
    }
    const std::string& grid() const { return grid_; }
    const std::string& constraint() const { return constraint_; }
    std::string output() const { return folder_.path("written4000.asc"); }

private:
    // Declared before the paths, so it is ready when the constructor asks it for them.
    bench::BenchFolder folder_;
    std::string grid_, constraint_;
};

// The files are made at the first call and shared by the later ones, until the program ends.
const Files& files() {
    static Files f;
    return f;
}

void BM_ReadGrid(benchmark::State& state) {
    // Fetched ahead of the loop, so that making the grids is not timed.
    const std::string& path = files().grid();
    for (auto _ : state) {
        auto g = readAsciiGrid<float>(path);
        benchmark::DoNotOptimize(g.cells.cells().data());
    }
    // The rate counts bytes of text on disk, not the 64 million bytes the floats take in memory.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(path)));
}
BENCHMARK(BM_ReadGrid)->Unit(benchmark::kMillisecond)->UseRealTime();

// Small grids (side x side cells of random decimals), read on one thread (1) or all cores (0): where
// parsing in blocks side by side starts to pay.
void BM_ReadSmallGrid(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    bench::BenchFolder folder("vorda_bench_small");
    const std::string path = folder.path("grid" + std::to_string(side) + ".asc");
    if (!fs::exists(path)) writeAsciiGrid(path, bench::benchHeaderLines(side), bench::randomDecimalGrid(side), RoundedCells{2});
    for (auto _ : state) {
        // The second argument is the thread count, passed on as it is.
        auto g = readAsciiGrid<float>(path, {.threads = static_cast<unsigned>(state.range(1))});
        benchmark::DoNotOptimize(g.cells.cells().data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(path)));
}
// Five sides times two thread counts give ten runs. Wall-clock time is used because the main
// thread's processor time would leave out work done on other threads.
BENCHMARK(BM_ReadSmallGrid)->ArgsProduct({{100, 150, 200, 300, 500}, {1, 0}})->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_WriteGrid(benchmark::State& state) {
    // Made once outside the loop, so only formatting and writing are timed; each pass writes the
    // same path again.
    const Grid<float> g = makeGrid();
    const std::string out = files().output();
    for (auto _ : state) writeAsciiGrid(out, headerLines(), g, RoundedCells{2});
    // The size has to be read before the file is removed below.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(out)));
    fs::remove(out);
}
BENCHMARK(BM_WriteGrid)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GetMapStats(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(GetMapStats(files().grid()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(files().grid())));
}
BENCHMARK(BM_GetMapStats)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GetMapStatsWithConstraint(benchmark::State& state) {
    // A third of the constraint's cells are 0. No byte rate is set here, so compare this with
    // BM_GetMapStats by time.
    for (auto _ : state) benchmark::DoNotOptimize(GetMapStats(files().grid(), files().constraint()));
}
BENCHMARK(BM_GetMapStatsWithConstraint)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
