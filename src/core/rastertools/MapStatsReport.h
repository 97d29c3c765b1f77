#pragma once
// The map statistics tool: the second pass over a map's counted cells (population deviation and the
// 256-bin frequency histogram) and the three reports it writes. Which cells count is CountedCells'
// rule (core/shell/MapStatistics.h), the same as in the first pass, GetMapStats.
#include "core/shell/MapStatistics.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorda {

using HistogramCounts = std::array<std::int64_t, 256>;

// The histogram of the map last shown: no counts before the first map (written as empty texts).
struct FrequencyHistogram {
    std::optional<HistogramCounts> counts;
    double min = 0;
    double max = 0;
};

// The bin of value v: round(255 x (v - min) / range), halves to even, held within 0 to 255.
int histogramBin(double v, double min, double range);

// Fills stats.StandardDeviation with the population deviation of the counted cells about stats.Mean
// (0 when no cell counts) and, when histogram is given, the bins of the counted cells between
// stats.Minimum and stats.Maximum (a range of 0 counts as 1). header, when given, receives the map's
// header as read.
// Unlike GetMapStats it passes over nothing: a map or constraint that cannot be read throws
// FileReadError, a constraint holding fewer cells than the map UserError, each naming the file.
void DeviationPass(const std::string& mapPath, const std::string& constraintPath, MapStatistics& stats,
                   HistogramCounts* histogram = nullptr, GridHeader* header = nullptr);

// GetMapStats followed by DeviationPass: the whole record, with DeviationPass' errors.
MapStatistics fullMapStatistics(const std::string& mapPath, const std::string& constraintPath,
                                HistogramCounts* histogram = nullptr, GridHeader* header = nullptr);

// A statistic as the window and the reports show it: rounded to 5 decimals (halves to even), shortest text.
std::string statisticText(double value);

// The statistics text file of one map (constraintPath empty when none is set), lines ending CR LF.
std::string statisticsText(const std::string& mapPath, const std::string& constraintPath, const MapStatistics& stats);

// The cumulative table: its first line, and the line of one map; both end with CR LF.
std::string cumulativeStatisticsHeader();
std::string cumulativeStatisticsLine(const std::string& mapPath, const MapStatistics& stats);

// The frequency histogram table (257 lines ending CR LF): bin i covers min + R x i / 255 to that plus
// R / 255 (R = max - min), each bound rounded to 3 decimals.
std::string frequencyHistogramTable(const FrequencyHistogram& histogram);

}  // namespace vorda
