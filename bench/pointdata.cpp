// The point monitor's "Entire Map" over 300 grids of 200 x 200 cells, and the proximity filter of
// 1,000,000 data records against 100,000 filter points. The files are made once per run in
// $VORDA_BENCH_DIR (kept there, so bench/compare-numpy-pointdata can time numpy and scipy on the same
// files and compare the outputs).
#include "BenchSupport.h"

#include "core/pointdata/PointMonitor.h"
#include "core/pointdata/ProximityFilter.h"
#include "core/shell/FileWriter.h"
#include "core/shell/NumberText.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vorda::bench {
namespace {

constexpr int kMaps = 300;
constexpr int kSide = 200;
constexpr int kDataRecords = 1000000;
constexpr int kFilterPoints = 100000;
constexpr double kExtent = 100000;
constexpr double kRadius = 300;  // about three filter points within reach of a record

// A coordinate with two decimals in 0 to kExtent.
std::string coordinate(std::uint64_t& state) {
    return shortestText(static_cast<double>(nextRandom(state) % static_cast<std::uint64_t>(kExtent * 100)) / 100.0);
}

void writePoints(const std::string& path, int count, std::uint64_t seed, const char* header) {
    if (std::filesystem::exists(path)) return;
    FileWriter out(path);
    out.line(header);
    std::uint64_t state = seed;
    for (int k = 0; k < count; ++k) {
        std::string line = std::to_string(k) + "," + coordinate(state) + ",";
        line += coordinate(state);
        out.line(line);
    }
    out.commit();
}

std::vector<MonitorMap> writeMaps(const BenchFolder& folder) {
    std::vector<MonitorMap> maps;
    std::uint64_t state = 99;
    for (int m = 0; m < kMaps; ++m) {
        const std::string name = "map" + std::to_string(1000 + m);
        const std::string path = folder.path(name + ".asc");
        maps.push_back({path, name});
        if (std::filesystem::exists(path)) continue;
        FileWriter out(path);
        for (const std::string& line : benchHeaderLines(kSide)) out.line(line);
        std::string row;
        for (int r = 0; r < kSide; ++r) {
            row.clear();
            for (int c = 0; c < kSide; ++c) {
                if (c > 0) row += ' ';
                row += shortestText(static_cast<double>(nextRandom(state) % 10000) / 100.0);
            }
            out.line(row);
        }
        out.commit();
    }
    return maps;
}

void BM_EntireMap(benchmark::State& state) {
    BenchFolder folder("vorda_bench_pointdata");
    const std::vector<MonitorMap> maps = writeMaps(folder);
    const RunHeader header{kSide, kSide, 500000, 4100000, 30};
    for (auto _ : state) writeEntireMap(maps, header, maps[0].path, folder.path("entire_vorda.csv"));
}
BENCHMARK(BM_EntireMap)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_ProximityFilter(benchmark::State& state) {
    BenchFolder folder("vorda_bench_pointdata");
    writePoints(folder.path("data.csv"), kDataRecords, 7, "Id,X,Y");
    writePoints(folder.path("filters.csv"), kFilterPoints, 11, "Name,FX,FY");
    const ProximityFilterRequest request{{folder.path("data.csv")}, "X", "Y", {folder.path("filters.csv")}, "FX", "FY",
                                         kRadius, folder.path("near_vorda.csv")};
    for (auto _ : state) runProximityFilter(request);
}
BENCHMARK(BM_ProximityFilter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace vorda::bench
