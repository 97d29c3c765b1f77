/*
 * Checks the numbers behind the overview graph, from the factors' display ranges to the points of
 * a drawn line. overviewRange reduces the weighting functions to one top and bottom, graphScale
 * widens that pair into the limits of the view, and overviewLine uses those limits to turn samples
 * into x and y coordinates. The tests feed each stage by hand, so a failure points to a single
 * stage.
 */
#include "core/timestep/StepOverview.h"

#include <gtest/gtest.h>

namespace vorda {
namespace {

WeightingFunction ranged(double max, double min) {
    WeightingFunction fn;
    fn.displayMax = max;
    fn.displayMin = min;
    return fn;
}

TEST(StepOverview, RangeOverEveryFactorUnscaledAndScaled) {
    struct Case {
        const char* name;
        std::vector<WeightingFunction> functions;
        std::vector<double> scales;
        double top, bottom;
    };
    // Entry 0 is no factor and is left out, which is why 99 and -99 do not show in the result. An
    // empty scale list means unscaled. With scales 0, 2, 3 the factors span 2 * 0.5 = 1 to 2 * 1.5
    // = 3, and 3 to 3.
    const Case cases[] = {
        {"defaults", {ranged(99, -99), ranged(1, 1), ranged(1, 1)}, {}, 1, 1},
        {"inverted range counts both ends", {{}, ranged(0.5, 1.5), ranged(1, 1)}, {}, 1.5, 0.5},
        {"scaled by model weights", {{}, ranged(1.5, 0.5), ranged(1, 1)}, {0, 2, 3}, 3, 1},
        {"a missing weight scales by 0", {{}, ranged(2, 1), ranged(3, 2)}, {0, 1}, 2, 0},
        {"no factor", {{}}, {}, 0, 0},
    };
    for (const Case& c : cases) {
        const OverviewRange r = overviewRange(c.functions, c.scales);
        EXPECT_DOUBLE_EQ(r.top, c.top) << c.name;
        EXPECT_DOUBLE_EQ(r.bottom, c.bottom) << c.name;
    }
}

TEST(StepOverview, ScaleOfTheViewOpensAnEmptyRangeAndAddsMargins) {
    // Equal ends are first moved apart by 0.1 each; the margin is then a tenth of the span, 0.02
    // here and 0.2 for the range 1 to 3.
    GraphScale s = graphScale(1, 1, StepRangeWidening);
    EXPECT_DOUBLE_EQ(s.curMax, 1.1);
    EXPECT_DOUBLE_EQ(s.curMin, 0.9);
    EXPECT_DOUBLE_EQ(s.top, 1.12);
    EXPECT_DOUBLE_EQ(s.bottom, 0.88);
    s = graphScale(3, 1, StepRangeWidening);
    EXPECT_DOUBLE_EQ(s.top, 3.2);
    EXPECT_DOUBLE_EQ(s.bottom, 0.8);
}

TEST(StepOverview, LineKeepsEverySampleWhenThePictureIsWideEnough) {
    const std::vector<double> samples{1, 2, 3};
    const GraphScale scale = graphScale(3, 1, StepRangeWidening);  // top 3.2, bottom 0.8
    const OverviewLine line = overviewLine(samples.data(), samples.size(), 1, scale, 100, 240, 10);
    ASSERT_EQ(line.x.size(), 3u);
    EXPECT_DOUBLE_EQ(line.x[0], 0);
    EXPECT_DOUBLE_EQ(line.x[1], 50);
    EXPECT_DOUBLE_EQ(line.x[2], 100);
    // (3.2 - 1) / 2.4 * 240 = 220, as y grows downwards from the top limit.
    EXPECT_DOUBLE_EQ(line.y[0], 220);
    EXPECT_DOUBLE_EQ(line.y[2], 20);
    // A factor weight multiplies the samples.
    const OverviewLine doubled = overviewLine(samples.data(), samples.size(), 2, scale, 100, 240, 10);
    // The weight does not touch the scale: sample 1 is drawn as 2, at (3.2 - 2) / 2.4 * 240 = 120.
    EXPECT_DOUBLE_EQ(doubled.y[0], 120);
}

TEST(StepOverview, LineIsThinnedToOneSegmentPerColumnAndKeepsBothEnds) {
    // 30001 samples make 30000 intervals; limited to 200 segments, the line has 201 points.
    std::vector<double> samples(30001);
    for (size_t j = 0; j < samples.size(); ++j) samples[j] = static_cast<double>(j);
    const GraphScale scale = graphScale(30000, 0, StepRangeWidening);
    const OverviewLine line = overviewLine(samples.data(), samples.size(), 1, scale, 1000, 500, 200);
    ASSERT_EQ(line.x.size(), 201u);
    EXPECT_DOUBLE_EQ(line.x.front(), 0);
    EXPECT_DOUBLE_EQ(line.x.back(), 1000);
    EXPECT_DOUBLE_EQ(line.y.back(), graphY(scale, 30000, 500));
    for (size_t i = 1; i < line.x.size(); ++i) EXPECT_LT(line.x[i - 1], line.x[i]);
    // One sample spans no interval, so no line comes back.
    EXPECT_TRUE(overviewLine(samples.data(), 1, 1, scale, 1000, 500, 200).x.empty());
}

}  // namespace
}  // namespace vorda
