#pragma once
// The weights of the linear builder's factor rows. A row's weight is the text of its weight box (it
// may hold a fraction); its slider shows the whole-number position within a range that every row
// shares. Typed weights widen that range, up to +-32767; "Scale Weights" fits it to the weights.
#include <optional>
#include <string_view>
#include <vector>

namespace vorda {

inline constexpr int MaxFactorWeight = 32767;

struct SliderRange {
    int min = 1;
    int max = 100;
    bool operator==(const SliderRange&) const = default;
};

// The weight a weight box's text stands for: its leading number (0 for text that starts with none).
double weightValue(std::string_view text);

// Int(): the whole number at or below w.
double wholePart(double w);
// w - Int(w): the fraction 0 <= f < 1 of a weight (0.5 for -3.5).
double weightFraction(double w);

// The bound a weight beyond +-32767 is clamped to, or nullopt when it lies within.
std::optional<int> clampedWeight(double w);

// The range widened so that it holds the weight w: a bound is moved to Int(w), or one step beyond
// it when w is not whole or lay outside (150 in 1..100 gives 1..151); never above 32767.
SliderRange widenedRange(double w, SliderRange range);

// The slider position of a typed weight: the text as one number rounded to a whole number (halves to
// even), or nullopt when the text is not one number ("", "12abc") or lies beyond the slider's reach.
std::optional<int> sliderPosition(std::string_view text);

// The whole-number weight a run takes from a weight box's text: its leading number rounded (halves to
// even) and held within +-32767.
int factorWeight(std::string_view text);

// "Scale Weights": the range from the smallest to the largest weight, each rounded to a whole number
// (halves to even); nullopt when there are no weights.
std::optional<SliderRange> scaledRange(const std::vector<double>& weights);

}  // namespace vorda
