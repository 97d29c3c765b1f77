/*
 * Checks how typed weights become numbers, slider positions and slider ranges. Reading a weight is
 * lenient and takes the leading number, while a slider position needs the whole text to be a
 * number.
 */
#include <gtest/gtest.h>

#include "core/builder/LinearWeights.h"

namespace vorda {
namespace {

TEST(LinearWeights, RangeWidensToHoldTheWeight) {
    struct Case {
        double w;
        SliderRange before, after;
    };
    // The range only grows: the end that the weight does not pass stays as it was. 100.5 lifts the
    // upper bound to 101 and leaves the lower at 1.
    const Case cases[] = {
        {150, {1, 100}, {1, 151}},        // a whole weight beyond gets a bound one step beyond it
        {50, {1, 100}, {1, 100}},
        {99.5, {1, 100}, {1, 100}},
        {100.5, {1, 100}, {1, 101}},
        {0.5, {1, 100}, {0, 100}},
        {-3.5, {1, 100}, {-5, 100}},
        {0, {1, 100}, {-1, 100}},          // an emptied box counts as 0
        {-2, {-10, -5}, {-10, -2}},
        {32767, {1, 100}, {1, 32767}},     // never above 32767
        {-32767, {1, 100}, {-32768, 100}},
    };
    for (const Case& c : cases) EXPECT_EQ(widenedRange(c.w, c.before), c.after) << c.w;
}

TEST(LinearWeights, ValuesFractionsClampAndSliderPosition) {
    EXPECT_EQ(weightValue("12abc"), 12);
    EXPECT_EQ(weightValue(""), 0);
    EXPECT_EQ(weightValue("abc"), 0);
    EXPECT_DOUBLE_EQ(weightFraction(3.5), 0.5);
    EXPECT_DOUBLE_EQ(weightFraction(-3.5), 0.5);
    EXPECT_DOUBLE_EQ(weightFraction(7), 0);
    EXPECT_EQ(clampedWeight(40000), 32767);
    EXPECT_EQ(clampedWeight(-40000), -32767);
    // No value means that the weight is within the limits and needs no correction.
    EXPECT_EQ(clampedWeight(32767), std::nullopt);

    EXPECT_EQ(sliderPosition("0.5"), 0);   // halves to even
    EXPECT_EQ(sliderPosition("-3.5"), -4);
    EXPECT_EQ(sliderPosition("2.5"), 2);
    EXPECT_EQ(sliderPosition(" 150 "), 150);
    EXPECT_EQ(sliderPosition(""), std::nullopt);
    EXPECT_EQ(sliderPosition("12abc"), std::nullopt);
    EXPECT_EQ(sliderPosition("1e300"), std::nullopt);
}

TEST(LinearWeights, RunWeightRoundsHalvesToEvenWithinTheRange) {
    // Takes the leading number, rounds it and holds it within -32767 to 32767; text without a
    // number gives 0.
    const std::pair<const char*, int> cases[] = {{"2.5", 2},    {"3.5", 4},         {"-2.5", -2},       {"60", 60},
                                                 {"abc", 0},    {"12abc", 12},      {"40000", 32767},   {"-1e300", -32767}};
    for (const auto& [text, weight] : cases) EXPECT_EQ(factorWeight(text), weight) << text;
}

TEST(LinearWeights, ScaleSpansTheWeightsInUse) {
    EXPECT_EQ(scaledRange({5, 10, 3}), (SliderRange{3, 10}));
    // The bounds are whole numbers that still enclose both weights. An empty list has no smallest
    // or largest weight and so gives no range.
    EXPECT_EQ(scaledRange({2.5, 7.5}), (SliderRange{2, 8}));
    EXPECT_EQ(scaledRange({-32767, 32767}), (SliderRange{-32767, 32767}));
    EXPECT_EQ(scaledRange({}), std::nullopt);
}

}  // namespace
}  // namespace vorda
