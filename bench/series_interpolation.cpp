// The series run over 1,000,000 records of one point file: sorted into 365 daily intervals and gridded
// (200 x 200 cells, inverse distance weighting with a Max Distance, numbered grids and "steps.inf"), and
// the same records sorted into 10,000 "Unique" categories (stopped once they are sorted: ten thousand
// grids would measure the gridding, not the sorting). Reports the records per second of the sorting
// stages (2 and 3), the whole time and the process's peak memory.
#include "core/pointdata/SeriesRun.h"
#include "core/shell/FileWriter.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace vorda;

namespace {

constexpr int kRecords = 1000000;
constexpr int kSide = 200;
constexpr int kUnique = 10000;

class Files {
public:
    Files() : folder_("vorda_bench_series") {
        points_ = folder_.path("records.csv");
        out_ = folder_.path("grids");
        fs::create_directories(out_);
        if (fs::exists(points_)) return;
        // Written line by line, so that making the file does not set the peak memory.
        FileWriter out(points_);
        out.write("Date,X,Y,V,Cat\r\n");
        std::uint64_t state = 20040101;
        std::string line;
        for (int k = 0; k < kRecords; ++k) {
            const auto day = bench::nextRandom(state) % 365;
            const auto second = bench::nextRandom(state) % 86400;
            const auto date = DateTime::fromParts(2004, 1, 1).value();
            const DateTime moment = dateAdd(DateUnit::Second, static_cast<std::int64_t>(day * 86400 + second), date);
            const auto x = bench::nextRandom(state) % (kSide * 100);
            const auto y = bench::nextRandom(state) % (kSide * 100);
            line = formatGeneralDate(moment) + "," + std::to_string(x / 100) + "." + std::to_string(x % 100) + "," +
                   std::to_string(y / 100) + "." + std::to_string(y % 100) + "," +
                   std::to_string(bench::nextRandom(state) % 1000) + ",c" + std::to_string(k % kUnique);
            out.line(line);
        }
        out.commit();
    }
    const std::string& points() const { return points_; }
    const std::string& output() const { return out_; }

private:
    bench::BenchFolder folder_;
    std::string points_;
    std::string out_;
};

const Files& files() {
    static Files f;
    return f;
}

SeriesRunSettings settings(int mode) {
    SeriesRunSettings s;
    s.mode = mode;
    s.categoryField = mode == UniqueValues ? "Cat" : "Date";
    s.valueField = "V";
    s.xField = "X";
    s.yField = "Y";
    s.mapInfo = {std::to_string(kSide), std::to_string(kSide), "0", "0", "1"};
    s.method = InverseDistance;
    s.exponentText = "2";
    s.maxDistText = "10";
    s.outputFolder = files().output();
    s.files = {files().points()};
    s.intervals.start = {"2004", "January", "1", "0", "0", "0"};
    s.intervals.end = {"2004", "December", "31", "0", "0", "0"};
    s.intervals.unitName = "Day";
    s.intervals.increment = "1";
    return s;
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void run(benchmark::State& state, int mode, bool grids) {
    using Clock = std::chrono::steady_clock;
    const PreparedSeriesRun prepared = prepareSeriesRun(settings(mode));
    Clock::time_point sortStart, sortEnd;
    std::string stage;
    SeriesRunObserver observer;
    observer.stage = [&](const std::string& label) {
        stage = label;
        if (label.starts_with("Step 2/4")) sortStart = Clock::now();
        if (label.starts_with("Step 4/4") && sortEnd < sortStart) sortEnd = Clock::now();
    };
    observer.progress = [&](double) { return grids || !stage.starts_with("Step 4/4"); };
    std::size_t points = 0;
    for (auto _ : state) {
        const SeriesRunResult result = runSeries(prepared, observer);
        points = 0;
        for (std::size_t n : result.points) points += n;
        benchmark::DoNotOptimize(result.finished);
    }
    const double seconds = std::chrono::duration<double>(sortEnd - sortStart).count();
    state.counters["sort_records_per_s"] = static_cast<double>(kRecords) / seconds;
    state.counters["points"] = static_cast<double>(points);
    state.counters["peak_MB"] = peakMegabytes();
}

void BM_SeriesDaily(benchmark::State& state) { run(state, DateIntervalMode, true); }
void BM_SeriesUniqueSortOnly(benchmark::State& state) { run(state, UniqueValues, false); }

}  // namespace

BENCHMARK(BM_SeriesDaily)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_SeriesUniqueSortOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
