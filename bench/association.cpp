// The association of 40 individuals over 100,000 steps (every pair's close and common steps), and the
// attribute groups of a track of 50,000 fixes 1 s apart (minimum time 300 s, 50 groups). The position
// table is left in $VORDA_BENCH_DIR, when set, for bench/compare-association, which times numpy on it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/vector/Association.h"
#include "core/vector/AttributeGroups.h"

namespace vorda::bench {
namespace {

constexpr std::size_t kIndividuals = 40;
constexpr std::size_t kSteps = 100'001;

// Random walks in 10 km x 10 km; one step in ten without a position.
PositionTable walks() {
    PositionTable table(kIndividuals, kSteps);
    std::mt19937_64 random(7);
    std::normal_distribution<double> move(0, 20);
    std::uniform_real_distribution<double> start(0, 10000), chance(0, 1);
    for (std::size_t i = 0; i < kIndividuals; ++i) {
        double x = start(random), y = start(random);
        for (std::size_t j = 0; j < kSteps; ++j) {
            x += move(random);
            y += move(random);
            const bool gap = chance(random) < 0.1;
            table.x(i)[j] = gap ? std::numeric_limits<double>::quiet_NaN() : x;
            table.y(i)[j] = gap ? std::numeric_limits<double>::quiet_NaN() : y;
        }
    }
    return table;
}

// Individual after individual, all X then all Y, little-endian doubles (NaN: no position).
void keepTable(const PositionTable& table) {
    if (!std::getenv("VORDA_BENCH_DIR")) return;
    BenchFolder folder("vorda_association_bench");
    if (std::FILE* f = std::fopen(folder.path("association_positions.bin").c_str(), "wb")) {
        for (std::size_t i = 0; i < table.individuals(); ++i) {
            std::fwrite(table.x(i).data(), sizeof(double), table.steps(), f);
            std::fwrite(table.y(i).data(), sizeof(double), table.steps(), f);
        }
        std::fclose(f);
    }
}

void BM_Associate(benchmark::State& state) {
    const PositionTable table = walks();
    keepTable(table);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < kIndividuals; ++i) names.push_back(std::to_string(i));
    const AssociationRule rule{500, 10, false, false};
    for (auto _ : state) benchmark::DoNotOptimize(associate(table, names, rule));
}
BENCHMARK(BM_Associate)->Unit(benchmark::kMillisecond)->UseRealTime();

// Stays of 200 to 2,000 fixes scattered by a few metres, joined by walks.
std::vector<TrackFix> track() {
    std::mt19937_64 random(11);
    std::uniform_int_distribution<int> stay(200, 2000);
    std::normal_distribution<double> scatter(0, 5), move(0, 40);
    std::vector<TrackFix> fixes(50'000);
    const DateTime start = *DateTime::fromParts(2004, 1, 1);
    double cx = 500000, cy = 4000000;
    std::size_t r = 0;
    while (r < fixes.size()) {
        const int n = stay(random);
        for (int k = 0; k < n && r < fixes.size(); ++k, ++r) fixes[r].position = {cx + scatter(random), cy + scatter(random)};
        for (int k = 0; k < 100 && r < fixes.size(); ++k, ++r) {
            cx += move(random);
            cy += move(random);
            fixes[r].position = {cx, cy};
        }
    }
    for (std::size_t i = 0; i < fixes.size(); ++i) {
        fixes[i].time = dateAdd(DateUnit::Second, static_cast<std::int64_t>(i), start);
        fixes[i].dataLine = i + 1;
    }
    return fixes;
}

void BM_AttributeGroups(benchmark::State& state) {
    const std::vector<TrackFix> fixes = track();
    GroupSettings settings;
    settings.minGroupTime = 300;
    settings.maxGroups = 50;
    std::size_t groups = 0;
    for (auto _ : state) {
        std::vector<TrackFix> copy = fixes;
        groups = AttributeGroups(copy, settings).size();
        benchmark::DoNotOptimize(copy.data());
    }
    state.counters["groups"] = static_cast<double>(groups);
}
BENCHMARK(BM_AttributeGroups)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vorda::bench
