/*
 * Supplies the starting functions for factors and time steps, and the interval count of time-step
 * curves.
 */
#include "core/weighting/WeightingFunction.h"

#include <algorithm>

namespace vorda {

// Relies on the curve types being numbered without gaps from Linear to Exponential.
bool isCurveType(GraphType t) { return t >= GraphType::Linear && t <= GraphType::Exponential; }

WeightingFunction defaultWeightingFunction() {
    WeightingFunction fn;
    // Rows follow the GraphType order, because parametersOf looks them up by type - 1.
    fn.parameters = {{
        {0, 255, 0, 0},
        {0, 255, 255, 0},
        {0, 255, 0.5, 0.2},
        {0, 255, 0.5, 0},
        {0, 255, 10, 0},
    }};
    fn.points.assign(DefaultWeightPointCount, 1.0);
    return fn;
}

WeightingFunction defaultTimeStepFunction(int timeStepCount) {
    WeightingFunction fn;
    fn.parameters = {{
        {1, 1, 0, 0},
        {0.5, 1.5, 0.5, 0},
        {0.5, 1.5, 0.5, 0.2},
        {0.5, 1.5, 0.5, 0},
        {0.5, 1.5, 10, 0},
    }};
    // The calendar always has two steps at least; the clamp keeps a usable point count regardless.
    fn.points.assign(static_cast<size_t>(std::max(MinPointCount, std::min(30, timeStepCount))), 1.0);
    return fn;
}

// 100 steps give 150 intervals, 200 give 201.
int timeStepCurveSteps(int timeStepCount) { return std::max(150, timeStepCount + 1); }

}  // namespace vorda
