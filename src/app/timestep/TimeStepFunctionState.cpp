#include "app/timestep/TimeStepFunctionState.h"

#include <algorithm>

namespace vorda {

void TimeStepFunctionState::resetAll(int factorCount, int timeStepCount) {
    factorCount = std::max(factorCount, 0);
    timeStepCount = std::max(timeStepCount, 0);
    Functions.assign(static_cast<std::size_t>(factorCount) + 1, defaultTimeStepFunction(timeStepCount));
    TimeStepWeights.resize(timeStepCount, factorCount);
    for (int s = 1; s <= timeStepCount; ++s)
        for (int f = 1; f <= factorCount; ++f) TimeStepWeights(s, f) = 1.0F;
    const int samples = timeStepCurveSteps(timeStepCount);
    StepCurveSamples.resize(factorCount, samples);
    for (int f = 1; f <= factorCount; ++f)
        for (int k = 0; k <= samples; ++k) StepCurveSamples(f, k) = 1.0;
    MadeForCount = timeStepCount;
}

void TimeStepFunctionState::clear() {
    Functions.assign(1, WeightingFunction{});
    TimeStepWeights = {};
    StepCurveSamples = {};
    MadeForCount = 0;
}

}  // namespace vorda
