#pragma once
// ROC analysis of a suitability map against the events of a count: the considered cells are ranked by
// map value, highest first, cut into bins of as nearly equal size as possible, and every bin reports the
// events counted in its cells, their cumulative share and the area (the mean of the cumulative shares).
//
//     const RocRanking ranking = rankRocCells(map.values, map.header.nodata, mask, nBins);
//     const std::vector<std::int64_t> events = rocBinEvents(ranking, counts);   // once per count
//     const RocCurve curve = rocCurve(events);                                  // total 0: no analysis
//
// Ties are split exactly as the classic descending quicksort splits them (middle pivot, ">" and "<"
// scans, swap when lo <= hi), since a bin border can fall among equal values; a stable sort would put
// other cells in the bins. The ranking depends on the values, the mask and the bin count only, so one
// ranking serves every count over the same map.
#include "core/shell/ConstraintMask.h"
#include "core/shell/Grid.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorda {

// The largest bin count.
inline constexpr int kMaxRocBins = 30000;

// The bin count a text gives: a number (as IsNumber takes it) that is a whole number from 1 to
// kMaxRocBins; nullopt otherwise ("Not a Valid Number of Bins!").
std::optional<int> rocBinCount(std::string_view text);

// The sizes of nBins bins over n cells: Round(n / nBins), then each next size Round(cells left / bins
// left), halves to even; the last bin takes what is left.
std::vector<std::size_t> rocBinSizes(std::size_t n, int nBins);

struct RankedCell {
    RankedCell() {}  // left unset, not zeroed: a ranking's cells are all written right after they are made
    RankedCell(float v, std::uint32_t c) : value(v), cell(c) {}
    float value;
    std::uint32_t cell;  // position in file order: (row - 1) * ncols + column - 1
};

struct RocRanking {
    // The considered cells, bin by bin; within a bin in no defined order.
    std::vector<RankedCell> cells;
    // Position of the first cell of bin k (from 0) in cells; nBins + 1 entries, the last = cells.size().
    std::vector<std::size_t> binStarts;
    int bins() const { return static_cast<int>(binStarts.size()) - 1; }
};

// A cell is considered when its value (widened to double) differs from noData, if any, and mask, if
// given, holds 1 for it. Cells are taken row by row from the northern row, as the sort expects them.
// Throws std::invalid_argument for nBins outside 1..kMaxRocBins or a mask of another size.
RocRanking rankRocCells(const Grid<float>& values, std::optional<double> noData, const ConstraintMask* mask,
                        int nBins);

// The events of every bin (bin 1 the highest values first); counts has the map's size.
std::vector<std::int64_t> rocBinEvents(const RocRanking& ranking, const Grid<std::int16_t>& counts);

struct RocCurve {
    std::int64_t total = 0;          // T, the events of all bins
    std::vector<double> cumulative;  // share of T in bins 1..k
    double area = 0;                 // mean of the cumulative shares, summed from bin 1 on
};
// Throws std::invalid_argument when there are no events.
RocCurve rocCurve(const std::vector<std::int64_t>& binEvents);

// The list lines, bin 1 first: "<class>: <events>", the class running from the bin count down to 1.
std::vector<std::string> rocListLines(const std::vector<std::int64_t>& binEvents);

inline constexpr char kRocTableHeader[] = "Suitability Class,Number of Events,Ratio,Cumulative Ratio";

// The ROC table: the header "Suitability Class,Number of Events,Ratio,Cumulative Ratio" and a line per
// bin, bin 1 first: class, events, the 32-bit ratio to the total and the 64-bit running sum of those
// ratios, in their shortest forms; CR LF between lines, none after the last. Throws
// std::invalid_argument when there are no events.
std::string rocTableCsv(const std::vector<std::int64_t>& binEvents);

}  // namespace vorda
