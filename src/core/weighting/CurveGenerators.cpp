/*
 * Turns a graph type and its parameters into sampled curves, and these into weight tables, step
 * weights and the points kept in a WeightingFunction. Formula curves go through sampleCurve, which
 * takes its limits and early refusals from setUp. generate and generateStepCurve write to the
 * function only after sampling has succeeded, while weightTable and stepCurve recompute from what
 * is stored and change nothing. graphScale and graphY separately map values to picture heights.
 */
#include "core/weighting/CurveGenerators.h"

#include <cmath>
#include <utility>

#include "core/weighting/CustomPoints.h"

namespace vorda {

namespace {

const char* const kNotComputable = "The curve cannot be computed from these parameters.";

struct Formula {
    double a = 0, b = 1;  // the abscissa runs from a to b
    double rangeMax = 0, rangeMin = 0;
    std::string refusal;
};

// Range of the abscissa, display range and the up-front refusals of each type.
Formula setUp(GraphType type, const GraphParameters& p) {
    Formula f;
    switch (type) {
        case GraphType::Linear:
            f.rangeMax = p[1];
            f.rangeMin = p[0];
            break;
        case GraphType::Triangle: {
            const double s = p[0], v = p[1], e = p[2];
            f.b = 2;
            f.rangeMax = v;
            f.rangeMin = s;
            // The centre value may lie outside both ends, so all three are compared: 5, 1 and 8
            // give the range 1 to 8.
            if (f.rangeMin > e) f.rangeMin = e;
            if (f.rangeMin > v) f.rangeMin = v;
            if (f.rangeMax < e) f.rangeMax = e;
            if (f.rangeMax < s) f.rangeMax = s;
            break;
        }
        case GraphType::Bell:
            if (p[3] == 0) f.refusal = "The standard deviation must not be 0.";
            f.rangeMax = p[1];
            f.rangeMin = p[0];
            break;
        case GraphType::Sine:
            if (p[2] == 0) f.refusal = "The period must not be 0.";
            // Over 0..pi a p[2] of 1 gives half a wave and 0.5 a whole one.
            f.b = GraphPi;
            f.rangeMax = p[1];
            f.rangeMin = p[0];
            break;
        case GraphType::Exponential:
            // The flag is a check box; any other value could not be written to a graph record.
            if (p[3] != 0 && p[3] != 1) f.refusal = "The invert flag must be 0 or 1.";
            f.rangeMax = p[1];
            f.rangeMin = p[0];
            break;
        default:
            f.refusal = type == GraphType::Points ? "Custom points are not computed from a formula."
                                                  : "The function has no graph type.";
    }
    return f;
}

// Growth base of the exponential: Invert turns the rate into its reciprocal, a negative rate likewise.
double growthBase(const GraphParameters& p) {
    double k = p[2];
    if (p[3] != 0) k = -k;
    // A rate of 4 stays 4; inverted it becomes -4 and then 0.25. A rate of -4 gives 0.25 as it
    // stands and 4 when inverted.
    if (k < 0) k = -1 / k;
    return k;
}

double bellValue(double x, double centre, double deviation) {
    // Not normalised: the value is 1 at the centre. The deviation is a divisor, so setUp has to
    // refuse 0 before this is called.
    return std::exp(-((x - centre) * (x - centre)) / 2 / (deviation * deviation));
}

}  // namespace

CurveResult sampleCurve(GraphType type, const GraphParameters& p, int curveSteps) {
    CurveResult result;
    Formula f = setUp(type, p);
    if (!f.refusal.empty() || curveSteps < 1) {
        result.refusal = f.refusal.empty() ? kNotComputable : f.refusal;
        return result;
    }
    const double mx = f.rangeMax, mn = f.rangeMin;

    double k = 0, bellFloor = 0;
    if (type == GraphType::Exponential) {
        k = growthBase(p);
        // Both rates lead to base 1, for which the divisor k - 1 in the formula below would be 0.
        if (k == 1) {
            result.refusal = "A growth rate of 1 or -1 gives no curve.";
            return result;
        }
    } else if (type == GraphType::Bell) {
        // The lower end of the Gaussian becomes the base.
        bellFloor = bellValue(0, p[2], p[3]);
        // The end farther from the centre is the lower one: with a centre of 0.25 that is x = 1,
        // where the curve then meets mn.
        const double right = bellValue(1, p[2], p[3]);
        if (right < bellFloor) bellFloor = right;
    }

    std::vector<double> samples(static_cast<size_t>(curveSteps) + 1);
    for (int i = 0; i <= curveSteps; ++i) {
        const double t = static_cast<double>(i) / curveSteps;
        const double x = f.a + (f.b - f.a) * t;
        double y = 0;
        switch (type) {
            case GraphType::Linear:
                y = mn + (mx - mn) * x;
                break;
            case GraphType::Triangle:
                y = p[0] + (p[1] - p[0]) * x;
                // The second leg is measured back from the end: parameters 0, 10, 4 give 4 + 6 *
                // 0.5 = 7 at x = 1.5. At x = 1 both legs give p[1].
                if (x > 1) y = p[2] + (p[1] - p[2]) * (2 - x);
                break;
            case GraphType::Bell:
                // Stretches the bell so that its floor maps to mn and its peak to mx. A deviation
                // so large that bellFloor rounds to 1 makes the divisor 0, which the finite check
                // below catches.
                y = mn + ((mx - mn) * (bellValue(x, p[2], p[3]) - bellFloor)) / (1 - bellFloor);
                break;
            case GraphType::Sine: {
                const double r = std::sin(x / p[2] + GraphPi / 2 + p[3]);
                y = (mx - mn) * ((r + 1) / 2) + mn;
                break;
            }
            case GraphType::Exponential:
                // The fraction runs from 0 at x = 0 to 1 at x = 1. With k = 4, mn = 0 and mx = 9,
                // the midpoint is 9 * (2 - 1) / 3 = 3.
                y = mn + (mx - mn) * ((std::pow(k, x) - 1) / (k - 1));
                break;
            default:
                break;
        }
        if (!std::isfinite(y)) {
            result.refusal = kNotComputable;
            return result;
        }
        samples[static_cast<size_t>(i)] = y;
    }
    result.curve = Curve{std::move(samples), mx, mn};
    return result;
}

WeightTableResult generate(WeightingFunction& fn, GraphType type, const GraphParameters& parameters) {
    CurveResult c = sampleCurve(type, parameters, WeightCurveSteps);
    // The assignments to fn must stay behind this check, so that a refusal leaves it unchanged.
    if (!c.ok()) return {{}, std::move(c.refusal)};
    fn.displayMax = c.curve.rangeMax;
    fn.displayMin = c.curve.rangeMin;
    // Keeps the point count and re-reads only the values; this must happen before the return moves
    // the samples away.
    fn.points = pointsFromSamples(c.curve.samples, fn.pointCount());
    fn.type = type;
    fn.parametersOf(type) = parameters;
    return {std::move(c.curve.samples), {}};
}

WeightTableResult weightTable(const WeightingFunction& fn) {
    if (fn.type == GraphType::Points) {
        if (fn.pointCount() < MinPointCount) return {{}, "A custom graph needs two points at least."};
        return {interpolatePoints(fn.points, WeightCurveSteps), {}};
    }
    if (!isCurveType(fn.type)) return {{}, "The function has no graph type."};
    CurveResult c = sampleCurve(fn.type, fn.parametersOf(fn.type), WeightCurveSteps);
    if (!c.ok()) return {{}, std::move(c.refusal)};
    return {std::move(c.curve.samples), {}};
}

StepCurveResult generateStepCurve(WeightingFunction& fn, GraphType type, const GraphParameters& parameters,
                                  int timeStepCount) {
    StepCurveResult result;
    if (timeStepCount < 1) {
        result.refusal = "The model has no time steps.";
        return result;
    }
    CurveResult c = sampleCurve(type, parameters, timeStepCurveSteps(timeStepCount));
    if (!c.ok()) {
        result.refusal = std::move(c.refusal);
        return result;
    }
    result.stepWeights = stepWeightsFromSamples(c.curve.samples, timeStepCount);
    fn.displayMax = c.curve.rangeMax;
    fn.displayMin = c.curve.rangeMin;
    // The fit uses the weights already rounded to 32 bits, not the finer samples, so the points
    // follow what the steps really get.
    fn.points = fitStepPoints(std::vector<double>(result.stepWeights.begin(), result.stepWeights.end()),
                              fn.pointCount());
    // writeStepRecord writes points as 32-bit values, so rounding here keeps fn in step with its
    // record.
    for (double& v : fn.points) v = static_cast<float>(v);
    fn.type = type;
    fn.parametersOf(type) = parameters;
    result.samples = std::move(c.curve.samples);
    return result;
}

StepCurveResult stepCurve(const WeightingFunction& fn, int timeStepCount) {
    StepCurveResult result;
    if (timeStepCount < 1) {
        result.refusal = "The model has no time steps.";
        return result;
    }
    if (fn.type == GraphType::Points) {
        if (fn.pointCount() < MinPointCount) {
            result.refusal = "A custom graph needs two points at least.";
            return result;
        }
        result.samples = interpolatePoints(fn.points, timeStepCurveSteps(timeStepCount));
        // The weights come straight from the points, not from the samples: points 0, 10, 4 over
        // five steps give 0, 5, 10, 7, 4.
        result.stepWeights = expandStepPoints(fn.points, timeStepCount);
        return result;
    }
    if (!isCurveType(fn.type)) {
        result.refusal = "The function has no graph type.";
        return result;
    }
    CurveResult c = sampleCurve(fn.type, fn.parametersOf(fn.type), timeStepCurveSteps(timeStepCount));
    if (!c.ok()) {
        result.refusal = std::move(c.refusal);
        return result;
    }
    result.stepWeights = stepWeightsFromSamples(c.curve.samples, timeStepCount);
    result.samples = std::move(c.curve.samples);
    return result;
}

GraphScale graphScale(double max, double min, double widening) {
    GraphScale s;
    // A falling curve may arrive with its limits reversed: max 0 and min 10 become 10 and 0, with
    // top 11 and bottom -1.
    if (max < min) std::swap(max, min);
    // A constant curve would leave graphY a divisor of 0; 5 and 5 with a widening of 1 become 6
    // and 4.
    if (max == min) {
        max += widening;
        min -= widening;
    }
    s.curMax = max;
    s.curMin = min;
    s.top = max + (max - min) * 0.1;
    s.bottom = min - (max - min) * 0.1;
    return s;
}

double graphY(const GraphScale& scale, double v, double height) {
    // Coordinates grow downwards: top lands on 0, bottom on height. With top 11, bottom -1 and
    // height 120, the value 10 lies at 120 * 1 / 12 = 10.
    return height * (scale.top - v) / (scale.top - scale.bottom);
}

}  // namespace vorda
