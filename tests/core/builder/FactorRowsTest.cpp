/*
 * Checks how the rows that remain after a removal close up, and where rows stand when the list is
 * scrolled. keptSlots builds the flags, compactionMoves turns them into moves, and afterMoves
 * replays these in the order given, failing on a move into a taken slot or on a gap.
 */
#include <gtest/gtest.h>

#include "core/builder/FactorRows.h"

namespace vorda {
namespace {

// Slots count from 1, so there is one flag more than n and flag 0 stays false.
std::vector<bool> keptSlots(std::initializer_list<int> kept, int n) {
    std::vector<bool> slots(static_cast<size_t>(n) + 1, false);
    for (int i : kept) slots[static_cast<size_t>(i)] = true;
    return slots;
}

// Applies the moves to slot contents and returns what slots 1..M hold.
std::vector<int> afterMoves(std::initializer_list<int> kept, int n) {
    // Each kept slot holds its own number and 0 means empty, so the result shows which row ended
    // where.
    std::vector<int> slot(static_cast<size_t>(n) + 1, 0);
    for (int i : kept) slot[static_cast<size_t>(i)] = i;
    for (const RowMove& m : compactionMoves(keptSlots(kept, n))) {
        EXPECT_EQ(slot[static_cast<size_t>(m.to)], 0) << "move into a taken slot " << m.to;
        slot[static_cast<size_t>(m.to)] = slot[static_cast<size_t>(m.from)];
        slot[static_cast<size_t>(m.from)] = 0;
    }
    std::vector<int> rows;
    for (int i = 1; i <= n; ++i)
        if (slot[static_cast<size_t>(i)]) rows.push_back(slot[static_cast<size_t>(i)]);
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_NE(slot[i + 1], 0) << "gap at slot " << i + 1;
    return rows;
}

TEST(CompactionMoves, RowsKeepTheirOrderInTheFirstSlots) {
    // Row 1 is in place already, so only 3 and 5 move, to the next free slots 2 and 3.
    EXPECT_EQ(compactionMoves(keptSlots({1, 3, 5}, 5)), (std::vector<RowMove>{{3, 2}, {5, 3}}));
    EXPECT_EQ(afterMoves({1, 3, 5}, 5), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(compactionMoves(keptSlots({4, 5}, 5)), (std::vector<RowMove>{{4, 1}, {5, 2}}));
    EXPECT_EQ(afterMoves({2, 7, 8, 10}, 10), (std::vector<int>{2, 7, 8, 10}));
}

TEST(CompactionMoves, NothingMovesWhenOnlyTheLastRowsGo) {
    EXPECT_TRUE(compactionMoves(keptSlots({1, 2, 3}, 5)).empty());
    EXPECT_TRUE(compactionMoves(keptSlots({1, 2, 3, 4, 5}, 5)).empty());
    EXPECT_TRUE(compactionMoves(keptSlots({}, 5)).empty());
    EXPECT_TRUE(compactionMoves({false}).empty());
}

TEST(FactorRowGeometry, FourRowsShownAndTheScrollRange) {
    // Unscrolled linear rows at 480, 1320, 2160, 3000; the fifth is hidden.
    EXPECT_EQ(factorRowTop(1, 1, 480), 480);
    EXPECT_EQ(factorRowTop(4, 1, 480), 3000);
    EXPECT_TRUE(factorRowShown(factorRowTop(4, 1, 480)));
    EXPECT_FALSE(factorRowShown(factorRowTop(5, 1, 480)));
    EXPECT_FALSE(factorRowShown(factorRowTop(1, 2, 240)));
    EXPECT_EQ(factorRowTop(5, 2, 240), 2760);
    // The maximum is the count less 3, but at least 1: 5 rows give 2.
    EXPECT_EQ(factorScrollMaximum(0), 1);
    EXPECT_EQ(factorScrollMaximum(3), 1);
    EXPECT_EQ(factorScrollMaximum(4), 1);
    EXPECT_EQ(factorScrollMaximum(5), 2);
    EXPECT_EQ(factorScrollMaximum(100), 97);
}

}  // namespace
}  // namespace vorda
