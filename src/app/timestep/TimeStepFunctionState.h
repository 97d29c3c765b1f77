#pragma once
// The time-step functions of the open time-step model: per factor (index from 1; index 0 kept so that
// factor numbers index directly) the function that step 4 of the wizard edits, which turns the time
// steps into weights. Step 4 writes them; the information file saves them; the run reads the weights.
#include <vector>

#include "core/shell/Array2D.h"
#include "core/weighting/WeightingFunction.h"

namespace vorda {

struct TimeStepFunctionState {
    // Per factor: graph type, parameters, display range and points (the points of a custom graph
    // being its per-step weights). Type and display range are the factor's step graph information.
    std::vector<WeightingFunction> Functions;
    // (step, factor), both from 1: the factor's weight at the step.
    Array2D<float> TimeStepWeights;
    // (factor, sample): the factor's time-step curve sampled as step 4 draws it
    // (timeStepCurveSteps(TimeStepCount) + 1 samples).
    Array2D<double> StepCurveSamples;
    // The number of time steps the functions were made for: step 4 sets it when it makes or resets
    // them. Past step 3 the calendar sets StepCountChanged while TimeStepCount differs from it.
    int MadeForCount = 0;

    // Every factor 1..factorCount back to the default function (Linear from 1 to 1, min(30, steps)
    // points) and a weight of 1 at every step; made for timeStepCount steps.
    void resetAll(int factorCount, int timeStepCount);
    // Empty: one element (index 0) in each array; nothing made yet.
    void clear();
};

}  // namespace vorda
