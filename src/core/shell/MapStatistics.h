#pragma once
// One-pass statistics of a grid's cells, and the stream of the cells that count for them.
#include "core/shell/AsciiGrid.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vorda {

struct MapStatistics {
    double Maximum = 0;
    double Minimum = 0;
    double Mean = 0;               // CellSum / CellCount; 0 when no cell counts
    double StandardDeviation = 0;  // left 0: the callers that need it compute it in a second pass
    std::int64_t CellCount = 0;
    double CellSum = 0;
};

// The cells of a map that count for its statistics: every item after the map's header lines (to the end
// of the file, whatever the header's ncols and nrows) that is not the map's no-data value (the text after
// the last blank of the sixth header line; none with fewer lines) and whose constraint cell, when a
// constraint is given, holds exactly 1. Constraint cells pair with map cells by file order, whatever the
// two header lengths. Items are taken by their leading number (0 when there is none).
class CountedCells {
public:
    // What happens when the constraint ends before the map.
    enum class ShortConstraint {
        KeepLast,  // its last value applies to the remaining cells
        Fail,      // UserError naming both files
    };

    // Opens the map, then the constraint (none when constraintPath is empty), and reads past their
    // header lines. Throws FileReadError when either cannot be opened.
    CountedCells(const std::string& mapPath, const std::string& constraintPath, ShortConstraint rule);
    ~CountedCells();
    CountedCells(const CountedCells&) = delete;
    CountedCells& operator=(const CountedCells&) = delete;

    // The map's header as read.
    const GridHeader& header() const { return header_; }

    // The next counted values in reading order (possibly none); false once the map has been read.
    // Throws FileReadError when a file cannot be read further, UserError for a short constraint under Fail.
    bool next(std::span<const double>& counted);

private:
    std::unique_ptr<ItemReader> map_;
    std::unique_ptr<ItemReader> constraint_;
    ShortConstraint rule_;
    GridHeader header_;
    double lastKeep_ = 1;
    bool done_ = false;
    std::vector<double> values_, keep_, counted_;
};

// Statistics of the counted cells (CountedCells with ShortConstraint::KeepLast).
// A map that cannot be read gives all zeros; a constraint that cannot be opened throws FileReadError.
MapStatistics GetMapStats(const std::string& mapPath, const std::string& constraintPath = {});

}  // namespace vorda
