/*
 * Holds the per-factor time-step functions together with their weight at each step and their
 * sampled curve, three tables that share one factor numbering from 1. A reset gives each factor
 * the default function and a flat weight of 1, while the keep operation rebuilds the tables when
 * the factor list or step count changes, carrying over what still applies.
 */
#include "app/timestep/TimeStepFunctionState.h"

#include "app/timestep/FactorBehaviourStep.h"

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
    // The bounds are highest indexes, not sizes: curve samples run from 0 to samples inclusive.
    StepCurveSamples.resize(factorCount, samples);
    for (int f = 1; f <= factorCount; ++f)
        for (int k = 0; k <= samples; ++k) StepCurveSamples(f, k) = 1.0;
    MadeForCount = timeStepCount;
}

void TimeStepFunctionState::clear() {
    // Entry 0 stays as a placeholder, so size() - 1 gives zero factors.
    Functions.assign(1, WeightingFunction{});
    TimeStepWeights = {};
    StepCurveSamples = {};
    MadeForCount = 0;
}

// sources[f - 1] is the old number of new factor f; a number outside 1 to oldCount marks a factor
// without history. With two old factors, {2, 0} moves old 2 to place 1, gives place 2 the defaults
// and drops old 1.
void keepStepFunctions(TimeStepFunctionState& state, const std::vector<int>& sources, int timeStepCount) {
    timeStepCount = std::max(timeStepCount, 0);
    const int factorCount = static_cast<int>(sources.size());
    const int oldCount = static_cast<int>(state.Functions.size()) - 1;
    const int samples = timeStepCurveSteps(timeStepCount);
    // Built apart from state because sources may reorder: with {2, 1}, writing in place would
    // overwrite factor 1 before it is read.
    std::vector<WeightingFunction> functions(static_cast<std::size_t>(factorCount) + 1);
    Array2D<float> weights(timeStepCount, factorCount);
    Array2D<double> curves(factorCount, samples);
    for (int f = 1; f <= factorCount; ++f) {
        const int from = sources[static_cast<std::size_t>(f - 1)];
        if (from >= 1 && from <= oldCount) {
            functions[static_cast<std::size_t>(f)] = state.Functions[static_cast<std::size_t>(from)];
            // Steps beyond the old table get weight 1: growing from 5 steps to 8 fills 6 to 8.
            for (int s = 1; s <= timeStepCount; ++s)
                weights(s, f) = state.TimeStepWeights.contains(s, from) ? state.TimeStepWeights(s, from) : 1.0F;
            for (int k = 0; k <= samples; ++k)
                curves(f, k) = state.StepCurveSamples.contains(from, k) ? state.StepCurveSamples(from, k) : 1.0;
        } else {
            functions[static_cast<std::size_t>(f)] = defaultTimeStepFunction(timeStepCount);
            for (int s = 1; s <= timeStepCount; ++s) weights(s, f) = 1.0F;
            for (int k = 0; k <= samples; ++k) curves(f, k) = 1.0;
        }
    }
    state.Functions = std::move(functions);
    state.TimeStepWeights = std::move(weights);
    state.StepCurveSamples = std::move(curves);
}

}  // namespace vorda
