/*
 * Prepares the picture that shows the curves of all factors together. overviewRange finds the
 * common vertical range, from which the caller's scale is made, and overviewLine turns one
 * factor's samples into points on that scale.
 */
#include "core/timestep/StepOverview.h"

#include <algorithm>
#include <cmath>

namespace vorda {

OverviewRange overviewRange(const std::vector<WeightingFunction>& functions, const std::vector<double>& scales) {
    OverviewRange range;
    // The first value seeds both ends. Starting from the zeros of the struct would pull 0 into a
    // range such as 5 to 9.
    bool first = true;
    for (std::size_t f = 1; f < functions.size(); ++f) {
        // A factor beyond the end of a non-empty scales list is multiplied by 0, so it adds 0 to
        // the range.
        const double k = scales.empty() ? 1.0 : (f < scales.size() ? scales[f] : 0.0);
        // Both products are tried against both ends, because a negative multiplier turns the
        // maximum into the smaller one.
        for (const double v : {k * functions[f].displayMax, k * functions[f].displayMin}) {
            if (first) {
                range.top = range.bottom = v;
                first = false;
            }
            range.top = std::max(range.top, v);
            range.bottom = std::min(range.bottom, v);
        }
    }
    return range;
}

OverviewLine overviewLine(const double* samples, std::size_t sampleCount, double factor, const GraphScale& scale,
                          double width, double height, int columns) {
    OverviewLine line;
    if (sampleCount < 2) return line;
    const std::size_t intervals = sampleCount - 1;
    const std::size_t cols = static_cast<std::size_t>(std::max(columns, 1));
    auto add = [&](std::size_t j) {
        line.x.push_back(width * (static_cast<double>(j) / static_cast<double>(intervals)));
        line.y.push_back(graphY(scale, factor * samples[j], height));
    };
    if (intervals <= cols) {
        line.x.reserve(sampleCount);
        line.y.reserve(sampleCount);
        for (std::size_t j = 0; j < sampleCount; ++j) add(j);
        return line;
    }
    line.x.reserve(cols + 1);
    line.y.reserve(cols + 1);
    // Integer division spreads the picks evenly: 10 intervals on 4 columns take samples 0, 2, 5
    // and 7, and the last sample, 10, is added after the loop so that the curve reaches the right
    // edge.
    for (std::size_t c = 0; c < cols; ++c) add(c * intervals / cols);
    add(intervals);
    return line;
}

}  // namespace vorda
