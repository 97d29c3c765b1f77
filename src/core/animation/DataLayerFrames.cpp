#include "core/animation/DataLayerFrames.h"

#include "core/animation/FrameRate.h"
#include "core/shell/NumberText.h"
#include "core/shell/PointCsv.h"
#include "core/shell/PointNumberText.h"

#include <algorithm>
#include <cmath>

namespace vorda {

std::optional<int> outputDimension(std::string_view text) {
    if (!isNumber(text)) return std::nullopt;
    const double v = leadingNumber(text);
    if (!(v >= 1 && v <= kLargestFrameSide) || v != std::floor(v)) return std::nullopt;
    return static_cast<int>(v);
}

std::optional<long long> coupledDimension(double typed, int from, int to) {
    if (from <= 0) return std::nullopt;
    return roundToInteger(static_cast<double>(to) * typed / static_cast<double>(from));
}

float markerRadius(int sizeTwips) { return static_cast<float>(sizeTwips / 2) / 15.0f; }

int trailLength(std::string_view text) {
    const double v = leadingNumber(text, BlankRule::Anywhere);
    // Held within the box's four digits before rounding, so nothing overflows.
    const long long whole = roundToInteger(std::clamp(v, -9999.0, 9999.0));
    return static_cast<int>(std::max(whole, 1LL));
}

std::vector<TrailMarker> trailMarkers(const TrailSettings& trail, int current, int step, int steps) {
    std::vector<TrailMarker> markers;
    if (current < 1) return markers;
    if (trail.mode != TrailMode::FixedLength) {
        const double f = stepColorFraction(trail.mode, 0, step, steps);
        markers.push_back({current, f, f});
        return markers;
    }
    const int length = std::max(trail.length, 1);
    const int first = std::max(1, current - length + 1);
    markers.reserve(static_cast<std::size_t>(current - first + 1));
    for (int j = first; j <= current; ++j) {
        // The playback's rule for a fixed trail at the marker's place in it: (css - 1) / (L - 1).
        const double range = stepColorFraction(TrailMode::FixedLength, length, j - first + 1, steps);
        const double palette =
            first == current ? 1.0 : static_cast<double>(j - first) / static_cast<double>(current - first);
        markers.push_back({j, range, palette});
    }
    return markers;
}

PackedColor markerColor(PointColorRule rule, const TrailMarker& marker, const FileColors& colors,
                        std::span<const PackedColor, 256> palette) {
    const double f = rule == PointColorRule::FollowPalette ? marker.palettePosition : marker.rangePosition;
    return stepColor(rule, f, colors, palette);
}

std::array<int, kLabelCells> labelColumns(std::string_view header, const std::array<std::string, kLabelCells>& names) {
    std::array<int, kLabelCells> columns{};
    for (std::size_t c = 0; c < names.size(); ++c) {
        if (names[c].empty()) continue;
        try {
            const int p = CsvFieldIndex(header, names[c]);
            if (p != -1) columns[c] = p;
        } catch (const CsvLineTooLong&) {
            // a header past the addressable length names no column
        }
    }
    return columns;
}

std::string labelText(std::string_view line, int column) {
    try {
        return CsvField(line, column).value_or("-1");
    } catch (const CsvLineTooLong&) {
        return "-1";
    }
}

LabelPlace labelPosition(int cell, double W, double H, double w, double h) {
    const int column = cell % 3, row = cell / 3;
    const double x = column == 0 ? 5 : column == 1 ? W / 2 - w / 2 : W - 5 - w;
    const double y = row == 0 ? 5 : row == 1 ? H / 2 - h / 2 : H - 5 - h;
    return {x, y};
}

std::optional<int> dataLayerFrameRate(std::string_view intervalSeconds) {
    if (!isNumber(intervalSeconds)) return std::nullopt;
    const double v = leadingNumber(intervalSeconds, BlankRule::Anywhere);
    if (!(v > 0)) return std::nullopt;
    return wholeFrameRate(1.0 / v);
}

}  // namespace vorda
