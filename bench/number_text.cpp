#include "core/shell/NumberText.h"

#include <benchmark/benchmark.h>

static void BM_LeadingNumber(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(vorda::leadingNumber(" 123.4567"));
}
BENCHMARK(BM_LeadingNumber);

static void BM_ShortestText(benchmark::State& state) {
    double v = 1.0 / 3.0;
    for (auto _ : state) benchmark::DoNotOptimize(vorda::shortestText(v));
}
BENCHMARK(BM_ShortestText);

// The buffer form, as grid writers call it: 32-bit sums of the size a day's insolation total has, and
// doubles with a few decimals.
static void BM_ShortestTextFloatCells(benchmark::State& state) {
    char buf[vorda::kNumberTextCapacity];
    float v = 10024128.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(vorda::writeShortestText(buf, v));
        v += 37.5f;
    }
}
BENCHMARK(BM_ShortestTextFloatCells);

// A day's insolation total of one interval an hour: whole numbers of seven digits.
static void BM_ShortestTextWholeFloatCells(benchmark::State& state) {
    char buf[vorda::kNumberTextCapacity];
    float v = 1237608.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(vorda::writeShortestText(buf, v));
        v = v < 9e6f ? v + 4396.0f : 1237608.0f;
    }
}
BENCHMARK(BM_ShortestTextWholeFloatCells);

static void BM_ShortestTextDoubleCells(benchmark::State& state) {
    char buf[vorda::kNumberTextCapacity];
    double v = 1234.5678;
    for (auto _ : state) {
        benchmark::DoNotOptimize(vorda::writeShortestText(buf, v));
        v += 0.37;
    }
}
BENCHMARK(BM_ShortestTextDoubleCells);
