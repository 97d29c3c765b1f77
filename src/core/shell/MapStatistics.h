#pragma once
// One-pass statistics of a grid's cells.
#include <cstdint>
#include <string>

namespace vorda {

struct MapStatistics {
    double Maximum = 0;
    double Minimum = 0;
    double Mean = 0;               // CellSum / CellCount; 0 when no cell counts
    double StandardDeviation = 0;  // left 0: the callers that need it compute it in a second pass
    std::int64_t CellCount = 0;
    double CellSum = 0;
};

// Statistics of every item after the map's header lines (to the end of the file, whatever the header's
// ncols and nrows) that is not the map's no-data value and whose constraint cell, when a constraint path
// is given, holds exactly 1. Constraint cells pair with map cells by file order; when the constraint ends
// first, its last value applies to the remaining cells. Items are taken by their leading number.
// A map that cannot be read gives all zeros; a constraint that cannot be read throws FileReadError.
MapStatistics GetMapStats(const std::string& mapPath, const std::string& constraintPath = {});

}  // namespace vorda
