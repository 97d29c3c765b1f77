#pragma once
// What step 2 of the time-step wizard records of its factor grids when it hands them over: factor 1's
// five header values, which fix the model's geometry, and every factor's number of header lines.
#include <string>
#include <vector>

#include "core/shell/AsciiGrid.h"  // GridHeader

namespace vorda {

struct FactorGridFacts {
    GridHeader header;             // factor 1's, held to the grid rule
    std::vector<int> headerLines;  // per factor, in the order of paths
};

// Reads the header of paths[0] and counts the header lines of every path: the items before the first
// numeric one, without a limit on their number. Nothing is allocated for the cells. Throws
// FileReadError naming the grid when one cannot be opened or fails the grid rule (checkGrid).
FactorGridFacts readFactorGridFacts(const std::vector<std::string>& paths);

}  // namespace vorda
