/*
 * Checks the geometry of the point editor: where handles sit, how near a click must be, and how
 * weights map to heights. Columns divide the width evenly, and handles are centred on them except
 * at the two ends, where they are moved inwards to stay visible. Heights count downwards from the
 * top of the scale.
 */
#include "core/weighting/PointEditor.h"

#include <gtest/gtest.h>

namespace vorda {
namespace {

TEST(PointEditor, HandlesSpreadAcrossTheWidthWithTheEndsInside) {
    const double w = 5535;
    EXPECT_EQ(pointHandleLeft(1, 32, w), 0);
    // Centred on its column at w, the last handle would reach 80 beyond the edge.
    EXPECT_EQ(pointHandleLeft(32, 32, w), w - 160);
    for (int i = 2; i < 32; ++i) {
        // Centre on the point's column, within the rounding of the 32-bit spacing.
        EXPECT_NEAR(pointHandleLeft(i, 32, w) + PointHandleHalf, pointColumn(i, 32, w), 1e-3) << i;
    }
    EXPECT_EQ(pointHandleLeft(2, 2, w), w - 160);
    EXPECT_EQ(pointColumn(1, 5, 100), 0);
    EXPECT_EQ(pointColumn(5, 5, 100), 100);
    EXPECT_EQ(pointColumn(2, 4, 100), 100.0 / 3);
}

TEST(PointEditor, ClickReachByPointCount) {
    struct Case {
        int points;
        double reach;
    };
    // The reach is 3000 divided by the number of points, but at least 250: 5 points give 600, and
    // 32 would give about 94.
    for (const Case c : {Case{2, 1500}, Case{5, 600}, Case{10, 300}, Case{12, 250}, Case{32, 250}, Case{500, 250}}) {
        EXPECT_EQ(pointClickReach(c.points), c.reach) << c.points;
        // With its left edge at 1000 the handle has its centre at 1080. The limit itself still
        // counts as a hit.
        EXPECT_TRUE(withinClickReach(1000, 1080 + c.reach, c.points));
        EXPECT_TRUE(withinClickReach(1000, 1080 - c.reach, c.points));
        EXPECT_FALSE(withinClickReach(1000, 1080 + c.reach + 1, c.points));
        EXPECT_FALSE(withinClickReach(1000, 1080 - c.reach - 1, c.points));
    }
}

TEST(PointEditor, ScaleHasTenPercentMarginsOrderedAndOpened) {
    PointScale s = pointEditorScale(1.5, 0.5);
    EXPECT_DOUBLE_EQ(s.top, 1.6);
    EXPECT_DOUBLE_EQ(s.bottom, 0.4);
    s = pointEditorScale(0.5, 1.5);  // typed the other way round
    EXPECT_DOUBLE_EQ(s.top, 1.6);
    EXPECT_DOUBLE_EQ(s.bottom, 0.4);
    // Equal limits leave no range to take a tenth of, so the scale opens by 0.1 on each side.
    s = pointEditorScale(1, 1);
    EXPECT_DOUBLE_EQ(s.top, 1.1);
    EXPECT_DOUBLE_EQ(s.bottom, 0.9);

    s = pointEditorScale(1.5, 0.5);
    EXPECT_DOUBLE_EQ(weightAtHeight(s, 0, 4575), 1.6);
    EXPECT_DOUBLE_EQ(weightAtHeight(s, 4575, 4575), 0.4);
    // The weight 3.0 lies above the top of 1.6 and still comes back, so neither conversion clamps.
    for (double w : {0.4, 0.5, 0.77, 1.5, 1.6, 3.0})
        EXPECT_NEAR(weightAtHeight(s, heightOfWeight(s, w, 4575), 4575), w, 1e-12);
    // The scale spans 1.2, so (1.6 - 1.5) / 1.2 * 1200 = 100.
    EXPECT_NEAR(heightOfWeight(s, 1.5, 1200), 100, 1e-9);  // one twelfth from the top
    EXPECT_NEAR(heightOfWeight(s, 0.5, 1200), 1100, 1e-9);
}

}  // namespace
}  // namespace vorda
