// Map-series video frames: two sequences of 1000 x 1000 scaled grids drawn side by side and saved as
// uncompressed 24-bit frame bitmaps, against reading the same two grids. A frame should cost at most
// about twice the reading of its grids (compare BM_ReadTwoGrids with BM_ComposeFrames per frame).
#include "core/animation/MapSeriesFrames.h"
#include "core/shell/AsciiGrid.h"
#include "core/shell/AsciiGridWriter.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace vorda;

namespace {

constexpr int kSide = 1000;
constexpr int kFrames = 100;
constexpr int kMapsPerSequence = 4;  // the steps cycle through these, so every frame reads from disk

class Files {
public:
    Files() : folder_("vorda_bench_frames") {
        for (int s = 0; s < 2; ++s)
            for (int m = 0; m < kMapsPerSequence; ++m) {
                const std::string path =
                    folder_.path("series" + std::to_string(s + 1) + "_" + std::to_string(m + 1) + ".asc");
                if (!fs::exists(path)) {
                    Grid<float> g(kSide, kSide);
                    std::uint64_t state = static_cast<std::uint64_t>(17 + 31 * s + m);
                    for (float& v : g.cells()) v = static_cast<float>(bench::nextRandom(state) % 256);
                    writeAsciiGrid(path, bench::benchHeaderLines(kSide), g, RoundedCells{0});
                }
                maps_[static_cast<std::size_t>(s)].push_back(path);
            }
    }
    const std::string& map(int s, int f) const {
        return maps_[static_cast<std::size_t>(s)][static_cast<std::size_t>(f % kMapsPerSequence)];
    }
    std::string frame(int f) const { return folder_.path("Avi999Tmp_" + std::to_string(f) + ".bmp"); }

private:
    bench::BenchFolder folder_;
    std::array<std::vector<std::string>, 2> maps_;
};

const Files& files() {
    static Files f;
    return f;
}

std::array<Pixel, 256> greys() {
    std::array<Pixel, 256> p{};
    for (int i = 0; i < 256; ++i) p[static_cast<std::size_t>(i)] = pixelFromPacked(composeColor(i, i, i));
    return p;
}

void BM_ReadTwoGrids(benchmark::State& state) {
    std::vector<float> row(kSide);
    int f = 0;
    for (auto _ : state) {
        for (int s = 0; s < 2; ++s) {
            AsciiGridReader reader(files().map(s, f));
            while (reader.readRow(row)) benchmark::DoNotOptimize(row.data());
        }
        ++f;
    }
}
BENCHMARK(BM_ReadTwoGrids)->Unit(benchmark::kMillisecond)->UseRealTime();

// One iteration is the whole video's frames; the time per frame is the iteration's time / 100.
void BM_ComposeFrames(benchmark::State& state) {
    const auto palette = greys();
    const MapSeriesLayout layout = mapSeriesLayout(kSide, kSide, 2, {1, 2, 3, 4}, 2);
    MapSeriesFrame frame(layout, kSide, kSide, 0);
    for (auto _ : state) {
        for (int f = 1; f <= kFrames; ++f) {
            frame.clear();
            const MapSeriesFrame::Map maps[] = {{files().map(0, f), 1, palette}, {files().map(1, f), 2, palette}};
            frame.drawMaps(maps, 0xFF000000u);
            frame.writeBitmap(files().frame(f));
        }
    }
    for (int f = 1; f <= kFrames; ++f) fs::remove(files().frame(f));
    state.counters["seconds_per_frame"] = benchmark::Counter(static_cast<double>(kFrames) * state.iterations(),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ComposeFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
