#pragma once
// The factor rows of the model builders: where a row lies in the scrolled list, how far the list
// scrolls, and how "Delete Checked" closes the gaps that removed rows leave.
#include <vector>

namespace vorda {

// Rows lie 840 twips apart; a row is shown while its top lies within 1..3000 twips of its frame,
// which is four rows at a time.
inline constexpr int FactorRowSpacing = 840;
inline constexpr int FactorRowShownBottom = 3000;
inline constexpr int FactorRowsShown = 4;

// Top of row (from 1) when the list is scrolled to first (the row shown first, from 1); firstTop is
// the top of an unscrolled row 1.
constexpr int factorRowTop(int row, int first, int firstTop) { return FactorRowSpacing * (row - first) + firstTop; }
constexpr bool factorRowShown(int top) { return top >= 1 && top <= FactorRowShownBottom; }
// The row scroll bar's maximum for a number of rows (it starts at 1).
constexpr int factorScrollMaximum(int rows) { return rows >= FactorRowsShown ? rows - (FactorRowsShown - 1) : 1; }

struct RowMove {
    int from = 0;
    int to = 0;
    bool operator==(const RowMove&) const = default;
};

// The moves, in order, that bring the rows left after a deletion into slots 1..M without changing
// their order. kept[i] (i from 1; element 0 is ignored) tells whether slot i still holds a row.
std::vector<RowMove> compactionMoves(std::vector<bool> kept);

}  // namespace vorda
