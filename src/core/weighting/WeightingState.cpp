/*
 * Keeps four parallel arrays, indexed by factor row, in step with each other. resize is the one
 * place that sets their common length, and storeTableRange relies on it: it checks the row against
 * WeightFunctions alone before indexing the other arrays.
 */
#include "core/weighting/WeightingState.h"

#include <algorithm>
#include <climits>

#include "core/shell/NumberText.h"

namespace vorda {

WeightingFunction unassignedWeightingFunction() {
    WeightingFunction fn;
    fn.type = GraphType::Unassigned;
    return fn;
}

void WeightingState::resize(int last) {
    // A last index of 3 gives 4 entries; -1 or less gives none.
    const size_t size = static_cast<size_t>(std::max(last, -1) + 1);
    WeightFunctions.resize(size, unassignedWeightingFunction());
    WeightTable.resize(size, WeightColumn{});
    WeightTableMax.resize(size, 0);
    WeightTableMin.resize(size, 0);
}

void WeightingState::startModel() {
    // resize keeps existing entries, so the arrays are emptied first to drop the previous model's
    // rows.
    WeightFunctions.clear();
    WeightTable.clear();
    WeightTableMax.clear();
    WeightTableMin.clear();
    resize(1);
    WeightTableMax[1] = 255;
    WeightTableMin[1] = 0;
}

void WeightingState::clearGraphTypes() {
    // Array lengths, tables and ranges stay as they are.
    for (WeightingFunction& fn : WeightFunctions) fn = unassignedWeightingFunction();
}

void WeightingState::storeTableRange(int f) {
    if (f < 0 || f > lastFactor()) return;
    const WeightColumn& column = WeightTable[static_cast<size_t>(f)];
    double mx = column[0], mn = column[0];
    for (double v : column) {
        if (v > mx) mx = v;
        if (v < mn) mn = v;
    }
    auto whole = [](double v) {
        // Converting a double outside the range of int is undefined behaviour, so the value is
        // clamped before the cast.
        const double clamped = std::clamp(v, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX));
        return static_cast<int>(roundToInteger(clamped));
    };
    WeightTableMax[static_cast<size_t>(f)] = whole(mx);
    WeightTableMin[static_cast<size_t>(f)] = whole(mn);
}

}  // namespace vorda
