/*
 * Makes the second pass over a map's counted cells and turns the finished record into report text.
 * fullMapStatistics runs GetMapStats first, because DeviationPass needs that pass's mean, minimum
 * and maximum before it can measure the spread or place values in bins. The text functions work on
 * the finished record alone and open no file.
 */
#include "core/rastertools/MapStatsReport.h"

#include "core/shell/AsciiGrid.h"
#include "core/shell/ByteSource.h"
#include "core/shell/ByteStretch.h"
#include "core/shell/FileWriter.h"
#include "core/shell/NumberText.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace vorda {

int histogramBin(double v, double min, double range) {
    return ByteStretch::withSpan(min, range).clampedEntry(v);  // NaN to 0 too, from a range that overflowed
}

// stats must already hold Mean, Minimum and Maximum for the same map and constraint. With cells 2,
// 4 and 6 and mean 4 the squares add up to 8, and the deviation is sqrt(8 / 3), about 1.633.
void DeviationPass(const std::string& mapPath, const std::string& constraintPath, MapStatistics& stats,
                   HistogramCounts* histogram, GridHeader* header) {
    double range = stats.Maximum - stats.Minimum;
    // A map holding one single value would otherwise divide by 0; with a range of 1 its cells land
    // in bin 0.
    if (range == 0) range = 1;
    HistogramCounts bins{};
    CountedCells cells(mapPath, constraintPath, CountedCells::ShortConstraint::Fail);
    std::int64_t n = 0;
    double squares = 0;
    const double mean = stats.Mean;
    const double min = stats.Minimum;
    std::span<const double> chunk;
    while (cells.next(chunk)) {
        n += static_cast<std::int64_t>(chunk.size());
        for (const double v : chunk) squares += (v - mean) * (v - mean);
        if (histogram)
            for (const double v : chunk) ++bins[static_cast<std::size_t>(histogramBin(v, min, range))];
    }
    // No counted cell: the deviation cannot be computed and stays 0, as the window shows it.
    stats.StandardDeviation = n > 0 ? std::sqrt(squares / static_cast<double>(n)) : 0.0;
    // Handed over only after the whole pass, so a read error on the way leaves the caller's
    // histogram and header as they were.
    if (histogram) *histogram = bins;
    if (header) *header = cells.header();
}

MapStatistics fullMapStatistics(const std::string& mapPath, const std::string& constraintPath,
                                HistogramCounts* histogram, GridHeader* header) {
    // An existing map is checked before the first pass, which passes over faults; a missing one
    // goes on to DeviationPass, whose reading throws the error.
    if (pathKind(mapPath) != PathKind::Missing) checkGrid(mapPath);
    MapStatistics stats = GetMapStats(mapPath, constraintPath);
    DeviationPass(mapPath, constraintPath, stats, histogram, header);
    return stats;
}

std::string statisticText(double value) { return shortestText(roundHalfEven(value, 5)); }

std::string statisticsText(const std::string& mapPath, const std::string& constraintPath, const MapStatistics& stats) {
    std::string text;
    auto line = [&text](const char* label, const std::string& value) {
        text += label;
        text += value;
        text += CRLF;
    };
    line("Filename: ", mapPath);
    if (!constraintPath.empty()) line("Constraint: ", constraintPath);
    line("Minimum: ", statisticText(stats.Minimum));
    line("Maximum: ", statisticText(stats.Maximum));
    line("Mean: ", statisticText(stats.Mean));
    line("Standard Deviation: ", statisticText(stats.StandardDeviation));
    line("Cell Count: ", std::to_string(stats.CellCount));
    line("Cell Sum: ", statisticText(stats.CellSum));
    return text;
}

std::string cumulativeStatisticsHeader() {
    return std::string("Filename, Minimum, Maximum, Mean, Standard Deviation, Cell Count, Cell Sum") + std::string(CRLF);
}

// The fields must stay in the order of the column names in cumulativeStatisticsHeader.
std::string cumulativeStatisticsLine(const std::string& mapPath, const MapStatistics& stats) {
    return mapPath + ',' + statisticText(stats.Minimum) + ',' + statisticText(stats.Maximum) + ',' +
           statisticText(stats.Mean) + ',' + statisticText(stats.StandardDeviation) + ',' +
           std::to_string(stats.CellCount) + ',' + statisticText(stats.CellSum) + std::string(CRLF);
}

// With min 10 and max 520 each bin is 510 / 255 = 2 wide, so the row of bin 3 starts "3,16-18,".
// Without counts the 256 rows are still written, their last field empty.
std::string frequencyHistogramTable(const FrequencyHistogram& histogram) {
    std::string text = "Category Number, Category Value Range, Cell Count";
    text += CRLF;
    const double r = histogram.max - histogram.min;
    for (int i = 0; i < 256; ++i) {
        const double lo = histogram.min + (r * i) / 255;
        const double hi = lo + r / 255;
        text += std::to_string(i);
        text += ',';
        text += shortestText(roundHalfEven(lo, 3));
        text += '-';
        text += shortestText(roundHalfEven(hi, 3));
        text += ',';
        if (histogram.counts) text += std::to_string((*histogram.counts)[static_cast<std::size_t>(i)]);
        text += CRLF;
    }
    return text;
}

}  // namespace vorda
