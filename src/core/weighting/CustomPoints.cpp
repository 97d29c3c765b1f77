#include "core/weighting/CustomPoints.h"

#include <cmath>

namespace vorda {

int pointPosition(int k, int pointCount, int curveSteps) {
    if (pointCount < 2) return 0;
    // Integer division floors these non-negative quotients exactly as Int of the real quotient does.
    return curveSteps * (k - 1) / (pointCount - 1);
}

std::vector<double> interpolatePoints(const std::vector<double>& points, int curveSteps) {
    const int p = static_cast<int>(points.size());
    const int n = curveSteps;
    std::vector<double> samples(static_cast<size_t>(n + 1), p == 1 ? points[0] : 0.0);
    if (p < 2) return samples;
    auto point = [&](int k) { return points[static_cast<size_t>(k - 1)]; };
    for (int i = 0; i <= n; ++i) {
        const int s = (p - 1) * i / n + 1;  // the point at or left of sample i
        const int xl = pointPosition(s, p, n);
        if (xl == i) {
            samples[static_cast<size_t>(i)] = point(s);
            continue;
        }
        // xl < i <= xr here, so s < P and the divisor is at least 1.
        const int xr = pointPosition(s + 1, p, n);
        samples[static_cast<size_t>(i)] = (point(s) * (xr - i) + point(s + 1) * (i - xl)) / (xr - xl);
    }
    return samples;
}

std::vector<double> pointsFromSamples(const std::vector<double>& samples, int pointCount) {
    std::vector<double> points;
    if (samples.empty() || pointCount < 1) return points;
    const double n = static_cast<double>(samples.size() - 1);
    points.reserve(static_cast<size_t>(pointCount));
    for (int k = 1; k <= pointCount; ++k) {
        double index = 0;
        if (pointCount > 1) index = std::floor(n * (static_cast<double>(k - 1) / (pointCount - 1)));
        points.push_back(samples[static_cast<size_t>(index)]);
    }
    return points;
}

std::vector<float> stepWeightsFromSamples(const std::vector<double>& samples, int timeStepCount) {
    std::vector<float> weights;
    if (samples.empty() || timeStepCount < 1) return weights;
    const double n = static_cast<double>(samples.size() - 1);
    weights.reserve(static_cast<size_t>(timeStepCount));
    for (int i = 1; i <= timeStepCount; ++i) {
        // The quotient first, then the product: with 16 steps on 150 intervals step 12 takes sample 109,
        // one below the exact 110, because 150 * (11 / 15) comes out just under 110.
        double index = 0;
        if (timeStepCount > 1) index = std::floor(n * (static_cast<double>(i - 1) / (timeStepCount - 1)));
        weights.push_back(static_cast<float>(samples[static_cast<size_t>(index)]));
    }
    return weights;
}

namespace {

// Where step k (1..n) lies among points 1..P: the point at or before it (0-based) and the fraction of
// the way to the next point.
struct StepPlace {
    size_t at;
    double t;
};

StepPlace stepPlace(int k, int pointCount, int timeStepCount) {
    // A single step takes point 1: there is no second step to spread the points to.
    const double pos =
        timeStepCount > 1 ? static_cast<double>(pointCount - 1) * (k - 1) / (timeStepCount - 1) + 1 : 1.0;
    const double j = std::floor(pos);
    return {static_cast<size_t>(j) - 1, pos - j};
}

}  // namespace

std::vector<float> expandStepPoints(const std::vector<double>& points, int timeStepCount) {
    std::vector<float> weights;
    if (points.empty() || timeStepCount < 1) return weights;
    const int p = static_cast<int>(points.size());
    weights.reserve(static_cast<size_t>(timeStepCount));
    for (int k = 1; k <= timeStepCount; ++k) {
        const StepPlace s = stepPlace(k, p, timeStepCount);
        double w = points[s.at];
        if (s.t != 0) w = (1 - s.t) * points[s.at] + s.t * points[s.at + 1];
        weights.push_back(static_cast<float>(w));
    }
    return weights;
}

std::vector<double> fitStepPoints(const std::vector<double>& stepWeights, int pointCount) {
    const int n = static_cast<int>(stepWeights.size());
    if (n == 0 || pointCount < 1) return {};
    if (pointCount == 1 || n == 1) return std::vector<double>(static_cast<size_t>(pointCount), stepWeights.front());
    if (pointCount > n) return resampleValues(stepWeights, pointCount);
    // Normal equations of the fit: each step ties at most two neighbouring points, so they are
    // tridiagonal. Every segment between points holds a step, so the system is regular.
    const size_t p = static_cast<size_t>(pointCount);
    std::vector<double> diag(p, 0.0), off(p, 0.0), rhs(p, 0.0);
    for (int k = 1; k <= n; ++k) {
        const StepPlace s = stepPlace(k, pointCount, n);
        const double w = stepWeights[static_cast<size_t>(k - 1)];
        if (s.t == 0) {
            diag[s.at] += 1;
            rhs[s.at] += w;
            continue;
        }
        const double l = 1 - s.t;
        diag[s.at] += l * l;
        diag[s.at + 1] += s.t * s.t;
        off[s.at] += l * s.t;
        rhs[s.at] += l * w;
        rhs[s.at + 1] += s.t * w;
    }
    // Symmetric positive definite and tridiagonal: elimination without pivoting is stable.
    for (size_t i = 1; i < p; ++i) {
        const double m = off[i - 1] / diag[i - 1];
        diag[i] -= m * off[i - 1];
        rhs[i] -= m * rhs[i - 1];
    }
    std::vector<double> points(p);
    points[p - 1] = rhs[p - 1] / diag[p - 1];
    for (size_t i = p - 1; i-- > 0;) points[i] = (rhs[i] - off[i] * points[i + 1]) / diag[i];
    return points;
}

std::vector<double> resampleValues(const std::vector<double>& values, int count) {
    std::vector<double> result;
    if (values.empty() || count < 1) return result;
    const size_t n = values.size();
    result.reserve(static_cast<size_t>(count));
    for (int i = 1; i <= count; ++i) {
        const double q = count > 1 ? static_cast<double>(n - 1) * (i - 1) / (count - 1) + 1 : 1.0;
        const double j = std::floor(q);
        const size_t at = static_cast<size_t>(j) - 1;
        double w = values[at];
        if (q != j) w = values[at] + (q - j) * (values[at + 1] - values[at]);
        result.push_back(static_cast<double>(static_cast<float>(w)));
    }
    return result;
}

}  // namespace vorda
