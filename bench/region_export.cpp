// Region export from a 4000 x 4000 grid of decimals (about 100 MB of text): the whole map, and the
// north-western quarter, where reading stops after the region's last row.
// The grid is made once per run in $VORDA_BENCH_DIR (kept there) or in a scratch folder (removed).
#include "core/shell/AsciiGridWriter.h"
#include "core/viewer/RegionExport.h"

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
const MapSpecs kSpecs = {kSide, kSide, 500000, 4100000, 30};

class Files {
public:
    Files() {
        if (const char* d = std::getenv("VORDA_BENCH_DIR")) {
            dir_ = d;
        } else {
            dir_ = fs::temp_directory_path() / ("vorda_bench_region_" + std::to_string(::getpid()));
            scratch_ = true;
        }
        fs::create_directories(dir_);
        source_ = (dir_ / "region4000.asc").string();
        target_ = (dir_ / "region_out.asc").string();
        if (fs::exists(source_)) return;
        Grid<float> g(kSide, kSide);
        std::uint64_t state = 12345;
        for (float& v : g.cells()) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            v = static_cast<float>((state >> 33) % 10000) / 100.0f;
        }
        writeAsciiGrid(source_,
                       {"ncols         4000", "nrows         4000", "xllcorner     500000", "yllcorner     4100000",
                        "cellsize      30", "NODATA_value  -9999"},
                       g, RoundedCells{2});
    }
    ~Files() {
        if (scratch_) fs::remove_all(dir_);
        else fs::remove(target_);
    }
    const std::string& source() const { return source_; }
    const std::string& target() const { return target_; }

private:
    fs::path dir_;
    std::string source_, target_;
    bool scratch_ = false;
};

const Files& files() {
    static Files f;
    return f;
}

void exportZoom(benchmark::State& state, const ZoomWindow& zoom) {
    const Files& f = files();
    const GridRegion region = zoomRegion(kSpecs, zoom);
    for (auto _ : state) exportRegion(f.source(), f.target(), kSpecs, region);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(f.source())));
}

void BM_ExportWholeMap(benchmark::State& state) { exportZoom(state, {0, 0, 1, 1}); }
void BM_ExportNorthWestQuarter(benchmark::State& state) { exportZoom(state, {0, 0, 0.5, 0.5}); }

}  // namespace

BENCHMARK(BM_ExportWholeMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportNorthWestQuarter)->Unit(benchmark::kMillisecond)->UseRealTime();
