#include "core/shell/ValueSelection.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

constexpr int kRecords = 200000;

// A point file of kRecords records whose filtered column holds 50 distinct values; removed at exit.
struct PointFile {
    PointFile() {
        std::ofstream out(path, std::ios::binary);
        out << "Id,X,Y,Date,Species,Count\r\n";
        for (int i = 0; i < kRecords; ++i)
            out << i << ',' << 500000 + i % 997 << ',' << 4100000 + i % 991 << ",6/" << 1 + i % 28
                << "/2004 2:05:09 PM,species" << i % 50 << ',' << i % 13 << "\r\n";
    }
    ~PointFile() { std::filesystem::remove(path); }
    std::string path = (std::filesystem::temp_directory_path() /
                        ("vorda_bench_points_" + std::to_string(::getpid()) + ".csv")).string();
};

const std::string& pointFile() {
    static const PointFile file;
    return file.path;
}

}  // namespace

// Define of a "One of" row: the distinct values of a column over a point file.
static void BM_CollectColumnValues(benchmark::State& state) {
    const std::string& path = pointFile();
    for (auto _ : state) {
        vorda::DistinctValues values;
        benchmark::DoNotOptimize(vorda::collectColumnValues(path, "Species", values));
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_CollectColumnValues)->Unit(benchmark::kMillisecond);

// Sort of a value list of 20000 numbers.
static void BM_SortListItems(benchmark::State& state) {
    std::vector<vorda::ListItem> items;
    for (int i = 0; i < 20000; ++i) items.push_back({std::to_string((i * 7919) % 20011), i % 3 == 0});
    for (auto _ : state) {
        auto copy = items;
        vorda::sortListItems(copy, true);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_SortListItems)->Unit(benchmark::kMillisecond);
