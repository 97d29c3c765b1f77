#include "core/shell/Calendar.h"
#include "core/shell/TimeStamps.h"

#include <benchmark/benchmark.h>

// Reading a record's time stamp: done once per line of a point file.
static void BM_ParseDateTime(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(vorda::parseDateTime("6/15/2004 2:05:09 PM"));
}
BENCHMARK(BM_ParseDateTime);

static void BM_NormalizeTimeStamp(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(vorda::NormalizeTimeStamp("2004-06-15 14:05:09.25", 0));
}
BENCHMARK(BM_NormalizeTimeStamp);

// Sorting one record into one of a year of daily intervals, with and without the builder's estimate.
static void BM_FindStepIndex(benchmark::State& state) {
    using namespace vorda;
    const DateTime start = DateTime::fromParts(2004, 1, 1).value();
    std::vector<std::string> bounds;
    for (int k = 0; k <= 366; ++k) bounds.push_back(formatGeneralDate(dateAdd(DateUnit::Day, k, start)));
    std::optional<StepEstimate> estimate;
    if (state.range(0) != 0) estimate = StepEstimate{start, DateUnit::Day, 1};
    for (auto _ : state) benchmark::DoNotOptimize(FindStepIndex("10/15/2004 2:05:09 PM", 1, bounds, estimate));
}
BENCHMARK(BM_FindStepIndex)->Arg(0)->Arg(1);
