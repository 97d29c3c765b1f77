/*
 * Checks that a reset gives a weighting curve its default settings and an identity table without
 * losing points already set, and how range limits become short labels.
 */
#include <gtest/gtest.h>

#include "core/builder/CurvePreview.h"

namespace vorda {
namespace {

TEST(CurvePreview, ResetGivesTheIdentityAndKeepsCustomPoints) {
    WeightingFunction fn;
    fn.type = GraphType::Points;
    fn.parameters[2] = {9, 9, 9, 9};
    fn.displayMax = 40;
    fn.displayMin = -3;
    fn.points = {5, 6, 7};
    std::array<double, 256> table{};
    table.fill(-1);
    resetToIdentity(fn, table);

    EXPECT_EQ(fn.type, GraphType::Linear);
    EXPECT_EQ(fn.parameters, defaultWeightingFunction().parameters);
    EXPECT_EQ(fn.parametersOf(GraphType::Bell), (GraphParameters{0, 255, 0.5, 0.2}));
    EXPECT_EQ(fn.parametersOf(GraphType::Exponential), (GraphParameters{0, 255, 10, 0}));
    EXPECT_EQ(fn.displayMax, 1);
    EXPECT_EQ(fn.displayMin, 1);
    // Three points went in and 32 come out: the old ones stay in front, and the first one added is
    // 1.
    ASSERT_EQ(fn.pointCount(), 32);
    EXPECT_EQ(fn.points[0], 5);
    EXPECT_EQ(fn.points[2], 7);
    EXPECT_EQ(fn.points[3], 1);
    for (int v = 0; v < 256; ++v) ASSERT_EQ(table[static_cast<size_t>(v)], v);
}

TEST(CurvePreview, RangeLabels) {
    EXPECT_EQ(curveRangeLabel(255), "255");
    EXPECT_EQ(curveRangeLabel(0), "0");
    EXPECT_EQ(curveRangeLabel(-1), "-1");
    EXPECT_EQ(curveRangeLabel(501), "501");
    EXPECT_EQ(curveRangeLabel(32767), "32767");
    // Both fractions are shortened to four characters, while whole numbers such as 32767 are shown
    // in full.
    EXPECT_EQ(curveRangeLabel(5.125), "5.12");
    EXPECT_EQ(curveRangeLabel(12.345), "12.3");
    EXPECT_EQ(curveRangeLabel(-0.5), "-0.5");
}

}  // namespace
}  // namespace vorda
