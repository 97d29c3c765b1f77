#pragma once
// The stored form of one factor's weighting function (value 0..255 -> weight) or time-step function
// (time step -> weight): graph type, the parameters of all five curve types, display range and custom points.
#include <array>
#include <cstddef>
#include <vector>

namespace vorda {

enum class GraphType : int {
    Unassigned = 0,  // never set; described as "Graph type unassigned"
    Linear = 1,
    Triangle = 2,  // bent line with its vertex in the middle of the axis
    Bell = 3,
    Sine = 4,
    Exponential = 5,
    Points = 6,  // custom points joined by straight lines
};

// Parameters 1..4 of one curve type, in the order of its boxes:
//   Linear: initial, final            Triangle: start, vertex, end
//   Bell: base, peak, centre, std dev  Sine: min, max, period, phase
//   Exponential: initial, final, growth rate, invert flag (0 or 1)
using GraphParameters = std::array<double, 4>;

inline constexpr int WeightCurveSteps = 255;  // intervals of the weighting curve: sample v is the weight of value v
inline constexpr int MinPointCount = 2;
inline constexpr int MaxWeightPointCount = 500;
inline constexpr int DefaultWeightPointCount = 32;
inline constexpr double GraphPi = 3.14159265358979;  // the curve formulas use this 15-digit value, not full pi

// Parameters are kept as the numbers the curve was computed from (the boxes' leading-number values),
// not as the boxes' texts: a graph record then always has a number to write, and reading a record back
// gives the same function again.
struct WeightingFunction {
    GraphType type = GraphType::Linear;
    std::array<GraphParameters, 5> parameters{};  // index type - 1; every type keeps its own
    double displayMax = 1;  // as the last curve passed it on; may be below displayMin
    double displayMin = 1;
    std::vector<double> points;  // custom points 1..P; P = size, 2..500 (time-step functions: 2..steps)

    int pointCount() const { return static_cast<int>(points.size()); }
    // The parameters of a curve type Linear..Exponential (std::out_of_range for any other type).
    GraphParameters& parametersOf(GraphType t) { return parameters.at(static_cast<std::size_t>(t) - 1); }
    const GraphParameters& parametersOf(GraphType t) const { return parameters.at(static_cast<std::size_t>(t) - 1); }

    bool operator==(const WeightingFunction&) const = default;
};

// Linear to Exponential: the types computed from a formula.
bool isCurveType(GraphType t);

// A factor's weighting function before it was ever edited: Linear with range 1..1, 32 points of 1,
// and the editor's default parameters (Linear 0..255 and so on). The editor regenerates its Linear curve.
WeightingFunction defaultWeightingFunction();

// A factor's time-step function before it was edited: Linear from 1 to 1 (weight 1 at every step),
// range 1..1, min(30, steps) points of 1.
WeightingFunction defaultTimeStepFunction(int timeStepCount);

// Intervals of a time-step curve: the larger of 150 and the number of steps + 1.
int timeStepCurveSteps(int timeStepCount);

}  // namespace vorda
