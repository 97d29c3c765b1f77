// Evaluation of a suitability map against point events: 100,000 events (a CSV file of five columns) are
// counted onto a 4000 x 4000 map of whole values 0 to 255 with no-data cells, then the count range and the
// frequency table are taken, as a press of "Generate" does after the map is loaded.
// The ROC analysis ranks the cells of a 4000 x 4000 map, (a) whole values 0 to 255 (heavy ties) or (b)
// distinct floats, bins them (256 or 9999 bins) and sums 100,000 events per bin, from the values and
// counts in memory to the table text. With $VORDA_BENCH_DIR set it leaves the values, counts and bin
// events there as raw little-endian files for the numpy comparison.
// The series evaluation sorts 100,000 events of a CSV (ID, X, Y, Date, Category) into 365 daily
// intervals of 2021 (BM_Series) or 10,000 categories (BM_SeriesUnique) and evaluates every step over the
// 4000 x 4000 map in 256 bins, writing "<label>FH.csv" and "<label>ROC.csv" as the run exports them
// without its windows: from reading the point file to the last file written, the map in memory.
// With $VORDA_BENCH_DIR set the files stay in series_days/ and series_unique/ there, with the bin of every
// cell (series_bins_vorda.u16), for the numpy comparison.
// The files are made once per run in $VORDA_BENCH_DIR (kept there, so bench/compare-numpy-evaluation can
// do the same work on the same files) or in a scratch folder (removed). The frequency table of the last
// run is written beside them as "frequency_vorda.csv" for that comparison.
#include "core/evaluation/AnalysisMap.h"
#include "core/evaluation/CellFrequency.h"
#include "core/evaluation/EventCount.h"
#include "core/evaluation/ResultExports.h"
#include "core/evaluation/RocAnalysis.h"
#include "core/evaluation/SeriesRun.h"
#include "core/shell/FileWriter.h"
#include "core/shell/AsciiGridWriter.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using namespace vorda;

namespace {

constexpr int kSide = 4000;
constexpr int kEvents = 100000;
constexpr double kXll = 500000, kYll = 4100000, kCell = 30;

using bench::nextRandom;

// Whole values 0 to 255, about one cell in fifty no-data.
Grid<float> makeMap() {
    Grid<float> g(kSide, kSide);
    std::uint64_t seed = 77;
    for (float& v : g.cells()) {
        const std::uint64_t x = nextRandom(seed);
        v = x % 50 == 0 ? -9999.0f : static_cast<float>(x % 256);
    }
    return g;
}

// ID, X, Y, Date, Value: most events on the map, some beyond its edges.
void writeEvents(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "ID,X,Y,Date,Value\r\n";
    std::uint64_t seed = 4242;
    const double extent = kSide * kCell;
    for (int i = 1; i <= kEvents; ++i) {
        const double x = kXll - 0.02 * extent + static_cast<double>(nextRandom(seed) % 1040000) / 1e6 * extent;
        const double y = kYll - 0.02 * extent + static_cast<double>(nextRandom(seed) % 1040000) / 1e6 * extent;
        out << i << ',' << std::to_string(x) << ',' << std::to_string(y) << ",6/" << (i % 28 + 1) << "/2021,"
            << nextRandom(seed) % 1000 << "\r\n";
    }
}

constexpr int kSeriesCategories = 10000;
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// "M/D/2021" of day d (0 to 364) of 2021; day 365 is 1 January 2022.
std::string dateOfDay(int d) {
    if (d >= 365) return "1/1/2022";
    int month = 0;
    while (d >= kMonthDays[month]) d -= kMonthDays[month++];
    return std::to_string(month + 1) + "/" + std::to_string(d + 1) + "/2021";
}

// ID, X, Y, Date, Category: a time of 2021 and one of 10,000 categories for every event.
void writeSeriesEvents(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "ID,X,Y,Date,Category\r\n";
    std::uint64_t seed = 5151;
    const double extent = kSide * kCell;
    for (int i = 1; i <= kEvents; ++i) {
        const double x = kXll - 0.02 * extent + static_cast<double>(nextRandom(seed) % 1040000) / 1e6 * extent;
        const double y = kYll - 0.02 * extent + static_cast<double>(nextRandom(seed) % 1040000) / 1e6 * extent;
        const auto day = static_cast<int>(nextRandom(seed) % 365);
        const auto hour = nextRandom(seed) % 24, minute = nextRandom(seed) % 60;
        out << i << ',' << std::to_string(x) << ',' << std::to_string(y) << ',' << dateOfDay(day) << ' ' << hour << ':'
            << (minute < 10 ? "0" : "") << minute << ":00,C" << nextRandom(seed) % kSeriesCategories << "\r\n";
    }
}

class Files {
public:
    Files() : folder_("vorda_bench_evaluation") {
        map_ = folder_.path("map4000.asc");
        events_ = folder_.path("events.csv");
        if (!fs::exists(map_)) writeAsciiGrid(map_, bench::benchHeaderLines(kSide), makeMap(), RoundedCells{0});
        if (!fs::exists(events_)) writeEvents(events_);
        seriesEvents_ = folder_.path("series_events.csv");
        if (!fs::exists(seriesEvents_)) writeSeriesEvents(seriesEvents_);
        loaded_ = readAnalysisMap(map_, std::numeric_limits<std::uint64_t>::max());
    }
    const AnalysisMap& map() const { return loaded_; }
    const std::string& events() const { return events_; }
    const std::string& seriesEvents() const { return seriesEvents_; }
    std::string path(const std::string& name) const { return folder_.path(name); }

private:
    bench::BenchFolder folder_;
    std::string map_;
    std::string events_;
    std::string seriesEvents_;
    AnalysisMap loaded_;
};

const Files& files() {
    static Files f;
    return f;
}

void writeTable(const FrequencyTable& table) {
    std::ofstream out(files().path("frequency_vorda.csv"), std::ios::binary);
    for (std::size_t v = 0; v < table.size(); ++v) out << v << ',' << table[v] << "\r\n";
}

// The count, the count range and the frequency table; the map is in memory already.
void BM_CountEvents(benchmark::State& state) {
    const AnalysisMap& map = files().map();
    EventCountRequest request;
    request.map = map.header;
    request.files = {files().events()};
    request.xName = "X";
    request.yName = "Y";
    FrequencyTable table{};
    for (auto _ : state) {
        EventCountResult result = countEvents(request);
        auto range = countRange(result.CellCounts);
        table = frequencyTable(result.CellCounts, map.values);
        benchmark::DoNotOptimize(range);
        benchmark::DoNotOptimize(table.data());
        state.counters["kept"] = static_cast<double>(result.kept);
    }
    writeTable(table);
}
BENCHMARK(BM_CountEvents)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The two maps of the ROC benchmark and their 100,000 events, made in memory.
struct RocInput {
    Grid<float> values{kSide, kSide};
    Grid<std::int16_t> counts{kSide, kSide};
};

RocInput makeRocInput(bool distinct) {
    RocInput in;
    std::uint64_t seed = distinct ? 991 : 313;
    std::vector<float>& v = in.values.cells();
    if (distinct) {
        // A shuffled ramp: every value differs, so any correct ranking gives the same bins.
        for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<float>(i) * 0.5f;
        for (std::size_t i = v.size() - 1; i > 0; --i) std::swap(v[i], v[nextRandom(seed) % (i + 1)]);
    } else {
        for (float& x : v) x = static_cast<float>(nextRandom(seed) % 256);
    }
    // Events lean towards high values, as a useful map's would.
    std::vector<std::int16_t>& c = in.counts.cells();
    for (int placed = 0; placed < kEvents;) {
        const std::size_t cell = nextRandom(seed) % c.size();
        if (nextRandom(seed) % 1024 > 256 + static_cast<std::uint64_t>(v[cell] / (distinct ? 8e6f : 256.0f) * 768))
            continue;
        ++c[cell];
        ++placed;
    }
    return in;
}

const RocInput& rocInput(bool distinct) {
    static const RocInput ties = makeRocInput(false);
    static const RocInput floats = makeRocInput(true);
    return distinct ? floats : ties;
}

template <typename T>
void writeRaw(const std::string& name, const std::vector<T>& data) {
    std::ofstream out(fs::path(std::getenv("VORDA_BENCH_DIR")) / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size() * sizeof(T)));
}

// Arguments: map (0 whole values, 1 distinct floats), bin count.
void BM_Roc(benchmark::State& state) {
    const bool distinct = state.range(0) == 1;
    const int nBins = static_cast<int>(state.range(1));
    const RocInput& in = rocInput(distinct);
    std::vector<std::int64_t> events;
    std::string table;
    double area = 0;
    for (auto _ : state) {
        const RocRanking ranking = rankRocCells(in.values, std::nullopt, nullptr, nBins);
        events = rocBinEvents(ranking, in.counts);
        const RocCurve curve = rocCurve(events);
        table = rocTableCsv(events);
        area = curve.area;
        benchmark::DoNotOptimize(table.data());
    }
    state.counters["area"] = area;
    if (std::getenv("VORDA_BENCH_DIR")) {
        const std::string tag = std::string(distinct ? "floats" : "ties") + "_" + std::to_string(nBins);
        writeRaw("roc_values_" + std::string(distinct ? "floats" : "ties") + ".f32", in.values.cells());
        writeRaw("roc_counts_" + std::string(distinct ? "floats" : "ties") + ".i16", in.counts.cells());
        writeRaw("roc_bins_" + tag + "_vorda.i64", events);
    }
}
BENCHMARK(BM_Roc)
    ->ArgsProduct({{0, 1}, {256, 9999}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The series run as it exports without its windows: count, rank once, then per step the frequency table
// and the ROC bins, each written when the step holds events.
std::size_t runSeries(SeriesKind kind, const std::vector<std::string>& categories, const std::string& folder) {
    const AnalysisMap& map = files().map();
    SeriesCountRequest request;
    request.map = map.header;
    request.files = {files().seriesEvents()};
    request.xName = "X";
    request.yName = "Y";
    request.field = kind == SeriesKind::Unique ? "Category" : "Date";
    request.kind = kind;
    request.categories = categories;
    const SeriesEvents events = countSeriesEvents(request);
    const SeriesRanking ranking = rankSeriesCells(map.values, map.header.nodata, nullptr, 256);
    // As the evaluation window's series without windows: the steps' files written over several threads.
    std::vector<std::string> failures;
    const std::size_t written =
        exportSeriesSteps(events, map.values, ranking, categories, SeriesFileExport{folder, false}, failures);
    if (!failures.empty()) throw std::runtime_error(failures.front());
    if (std::getenv("VORDA_BENCH_DIR") && kind == SeriesKind::DateInterval) {
        std::vector<std::uint16_t> bins = ranking.binOfCell;
        writeRaw("series_bins_vorda.u16", bins);
    }
    return written;
}

// The process's peak resident memory in MB.
double peakMegabytes() { return bench::processMegabytes("VmHWM"); }

// Argument: 1 the daily intervals, 0 the categories.
void BM_Series(benchmark::State& state) {
    const bool days = state.range(0) == 1;
    std::vector<std::string> categories;
    if (days)
        for (int d = 0; d <= 365; ++d) categories.push_back(dateOfDay(d));
    else
        for (int c = 0; c < kSeriesCategories; ++c) categories.push_back("C" + std::to_string(c));
    const std::string folder = files().path(days ? "series_days" : "series_unique") + "/";
    files();  // the map and the point file are made and read outside the timing
    std::size_t written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(folder);
        fs::create_directories(folder);
        state.ResumeTiming();
        written = runSeries(days ? SeriesKind::DateInterval : SeriesKind::Unique, categories, folder);
    }
    state.counters["files"] = static_cast<double>(written);
    state.counters["peak_MB"] = peakMegabytes();
    if (!std::getenv("VORDA_BENCH_DIR")) fs::remove_all(folder);
}
BENCHMARK(BM_Series)->Arg(1)->Name("BM_Series")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Series)->Arg(0)->Name("BM_SeriesUnique")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
