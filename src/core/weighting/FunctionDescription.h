#pragma once
// The description of a factor's function in the ".inf" metadata of generated maps.
#include <string>

#include "core/weighting/WeightingFunction.h"

namespace vorda {

// The weighting-function block: CRLF, TAB "Single factor weighting function: " CRLF,
// TAB + 4 blanks "Type: " and the type part, then a final CRLF.
std::string describeWeightingFunction(const WeightingFunction& fn);

// The time-step-function block: as above with the title "Time step function: ", the capitalised
// "Custom Graph Containing", and no final CRLF.
std::string describeTimeStepFunction(const WeightingFunction& fn);

}  // namespace vorda
