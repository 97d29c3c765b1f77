/*
 * Times how fast cell values become pixels, with and without reading them from a text grid. The
 * two row benchmarks prepare their values in memory before the loop, so only the colouring is
 * timed. The third writes a grid file first, then in each iteration reads it and colours every row
 * from a callback. The benchmarks share one grey palette and allocate their buffers before timing
 * starts.
 */
#include "core/viewer/MapCells.h"
#include "core/viewer/MapImage.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace vorda;

PixelPalette rampPalette() {
    Palette p{};
    // 65793 is 0x010101, so the product repeats i in the three low bytes: 128 gives 0x808080, a
    // grey.
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<PackedColor>(i * 65793);
    return pixelPalette(p, 0x00FF00);
}

// Colouring one row of cells into image pixels, stretched, as the first drawing of a map does.
void BM_DrawReadRow(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    std::vector<double> values(n);
    // The values run from -20 to 999 * 1.37 - 20 = 1348.63, just inside the -20 to 1350 given to
    // mapColouring below, and none equals -9999.
    for (std::size_t i = 0; i < n; ++i) values[i] = static_cast<double>(i % 1000) * 1.37 - 20;
    std::vector<Pixel> pixels(n);
    const PixelPalette palette = rampPalette();
    const MapColouring colouring = mapColouring(true, -20, 1350, -9999.0);
    for (auto _ : state) {
        drawReadRow(values, pixels.data(), colouring, palette);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_DrawReadRow)->Arg(4096);

// Recolouring after a palette change: no file access.
void BM_DrawRecolourRow(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    std::vector<double> values(n);
    for (std::size_t i = 0; i < n; ++i) values[i] = static_cast<double>(i % 256);
    std::vector<Pixel> pixels(n);
    const PixelPalette palette = rampPalette();
    const MapColouring colouring = mapColouring(false, 0, 255, std::nullopt);
    for (auto _ : state) {
        drawRecolourRow(values, pixels.data(), colouring, palette);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_DrawRecolourRow)->Arg(4096);

// Reading and drawing a whole 2000 x 2000 grid file, row by row into the image.
void BM_ReadAndDrawGrid(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const auto path = std::filesystem::temp_directory_path() / "vorda_bench_viewer.asc";
    {
        // The enclosing block closes the stream, so the whole text is flushed before the timed
        // loop opens the file.
        std::ofstream out(path, std::ios::binary);
        out << "ncols " << side << "\r\nnrows " << side << "\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\n";
        for (int r = 0; r < side; ++r) {
            for (int c = 0; c < side; ++c) out << ' ' << (c * 7 + r * 3) % 1000 << '.' << c % 10;
            out << "\r\n";
        }
    }
    std::vector<double> cells(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
    std::vector<Pixel> image(cells.size());
    const PixelPalette palette = rampPalette();
    const MapColouring colouring = mapColouring(true, 0, 999.9, std::nullopt);
    for (auto _ : state) {
        // A new reader in each iteration starts again at the top of the file, so its construction
        // is part of the measured time.
        AsciiGridReader grid(path.string(), kViewerGridReading);
        readMapCells(grid, side, side, cells, [&](int r, int count) {
            // r counts from 1: with 2000 columns, row 3 starts at index 4000. The same offset
            // serves cells and image, so row r must already be stored in cells when this is
            // called.
            const std::size_t offset = static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(side);
            drawReadRow(std::span<const double>(cells).subspan(offset, static_cast<std::size_t>(count)),
                        image.data() + offset, colouring, palette);
        });
        benchmark::DoNotOptimize(image.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * side * side);
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadAndDrawGrid)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
