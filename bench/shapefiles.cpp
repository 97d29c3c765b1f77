// Loading the points of a 1,000,000-point shapefile in UTM on datum 5 (Clarke 1866), brought to
// WGS-84: the work behind the convex polygon and Ripley's K on a large overlay.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "BenchSupport.h"
#include "core/vector/CsvOverlays.h"
#include "core/vector/ShapefileExtent.h"
#include "core/vector/ShapefileFormat.h"

namespace vorda::bench {
namespace {

constexpr int kPoints = 1'000'000;

// A point shapefile and its index, written here directly (the program's writer stops at the record
// limit of its exports). Points scatter over about 60 x 60 km around 44 N in zone 10.
void writePointShapefile(const std::string& base) {
    std::string shp, shx;
    // Appends the 100-byte header that both files begin with. The file code and the length are
    // big-endian, while the version, shape type and bounding box are little-endian. The last four
    // zeros fill the Z and M ranges, which plain points do not use.
    auto header = [](std::string& out, std::int32_t words) {
        appendBigInt32(out, ShapefileFileCode);
        for (int i = 0; i < 5; ++i) appendBigInt32(out, 0);
        appendBigInt32(out, words);
        appendLittleInt32(out, ShapefileVersion);
        appendLittleInt32(out, PointShapeType);
        for (double v : {470000.0, 4840000.0, 530000.0, 4900000.0, 0.0, 0.0, 0.0, 0.0}) appendLittleDouble(out, v);
    };
    // Lengths count 16-bit words: 50 for the header, then 14 per point in the .shp (8 bytes of
    // record header, 20 of content) and 4 per entry in the .shx. A million points make 14,000,050
    // words, or 28,000,100 bytes.
    header(shp, 50 + 14 * kPoints);
    header(shx, 50 + 4 * kPoints);
    std::uint32_t state = 12345;
    // The state wraps modulo 2^32 and the shift keeps its upper 24 bits, so the result runs from 0
    // to just under 1. Points therefore stay inside the header's box: a draw of 0.5 gives an x of
    // 500000.
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / (1 << 24);
    };
    for (int i = 0; i < kPoints; ++i) {
        // Read before the record is appended, so it is the record's own start in words: 50 for the
        // first, 64 for the second.
        appendBigInt32(shx, static_cast<std::int32_t>(shp.size() / 2));
        appendBigInt32(shx, 10);
        appendBigInt32(shp, i + 1);
        appendBigInt32(shp, 10);
        appendLittleInt32(shp, PointShapeType);
        appendLittleDouble(shp, 470000 + 60000 * next());
        appendLittleDouble(shp, 4840000 + 60000 * next());
    }
    for (auto [ext, bytes] : {std::pair{".shp", &shp}, std::pair{".shx", &shx}}) {
        std::FILE* f = std::fopen((base + ext).c_str(), "wb");
        std::fwrite(bytes->data(), 1, bytes->size(), f);
        std::fclose(f);
    }
}

void BM_LoadPointShapefile(benchmark::State& state) {
    BenchFolder folder("vorda_bench_shapefiles");
    const std::string base = folder.path("points1m");
    if (!std::filesystem::exists(base + ".shp") || !std::filesystem::exists(base + ".shx")) writePointShapefile(base);
    const OverlayProjection clarke{false, 5, "10S"};
    for (auto _ : state) {
        LoadedPoints loaded = loadShapefilePoints(base + ".shp", clarke);
        // A loader that dropped points would look faster, so a wrong count is reported as an
        // error.
        if (loaded.points.size() != static_cast<std::size_t>(kPoints)) state.SkipWithError("points lost");
        benchmark::DoNotOptimize(loaded.points.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_LoadPointShapefile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same million points as a point file.
void writePointCsv(const std::string& path) {
    std::string text = "ID,X,Y\r\n";
    std::uint32_t state = 12345;
    // Seed, steps and draw order (x, then y) match those of the shapefile, so row k holds the same
    // point, rounded to the six decimals of std::to_string. Change both generators together, or
    // the two load times stop being comparable.
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / (1 << 24);
    };
    for (int i = 0; i < kPoints; ++i) {
        const double x = 470000 + 60000 * next();
        const double y = 4840000 + 60000 * next();
        text += std::to_string(i + 1) + "," + std::to_string(x) + "," + std::to_string(y) + "\r\n";
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

void BM_LoadPointCsv(benchmark::State& state) {
    BenchFolder folder("vorda_bench_shapefiles");
    const std::string path = folder.path("points1m.csv");
    if (!std::filesystem::exists(path)) writePointCsv(path);
    const OverlayProjection clarke{false, 5, "10S"};
    for (auto _ : state) {
        LoadedPoints loaded = LoadPointCoords(path, clarke, false, "X", "Y");
        if (loaded.points.size() != static_cast<std::size_t>(kPoints)) state.SkipWithError("points lost");
        benchmark::DoNotOptimize(loaded.points.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_LoadPointCsv)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vorda::bench
