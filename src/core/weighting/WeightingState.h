#pragma once
// The weighting functions of the open non-linear model, one per factor row (index from 1; index 0 is
// kept so that row numbers index directly and is otherwise unused). The weighting editor writes them;
// the non-linear model windows, their model files and the map generators read them.
#include <array>
#include <vector>

#include "core/weighting/WeightingFunction.h"

namespace vorda {

using WeightColumn = std::array<double, 256>;  // the weight of each factor value 0..255

struct WeightingState {
    // Per factor: graph type (Unassigned for a factor the editor has not opened yet), the parameters
    // of all five curve types, the display range and the custom points (their count included).
    std::vector<WeightingFunction> WeightFunctions;
    // Per factor: the weight of each value, as the last generator or interpolation left it.
    std::vector<WeightColumn> WeightTable;
    // Per factor: the largest and smallest table entry as whole numbers (`modwt` sets them).
    std::vector<int> WeightTableMax;
    std::vector<int> WeightTableMin;

    // The highest factor index the arrays hold (-1 when empty).
    int lastFactor() const { return static_cast<int>(WeightFunctions.size()) - 1; }

    // Sizes every array to factors 0..last, keeping what fits; new factors are unassigned with an
    // empty table and range.
    void resize(int last);

    // A non-linear model window opening: factor 1 alone, unassigned, its range 255 and 0.
    void startModel();

    // A non-linear model window closing: every factor unassigned, so the next model's factors start
    // from the editor's default function.
    void clearGraphTypes();

    // WeightTableMax(f) and WeightTableMin(f) from column f of the table: the largest and smallest entry,
    // halves rounded to the even whole number (held within the range of int).
    void storeTableRange(int f);
};

// A factor's function before the editor has ever opened it.
WeightingFunction unassignedWeightingFunction();

}  // namespace vorda
