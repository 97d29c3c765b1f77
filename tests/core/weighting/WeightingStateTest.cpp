/*
 * Checks the weight tables kept for each factor: what startModel() and resize() leave in them, and
 * how storeTableRange() turns a table's extremes into integer bounds.
 */
#include "core/weighting/WeightingState.h"

#include <climits>
#include <gtest/gtest.h>

namespace vorda {
namespace {

TEST(WeightingStateTest, StartAndGrowKeepWhatFits) {
    WeightingState w;
    w.startModel();
    EXPECT_EQ(w.lastFactor(), 1);
    EXPECT_EQ(w.WeightTableMax[1], 255);
    EXPECT_EQ(w.WeightTableMin[1], 0);
    w.WeightTable[1][10] = 4.5;
    w.resize(3);
    EXPECT_EQ(w.lastFactor(), 3);
    EXPECT_EQ(w.WeightTable[1][10], 4.5);
    EXPECT_EQ(w.WeightFunctions[3].type, GraphType::Unassigned);
    w.WeightFunctions[2].type = GraphType::Bell;
    w.clearGraphTypes();
    EXPECT_EQ(w.WeightFunctions[2].type, GraphType::Unassigned);
    // resize() takes the index of the last factor, not a count, so -1 leaves none.
    w.resize(-1);
    EXPECT_EQ(w.lastFactor(), -1);
}

TEST(WeightingStateTest, TableRangeRoundsHalvesToEvenAndStaysWithinInt) {
    // Ties go to the even neighbour, -1.5 to -2 and 3.5 to 4; values past the range of int, such
    // as 1e300, stop at its limits.
    const struct {
        double low, high;
        int min, max;
    } cases[] = {{0.5, 2.5, 0, 2}, {-1.5, 3.5, -2, 4}, {-1e300, 1e300, INT_MIN, INT_MAX}};
    for (const auto& c : cases) {
        WeightingState w;
        w.resize(1);
        w.WeightTable[1].fill(0.0);
        w.WeightTable[1][0] = c.low;
        w.WeightTable[1][255] = c.high;
        w.storeTableRange(1);
        EXPECT_EQ(w.WeightTableMin[1], c.min) << c.low;
        EXPECT_EQ(w.WeightTableMax[1], c.max) << c.high;
    }
    WeightingState none;
    none.storeTableRange(4);  // a factor the arrays do not hold is left alone
    EXPECT_EQ(none.lastFactor(), -1);
}

}  // namespace
}  // namespace vorda
