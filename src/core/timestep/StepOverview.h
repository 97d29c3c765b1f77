#pragma once
// The all-factors view of the time-step functions: one range over every factor's display range
// (optionally scaled by the factors' model weights) and each factor's sampled curve as a polyline
// thinned to what the picture can show.
#include <cstddef>
#include <vector>

#include "core/weighting/CurveGenerators.h"
#include "core/weighting/WeightingFunction.h"

namespace vorda {

// The largest and smallest of every factor's display maximum and minimum (factors 1..n; index 0 of
// functions is not read). scales, when not empty, holds one multiplier per factor at the same index and
// each range end is multiplied by it first. No factor gives 0 and 0.
struct OverviewRange {
    double top = 0;
    double bottom = 0;
};
OverviewRange overviewRange(const std::vector<WeightingFunction>& functions, const std::vector<double>& scales);

// The view is drawn on graphScale(top, bottom, StepRangeWidening).

// One factor's curve (samples 0..N, sample j at x = width * j / N) in picture coordinates, each sample
// multiplied by factor. With more intervals than columns the curve keeps at most one segment per
// column: the first sample of each column's span.
struct OverviewLine {
    std::vector<double> x;
    std::vector<double> y;
};
OverviewLine overviewLine(const double* samples, std::size_t sampleCount, double factor, const GraphScale& scale,
                          double width, double height, int columns);

}  // namespace vorda
