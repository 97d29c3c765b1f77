// The time-step functions at the largest calendar (30000 steps): regenerating one factor's curve, its
// step weights and points, spreading custom points over the steps, and preparing the all-factors view
// of 100 factors.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/timestep/StepOverview.h"
#include "core/weighting/CurveGenerators.h"
#include "core/weighting/CustomPoints.h"
#include "core/weighting/WeightingFunction.h"

using namespace vorda;

namespace {

constexpr int kSteps = 30000;
constexpr GraphParameters kBell{0.5, 1.5, 0.5, 0.2};

WeightingFunction withPoints(int points) {
    WeightingFunction fn = defaultTimeStepFunction(kSteps);
    fn.points.assign(static_cast<size_t>(points), 1.0);
    return fn;
}

}  // namespace

// A Bell regenerated as a key is released: curve samples, step weights and the fitted points.
static void BM_GenerateStepBell(benchmark::State& state) {
    WeightingFunction fn = withPoints(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        StepCurveResult r = generateStepCurve(fn, GraphType::Bell, kBell, kSteps);
        benchmark::DoNotOptimize(r.stepWeights.data());
    }
}
BENCHMARK(BM_GenerateStepBell)->Arg(30)->Arg(kSteps)->Unit(benchmark::kMillisecond);

// "Next >": custom points spread to one weight per step.
static void BM_ExpandStepPoints(benchmark::State& state) {
    WeightingFunction fn = withPoints(static_cast<int>(state.range(0)));
    generateStepCurve(fn, GraphType::Bell, kBell, kSteps);
    for (auto _ : state) benchmark::DoNotOptimize(expandStepPoints(fn.points, kSteps).data());
}
BENCHMARK(BM_ExpandStepPoints)->Arg(30)->Arg(kSteps)->Unit(benchmark::kMillisecond);

// "&Show All" for 100 factors: the common range and each factor's line thinned to the picture's
// columns, from the curve samples every factor keeps.
static void BM_ShowAllLines(benchmark::State& state) {
    constexpr int kFactors = 100;
    constexpr int kColumns = 400;  // the graph picture is about 400 pixels wide
    std::vector<WeightingFunction> functions(kFactors + 1);
    std::vector<std::vector<double>> samples(kFactors + 1);
    std::vector<double> scales(kFactors + 1, 1.0);
    for (int f = 1; f <= kFactors; ++f) {
        functions[f] = withPoints(30);
        const GraphParameters p{0.5, 1.0 + f * 0.01, 0.3 + f * 0.004, 0.2};
        samples[f] = generateStepCurve(functions[f], GraphType::Bell, p, kSteps).samples;
        scales[f] = 1 + f % 3;
    }
    for (auto _ : state) {
        const OverviewRange range = overviewRange(functions, scales);
        const GraphScale scale = graphScale(range.top, range.bottom, StepRangeWidening);
        size_t vertices = 0;
        for (int f = 1; f <= kFactors; ++f) {
            OverviewLine line = overviewLine(samples[f].data(), samples[f].size(), scales[f], scale, 5000, 3000,
                                             kColumns);
            vertices += line.x.size();
        }
        benchmark::DoNotOptimize(vertices);
    }
}
BENCHMARK(BM_ShowAllLines)->Unit(benchmark::kMillisecond);
