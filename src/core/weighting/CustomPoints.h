#pragma once
// Custom points spread evenly over an axis, and the conversions between points, curve samples and
// per-step weights.
#include <vector>

namespace vorda {

// Sample index (0..curveSteps) of point k (1..pointCount): Int(N * (k - 1) / (P - 1)).
int pointPosition(int k, int pointCount, int curveSteps);

// The polyline through the points, sampled at 0..curveSteps (curveSteps + 1 samples). A sample at the
// position of one or more points takes the first of them; the others interpolate linearly between
// their neighbours. With 255 steps this is the weighting table of a custom-point function.
std::vector<double> interpolatePoints(const std::vector<double>& points, int curveSteps);

// The points read off a sampled curve (samples 0..N): point k takes sample Int(N * ((k - 1) / (P - 1))).
std::vector<double> pointsFromSamples(const std::vector<double>& samples, int pointCount);

// One weight per time step (1..timeStepCount) from a time-step curve of N + 1 samples: step i takes
// sample Int(N * ((i - 1) / (n - 1))) (0-based), as a 32-bit float.
std::vector<float> stepWeightsFromSamples(const std::vector<double>& samples, int timeStepCount);

// One weight per time step from custom points: point 1 on the first step, point P on the last, the
// others evenly between, linear in between; as 32-bit floats.
std::vector<float> expandStepPoints(const std::vector<double>& points, int timeStepCount);

// The P points whose spread over the steps (as expandStepPoints spreads them) comes closest to the
// given weights of steps 1..n, by least squares. Weights that are themselves such a spread give their
// points back; with as many points as steps the points are the weights. Needs P <= n.
std::vector<double> fitStepPoints(const std::vector<double>& stepWeights, int pointCount);

// count values read off the values v(1..n) at the even positions q = (n - 1)(i - 1) / (count - 1) + 1,
// linear between neighbours; each result rounded to a 32-bit float. A single value fills every result.
std::vector<double> resampleValues(const std::vector<double>& values, int count);

}  // namespace vorda
