#pragma once
// The non-linear builder's side of the weighting functions: the identity a new or reset factor gets,
// and the labels of the curve preview's display range.
#include <array>
#include <string>

#include "core/weighting/WeightingFunction.h"

namespace vorda {

// Makes fn the identity, linear from 0 to 255, and sets every curve type's parameters to the
// editor's defaults; table gets weight v for value v. The custom points are kept, their count set
// to 32 (points that were missing become 1).
void resetToIdentity(WeightingFunction& fn, std::array<double, 256>& table);

// The text of a preview range label: the value rounded (halves to even) to 3 - (digits of its whole
// part) decimals, none when that is negative (255 -> "255", 5.25 -> "5.25").
std::string curveRangeLabel(double value);

}  // namespace vorda
