// The point monitor's "Entire Map" over 300 grids of 200 x 200 cells, and the proximity filter of
// 1,000,000 data records against 100,000 filter points. The files are made once per run in
// $VORDA_BENCH_DIR (kept there, so bench/compare-numpy-pointdata can time numpy and scipy on the same
// files and compare the outputs).
// Also the data constraints over a point file: 1,000,000 records (ID, Value, Kind, Date) streamed from
// disk through "Value Between 100 and 700", "Kind One of" 500 stored values and "Date At Least 6/15/2021",
// as a count or a random subset does. BM_Filter/2 runs the first two rows only, the work
// bench/compare-numpy-evaluation times numpy on; it leaves its kept count in "filter_kept_vorda.txt".
#include "BenchSupport.h"

#include "core/pointdata/DataConstraintFilter.h"
#include "core/pointdata/PointMonitor.h"
#include "core/pointdata/ProximityFilter.h"
#include "core/shell/FileWriter.h"
#include "core/shell/NumberText.h"
#include "core/shell/PointFile.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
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
    const GridGeometry header{kSide, kSide, 500000, 4100000, 30};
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

// The same with one more filter point, a stray fix as far from the others as the origin is from UTM
// coordinates near (500000, 4100000): it keeps no record, and should cost nothing.
void BM_ProximityFilterOutlier(benchmark::State& state) {
    BenchFolder folder("vorda_bench_pointdata");
    writePoints(folder.path("data.csv"), kDataRecords, 7, "Id,X,Y");
    writePoints(folder.path("filters.csv"), kFilterPoints, 11, "Name,FX,FY");
    const std::string filters = folder.path("filters_outlier.csv");
    if (!std::filesystem::exists(filters)) {
        std::ifstream in(folder.path("filters.csv"), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        FileWriter out(filters);
        out.write(text);
        out.line("stray,-500000,-4100000");
        out.commit();
    }
    const ProximityFilterRequest request{{folder.path("data.csv")}, "X", "Y", {filters}, "FX", "FY",
                                         kRadius, folder.path("near_outlier_vorda.csv")};
    for (auto _ : state) runProximityFilter(request);
}
BENCHMARK(BM_ProximityFilterOutlier)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// --- Data constraints ---------------------------------------------------------------------------

constexpr int kFilterRecords = 1000000;
constexpr int kFilterKinds = 2000;

std::string filterKind(std::uint64_t k) { return "K" + std::to_string(k); }

void writeFilterRecords(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "ID,Value,Kind,Date\r\n";
    std::uint64_t seed = 2929;
    std::string line;
    for (int i = 1; i <= kFilterRecords; ++i) {
        const double value = static_cast<double>(nextRandom(seed) % 100000) / 100.0;
        line = std::to_string(i);
        line += ',';
        line += std::to_string(value);
        line += ',';
        line += filterKind(nextRandom(seed) % kFilterKinds);
        line += ",6/";
        line += std::to_string(nextRandom(seed) % 30 + 1);
        line += "/2021 ";
        line += std::to_string(nextRandom(seed) % 12 + 1);
        line += ":30:00 PM\r\n";
        out << line;
    }
}

class FilterFiles {
public:
    FilterFiles() : folder_("vorda_bench_pointdata") {
        records_ = folder_.path("records.csv");
        if (!std::filesystem::exists(records_)) writeFilterRecords(records_);
    }
    const std::string& records() const { return records_; }
    std::string path(const std::string& name) const { return folder_.path(name); }

private:
    BenchFolder folder_;
    std::string records_;
};

const FilterFiles& filterFiles() {
    static FilterFiles f;
    return f;
}

std::vector<FilterRow> benchRows(int count) {
    std::vector<std::string> kinds;
    for (int k = 0; k < 500; ++k) kinds.push_back(filterKind(static_cast<std::uint64_t>(k) * 4));
    std::vector<FilterRow> rows{
        {"Value", "Between", "100", "700", {}, std::nullopt},
        {"Kind", "One of", {}, {}, {}, StoredChoice{kinds, true}},
        {"Date", "At Least", {}, {}, "6/15/2021", std::nullopt},
    };
    rows.resize(static_cast<std::size_t>(count));
    return rows;
}

// One pass as a run makes it: the file streamed, each record tested.
std::uint64_t filterOnce(const std::vector<FilterRow>& rows) {
    DataConstraintFilter filter(rows);
    PointFileReader in(filterFiles().records());
    filter.prepare(in.header(), in.path());
    std::string_view line;
    std::uint64_t kept = 0;
    bool first = true;
    while (in.nextRecord(line)) {
        if (first) filter.firstRecord(line);
        first = false;
        kept += filter.passes(line) ? 1 : 0;
    }
    return kept;
}

void BM_Filter(benchmark::State& state) {
    const std::vector<FilterRow> rows = benchRows(static_cast<int>(state.range(0)));
    std::uint64_t kept = 0;
    for (auto _ : state) {
        kept = filterOnce(rows);
        benchmark::DoNotOptimize(kept);
    }
    state.counters["kept"] = static_cast<double>(kept);
    if (rows.size() == 2) std::ofstream(filterFiles().path("filter_kept_vorda.txt"), std::ios::binary) << kept << "\n";
}
BENCHMARK(BM_Filter)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace vorda::bench
