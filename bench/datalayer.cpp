// Loading a data layer: 10 point files of 100,000 time-stamped records each, read, sorted by time and
// turned into the playback calendar. The records counter gives records per second (aim: a million or more).
#include "core/pointdata/DataLayer.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace vorda;

namespace {

constexpr int kFiles = 10;
constexpr int kRecords = 100000;

// A file already in the folder is reused on its name alone, so after a change to kRecords or the
// record format the files kept in $VORDA_BENCH_DIR must be deleted.
class Files {
public:
    Files() : folder_("vorda_bench_datalayer") {
        for (int f = 1; f <= kFiles; ++f) {
            const std::string path = folder_.path("track" + std::to_string(f) + ".csv");
            paths_.push_back(path);
            if (fs::exists(path)) continue;
            std::ofstream out(path, std::ios::binary);
            out << "Id,Easting,Northing,Date,Time,Speed\r\n";
            // Seeded by the file number: the tracks differ from one another but come out the same
            // on every run.
            std::uint64_t state = static_cast<std::uint64_t>(f);
            // Record 7300 gets a second from 7200 to 10799: the hours stay in order, the records
            // within one do not, and times may repeat.
            for (int r = 0; r < kRecords; ++r) {
                // Times shuffled within each hour so that the sort has work to do.
                const std::uint64_t seconds = static_cast<std::uint64_t>(r) / 3600 * 3600 + bench::nextRandom(state) % 3600;
                // Months are cut to 28 days, so every date is valid. Second 97200 becomes
                // 1/2/2004, 3:00:00.
                const std::uint64_t day = 1 + seconds / 86400 % 28, month = 1 + seconds / (86400 * 28) % 12;
                const std::uint64_t h = seconds / 3600 % 24, m = seconds / 60 % 60, s = seconds % 60;
                out << r << ',' << 500000 + bench::nextRandom(state) % 10000 << '.' << r % 10 << ','
                    << 4100000 + bench::nextRandom(state) % 10000 << ',' << month << '/' << day << "/2004," << h
                    << ':' << (m < 10 ? "0" : "") << m << ':' << (s < 10 ? "0" : "") << s << ','
                    << bench::nextRandom(state) % 100 << "\r\n";
            }
        }
    }
    const std::vector<std::string>& paths() const { return paths_; }

private:
    bench::BenchFolder folder_;
    std::vector<std::string> paths_;
};

// Built on the first call; a scratch folder lasts until the program exits.
const Files& files() {
    static Files f;
    return f;
}

void BM_LoadDataLayer(benchmark::State& state) {
    DataLayerLoadRequest request;
    // Called before the loop, so writing the files is not timed.
    request.files = files().paths();
    // These must match the header names written above.
    request.columns = {"Easting", "Northing", "Date", "Time"};
    std::size_t kept = 0;
    for (auto _ : state) {
        const DataLayerLoad load = loadDataLayer(request);
        kept = load.largestFile();
        benchmark::DoNotOptimize(load.calendar.numSteps);
    }
    // Each iteration loads 1,000,000 records, so one of 500 ms shows as 2,000,000 per second.
    state.counters["records"] =
        benchmark::Counter(static_cast<double>(kFiles) * kRecords * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    state.counters["kept_per_file"] = static_cast<double>(kept);
}
BENCHMARK(BM_LoadDataLayer)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
