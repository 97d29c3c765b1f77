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
