#pragma once
// The five curve generators and what the editors derive from a new curve. A generator computes into
// a buffer and hands back only a complete curve of finite values; on a refusal the function it would
// have changed stays as it was, and the refusal says why.
#include <string>
#include <vector>

#include "core/weighting/WeightingFunction.h"

namespace vorda {

struct Curve {
    std::vector<double> samples;  // curveSteps + 1 samples; sample i lies at t = i / curveSteps
    double rangeMax = 0;          // the display range as the generator hands it on, not ordered
    double rangeMin = 0;
};

struct CurveResult {
    Curve curve;
    std::string refusal;  // empty when the curve was computed
    bool ok() const { return refusal.empty(); }
};

// The curve of type Linear..Exponential with the given parameters over 0..curveSteps.
CurveResult sampleCurve(GraphType type, const GraphParameters& parameters, int curveSteps);

struct WeightTableResult {
    std::vector<double> table;  // weights of the values 0..255; empty when refused
    std::string refusal;
    bool ok() const { return refusal.empty(); }
};

// The weighting editor's generator: computes the 256-entry table of the curve type with the given
// parameters and, only when that succeeds, records in fn the type, the parameters, the display range
// and points re-read from the new curve at their own positions.
WeightTableResult generate(WeightingFunction& fn, GraphType type, const GraphParameters& parameters);

// The 256-entry table of fn as stored: its curve, or the interpolation of its custom points.
WeightTableResult weightTable(const WeightingFunction& fn);

struct StepCurveResult {
    std::vector<double> samples;     // the time-step curve, timeStepCurveSteps(n) + 1 samples
    std::vector<float> stepWeights;  // one weight per time step 1..n
    std::string refusal;
    bool ok() const { return refusal.empty(); }
};

// The time-step editor's generator: the curve over timeStepCurveSteps(n) intervals and one weight per
// step read off it; on success fn records type, parameters, display range and its points: the P points
// that reproduce the step weights best (the weights themselves when P = n), as 32-bit floats.
StepCurveResult generateStepCurve(WeightingFunction& fn, GraphType type, const GraphParameters& parameters,
                                  int timeStepCount);

// The curve and step weights of fn as stored; custom points are interpolated into the curve and
// spread over the steps as the wizard does when it moves on. The step weights are also the list the
// time-step editor exports, for every graph type.
StepCurveResult stepCurve(const WeightingFunction& fn, int timeStepCount);

// The ordered and widened range a curve is drawn in, with its 10% margins.
struct GraphScale {
    double curMax = 0;
    double curMin = 0;
    double top = 0;     // value at the top edge of the graph
    double bottom = 0;  // value at the bottom edge
};
inline constexpr double WeightRangeWidening = 1.0;  // an empty range is opened by this each way
inline constexpr double StepRangeWidening = 0.1;
GraphScale graphScale(double max, double min, double widening);
// Vertical picture coordinate of value v in a picture of the given height.
double graphY(const GraphScale& scale, double v, double height);

}  // namespace vorda
