// Reading, writing and summarising a 4000 x 4000 grid of floats (about 100 MB of text).
// The grid is made once per run in $VORDA_BENCH_DIR (kept there) or in a scratch folder (removed).
#include "core/shell/AsciiGrid.h"
#include "core/shell/AsciiGridWriter.h"
#include "core/shell/MapStatistics.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vorda;

namespace {

constexpr int kSide = 4000;

std::vector<std::string> headerLines() {
    return {"ncols         " + std::to_string(kSide), "nrows         " + std::to_string(kSide),
            "xllcorner     500000", "yllcorner     4100000", "cellsize      30", "NODATA_value  -9999"};
}

Grid<float> makeGrid() {
    Grid<float> g(kSide, kSide);
    std::uint64_t state = 12345;
    for (float& v : g.cells()) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        v = static_cast<float>((state >> 33) % 10000) / 100.0f;  // 0.00 to 99.99
    }
    return g;
}

class Files {
public:
    Files() {
        if (const char* d = std::getenv("VORDA_BENCH_DIR")) {
            dir_ = d;
        } else {
            dir_ = fs::temp_directory_path() / ("vorda_bench_" + std::to_string(::getpid()));
            scratch_ = true;
        }
        fs::create_directories(dir_);
        grid_ = (dir_ / "grid4000.asc").string();
        constraint_ = (dir_ / "constraint4000.asc").string();
        if (!fs::exists(grid_)) writeAsciiGrid(grid_, headerLines(), makeGrid(), RoundedCells{2});
        if (!fs::exists(constraint_)) {
            Grid<float> c(kSide, kSide);
            for (int r = 1; r <= kSide; ++r)
                for (int k = 1; k <= kSide; ++k) c.at(k, r) = static_cast<float>((r + k) % 3 != 0);
            writeAsciiGrid(constraint_, headerLines(), c, RoundedCells{0});
        }
    }
    ~Files() {
        if (scratch_) fs::remove_all(dir_);
    }
    const std::string& grid() const { return grid_; }
    const std::string& constraint() const { return constraint_; }
    std::string output() const { return (dir_ / "written4000.asc").string(); }

private:
    fs::path dir_;
    std::string grid_, constraint_;
    bool scratch_ = false;
};

const Files& files() {
    static Files f;
    return f;
}

void BM_ReadGrid(benchmark::State& state) {
    const std::string& path = files().grid();
    for (auto _ : state) {
        auto g = readAsciiGrid<float>(path);
        benchmark::DoNotOptimize(g.cells.cells().data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(path)));
}
BENCHMARK(BM_ReadGrid)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteGrid(benchmark::State& state) {
    const Grid<float> g = makeGrid();
    const std::string out = files().output();
    for (auto _ : state) writeAsciiGrid(out, headerLines(), g, RoundedCells{2});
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
    for (auto _ : state) benchmark::DoNotOptimize(GetMapStats(files().grid(), files().constraint()));
}
BENCHMARK(BM_GetMapStatsWithConstraint)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
