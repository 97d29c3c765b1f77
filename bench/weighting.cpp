/*
 * Times the weighting curves away from any window: generating a Bell curve, writing a record of
 * 500 points and reading it back, and fitting points to a long list of step weights.
 */
#include <benchmark/benchmark.h>

#include "core/weighting/CurveGenerators.h"
#include "core/weighting/CustomPoints.h"
#include "core/weighting/GraphRecord.h"

using namespace vorda;

static void BM_GenerateBellTable(benchmark::State& state) {
    WeightingFunction fn = defaultWeightingFunction();
    for (auto _ : state) benchmark::DoNotOptimize(generate(fn, GraphType::Bell, {0, 255, 0.5, 0.2}));
}
BENCHMARK(BM_GenerateBellTable);

static void BM_RecordRoundTrip500Points(benchmark::State& state) {
    WeightingFunction fn = defaultWeightingFunction();
    fn.type = GraphType::Points;
    // Dropping the default points first leaves exactly 500 in the record, from 0 to 184.63.
    fn.points.clear();
    for (int k = 0; k < 500; ++k) fn.points.push_back(k * 0.37);
    WeightingFunction back;
    for (auto _ : state) benchmark::DoNotOptimize(readRecord(writeRecord(fn), back));
}
BENCHMARK(BM_RecordRoundTrip500Points);

// The largest calendar: 30000 steps, points fitted to one weight per step.
static void BM_FitStepPoints(benchmark::State& state) {
    const int steps = 30000;
    std::vector<double> weights(steps);
    // A sawtooth from 0 to 0.96 that restarts every 97 steps: step 100 gets 0.03.
    for (int k = 0; k < steps; ++k) weights[k] = (k % 97) * 0.01;
    const int points = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(fitStepPoints(weights, points));
}
BENCHMARK(BM_FitStepPoints)->Arg(30)->Arg(30000);
