// The map statistics' reads: a map with itself as its constraint, both passes and the reports.
#include "FuzzInput.h"

#include "core/rastertools/MapStatsReport.h"

using namespace vorda;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = "/fuzz/map.asc";
    fuzz::readAsFile(path, data, size, [&] {
        FrequencyHistogram h;
        h.counts.emplace();
        GridHeader header;
        const MapStatistics s = fullMapStatistics(path, "", &*h.counts, &header);
        h.min = s.Minimum;
        h.max = s.Maximum;
        statisticsText(path, "", s);
        cumulativeStatisticsLine(path, s);
        frequencyHistogramTable(h);
        fullMapStatistics(path, path);
    });
    return 0;
}
