/*
 * Turns weight texts into numbers and keeps the shared slider range wide enough for them. Weights
 * must pass clampedWeight before widenedRange, which casts to int without a check of its own.
 */
#include "core/builder/LinearWeights.h"

#include <algorithm>
#include <cmath>

#include "core/shell/NumberText.h"

namespace vorda {

double weightValue(std::string_view text) { return leadingNumber(text); }

double wholePart(double w) { return std::floor(w); }

double weightFraction(double w) { return w - std::floor(w); }

std::optional<int> clampedWeight(double w) {
    if (w > MaxFactorWeight) return MaxFactorWeight;
    if (w < -MaxFactorWeight) return -MaxFactorWeight;
    return std::nullopt;
}

SliderRange widenedRange(double w, SliderRange range) {
    const double whole = wholePart(w);
    const bool fractional = whole != w;
    const int iw = static_cast<int>(whole);  // |w| <= 32767 once clamped
    // Int() goes down, so -3.5 in 1..100 has iw -4, and the step beyond it makes the range
    // -5..100.
    if (w > 0) {
        if (iw < range.min) range.min = iw;
        if (iw > range.max || (fractional && iw + 1 > range.max)) range.max = std::min(iw + 1, MaxFactorWeight);
    } else {
        if (iw > range.max) range.max = iw;
        if (iw < range.min || (fractional && iw - 1 < range.min)) range.min = iw - 1;
    }
    return range;
}

std::optional<int> sliderPosition(std::string_view text) {
    if (!isNumber(text)) return std::nullopt;
    const double w = leadingNumber(text);
    // The negated test also turns away NaN, and it keeps the cast to int in range.
    if (!(std::abs(w) <= MaxFactorWeight + 1)) return std::nullopt;
    return static_cast<int>(roundToInteger(w));
}

int factorWeight(std::string_view text) {
    // The clamp works on long long, so large values are bounded before they are narrowed to int.
    return static_cast<int>(std::clamp(roundToInteger(leadingNumber(text)), -static_cast<long long>(MaxFactorWeight),
                                       static_cast<long long>(MaxFactorWeight)));
}

std::optional<SliderRange> scaledRange(const std::vector<double>& weights) {
    if (weights.empty()) return std::nullopt;
    const auto [lo, hi] = std::minmax_element(weights.begin(), weights.end());
    auto whole = [](double v) {
        // Clamping first keeps huge weights from overflowing the rounding; the lower bound reaches
        // -32768.
        return static_cast<int>(roundToInteger(std::clamp(v, double(-MaxFactorWeight - 1), double(MaxFactorWeight))));
    };
    return SliderRange{whole(*lo), whole(*hi)};
}

}  // namespace vorda
