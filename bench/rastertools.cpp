// The raster data tools over large grids: rescaling a 4000 x 4000 grid by its own range, a Union trim of
// two such grids offset by 100 cells, a class load and export of a 4000 x 4000 grid of 20 classes, and
// a 365-step row-mode run of time-step factor files on a 1000 x 1000 map beside its floor (the map read
// once per batch and the same outputs written with the grid writer), the map statistics with the
// histogram of a 4000 x 4000 grid and the map algebra division of two such grids.
// Grids are made once per run in $VORDA_BENCH_DIR (kept there) or in a scratch folder (removed).
#include "core/rastertools/ClassMap.h"
#include "core/rastertools/GridRescale.h"
#include "core/rastertools/GridTrim.h"
#include "core/rastertools/MapAlgebra.h"
#include "core/rastertools/MapStatsReport.h"
#include "core/rastertools/TimeStepMaps.h"
#include "core/shell/AsciiGrid.h"
#include "core/shell/AsciiGridWriter.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace vorda;

namespace {

constexpr int kSide = 4000;
constexpr int kMapSide = 1000;
constexpr int kSteps = 365;

// Overwrites the third header line, so it depends on benchHeaderLines keeping xllcorner at index
// 2. An xll of 3000 puts the west edge at 503000.
std::vector<std::string> header(int side, int xll) {
    auto h = bench::benchHeaderLines(side);
    h[2] = "xllcorner     " + std::to_string(500000 + xll);
    return h;
}

// Each grid is written only when its file is absent. In a kept folder, a change to a grid's size
// or contents therefore has no effect until the old file is deleted.
class Files {
public:
    Files() : folder_("vorda_bench_rastertools") {
        grid_ = folder_.path("grid4000.asc");
        shifted_ = folder_.path("grid4000_shifted.asc");
        classes_ = folder_.path("classes4000.asc");
        map_ = folder_.path("map1000.asc");
        if (!fs::exists(grid_)) writeAsciiGrid(grid_, header(kSide, 0), bench::randomDecimalGrid(kSide), RoundedCells{2});
        // 100 cells of 30 units make an offset of 3000, which leaves this grid sharing 3900 of its
        // 4000 columns with the first.
        if (!fs::exists(shifted_))
            writeAsciiGrid(shifted_, header(kSide, 100 * 30), bench::randomDecimalGrid(kSide), RoundedCells{2});
        if (!fs::exists(classes_)) {
            Grid<float> g(kSide, kSide);
            std::uint64_t state = 7;
            // The remainder is 0 to 19, so adding 1 gives the classes 1 to 20.
            for (float& v : g.cells()) v = static_cast<float>(bench::nextRandom(state) % 20 + 1);
            writeAsciiGrid(classes_, header(kSide, 0), g, RoundedCells{0});
        }
        if (!fs::exists(map_)) writeAsciiGrid(map_, header(kMapSide, 0), bench::randomDecimalGrid(kMapSide), RoundedCells{2});
    }
    const std::string& grid() const { return grid_; }
    const std::string& shifted() const { return shifted_; }
    const std::string& classes() const { return classes_; }
    const std::string& map() const { return map_; }
    std::string path(const std::string& name) const { return folder_.path(name); }

private:
    bench::BenchFolder folder_;
    std::string grid_, shifted_, classes_, map_;
};

// The first call makes whatever grids are missing, and later calls return the same object. A call
// placed before a timing loop keeps that work out of the measured time.
const Files& files() {
    static Files f;
    return f;
}

void BM_ScaleOwnRange(benchmark::State& state) {
    const std::string out = files().path("scaled4000.asc");
    for (auto _ : state) ScaleF(files().grid(), out, std::nullopt, 2);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(files().grid())));
    fs::remove(out);
}
BENCHMARK(BM_ScaleOwnRange)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both bounds have to be known before the common extent, and the extent before either file is
// written. The grids cover the same rows and lie 100 columns apart, so the union is 4100 columns
// by 4000 rows.
void BM_TrimUnion(benchmark::State& state) {
    const std::vector<std::string> in = {files().grid(), files().shifted()};
    const std::vector<std::string> out = {files().path("trim_a.asc"), files().path("trim_b.asc")};
    for (auto _ : state) {
        const std::vector<TrimBounds> b = {readTrimBounds(in[0]), readTrimBounds(in[1])};
        const TrimExtent e = commonExtent(b, in, TrimMode::Union);
        for (int j = 0; j < 2; ++j) writeTrimmed(in[j], out[j], b[j], e);
    }
    for (const auto& o : out) fs::remove(o);
}
BENCHMARK(BM_TrimUnion)->Unit(benchmark::kMillisecond)->UseRealTime();

// Goes over the class grid twice per iteration: the scan finds the values that become row keys,
// then the export takes the path again with one output per key. The last text of each output is 12
// times its key, so key 5 gets 60.
void BM_ClassLoadAndExport(benchmark::State& state) {
    const std::string out = files().path("factor4000.asc");
    for (auto _ : state) {
        const ClassScan scan = scanClasses(files().classes());
        const ClassKeys keys = classRowKeys(scan.values);
        std::vector<ClassOutput> classes;
        for (std::size_t i = 0; i < keys.keys.size(); ++i)
            classes.push_back({keys.keys[i], std::to_string(keys.keys[i]), std::to_string(keys.keys[i] * 12)});
        exportClassGrid(files().classes(), out, classes);
    }
    fs::remove(out);
}
BENCHMARK(BM_ClassLoadAndExport)->Unit(benchmark::kMillisecond)->UseRealTime();

// Creates the folder on each call because both time-step benchmarks delete it when they end. Entry
// k - 1 is the file of step k, the same order as the step values.
std::vector<std::string> stepOutputs() {
    fs::create_directories(files().path("steps"));
    std::vector<std::string> outputs;
    for (int k = 1; k <= kSteps; ++k) outputs.push_back(files().path("steps/s" + std::to_string(k) + ".asc"));
    return outputs;
}

void BM_TimeStepRows365(benchmark::State& state) {
    std::vector<std::string> values;
    // The values repeat after seven steps: step 1 gives "1.5", step 6 "6.5" and step 7 "0.5". They
    // must stay equal to the floor's multipliers, or the two benchmarks no longer write the same
    // products.
    for (int k = 1; k <= kSteps; ++k) values.push_back(std::to_string(k % 7) + ".5");
    const StepCellRule rule = StepCellRule::rows(values);
    const std::vector<std::string> outputs = stepOutputs();
    for (auto _ : state) writeTimeStepMaps(files().map(), rule, outputs);
    fs::remove_all(files().path("steps"));
}
BENCHMARK(BM_TimeStepRows365)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: per batch one read of the map and the same products written through the grid writer.
void BM_TimeStepRows365Floor(benchmark::State& state) {
    std::vector<double> multipliers;
    for (int k = 1; k <= kSteps; ++k) multipliers.push_back(k % 7 + 0.5);
    const std::vector<std::string> outputs = stepOutputs();
    for (auto _ : state) {
        // Batching limits how many output files are open at once. The last batch takes what is
        // left: with a batch of 100, the counts would be 100, 100, 100 and 65.
        for (std::size_t first = 0; first < outputs.size(); first += kTimeStepOutputBatch) {
            const std::size_t count = std::min(kTimeStepOutputBatch, outputs.size() - first);
            // A new reader per batch starts at the top of the map again, as the previous one has
            // read to the end.
            AsciiGridReader reader(files().map());
            std::vector<std::unique_ptr<AsciiGridWriter>> writers;
            for (std::size_t k = 0; k < count; ++k)
                writers.push_back(std::make_unique<AsciiGridWriter>(outputs[first + k], reader.header().lines));
            std::vector<double> row(kMapSide), product(kMapSide);
            while (reader.readRow(row)) {
                // The batch's outputs advance together, one map row at a time. They share the
                // product buffer, so a row has to be written before the next step overwrites it.
                for (std::size_t k = 0; k < count; ++k) {
                    const double m = multipliers[first + k];
                    for (int c = 0; c < kMapSide; ++c) product[static_cast<std::size_t>(c)] = row[static_cast<std::size_t>(c)] * m;
                    writers[k]->writeRow(product, ShortestCells{});
                }
            }
            for (auto& w : writers) w->commit();
        }
    }
    fs::remove_all(files().path("steps"));
}
BENCHMARK(BM_TimeStepRows365Floor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MapStatisticsWithHistogram(benchmark::State& state) {
    MapStatistics s;
    for (auto _ : state) {
        // Declared inside the loop so that each iteration starts from zeroed bins.
        HistogramCounts bins{};
        s = fullMapStatistics(files().grid(), "", &bins);
        benchmark::DoNotOptimize(bins);
    }
    // For bench/compare-gdal-stats.
    state.counters["Minimum"] = s.Minimum;
    state.counters["Maximum"] = s.Maximum;
    state.counters["Mean"] = s.Mean;
    state.counters["Deviation"] = s.StandardDeviation;
    state.counters["CellCount"] = static_cast<double>(s.CellCount);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(files().grid())));
}
BENCHMARK(BM_MapStatisticsWithHistogram)->Unit(benchmark::kMillisecond)->UseRealTime();

// The output is kept in $VORDA_BENCH_DIR for bench/compare-gdal-algebra to compare.
void BM_MapAlgebraDivide(benchmark::State& state) {
    const std::string out = files().path("quotient4000.asc");
    for (auto _ : state) {
        // Removing the old quotient first makes each iteration create the file anew, and the
        // removal counts in the measured time. Nothing removes the last one after the loop.
        fs::remove(out);
        writeAlgebraPair(files().grid(), files().shifted(), out, AlgebraOperation::Divide);
    }
    // The division takes two inputs, so the first grid's size is counted twice, the second being
    // taken as equally large.
    state.SetBytesProcessed(state.iterations() * 2 * static_cast<std::int64_t>(fs::file_size(files().grid())));
}
BENCHMARK(BM_MapAlgebraDivide)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
