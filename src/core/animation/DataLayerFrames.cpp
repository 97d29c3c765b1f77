/*
 * Replays a data layer step by step and saves each step as a numbered bitmap. For each step
 * writeDataLayerFrames finds the current record of each file, trailMarkers expands it into records
 * with colour positions, and markerColor turns those into colours; the caller's drawer then
 * returns the pixels to save. One set of search cursors and one frame object serve the whole run,
 * so the steps are taken in ascending order. The remaining functions are independent helpers that
 * turn typed text into sizes and rates and place the labels.
 */
#include "core/animation/DataLayerFrames.h"

#include "core/animation/FrameRate.h"
#include "core/shell/BitmapFile.h"
#include "core/shell/NumberText.h"
#include "core/shell/PointCsv.h"
#include "core/shell/PointNumberText.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace vorda {

std::optional<int> outputDimension(std::string_view text) {
    if (!isNumber(text)) return std::nullopt;
    const double v = leadingNumber(text);
    // The negated range test also refuses a NaN, and it precedes the cast so the value fits an
    // int. 8192 passes, while 8193 and 12.5 do not.
    if (!(v >= 1 && v <= kLargestFrameSide) || v != std::floor(v)) return std::nullopt;
    return static_cast<int>(v);
}

std::optional<long long> coupledDimension(double typed, int from, int to) {
    if (from <= 0) return std::nullopt;
    // Computed in double, so neither integer overflow nor truncation creeps in: with from 640, to
    // 480 and 320 typed, the result is 240.
    return roundToInteger(static_cast<double>(to) * typed / static_cast<double>(from));
}

// The halving is an integer division, so an odd size loses half a twip: 75 gives 37 twips, and at
// 15 twips a pixel about 2.47 pixels.
float markerRadius(int sizeTwips) { return static_cast<float>(sizeTwips / 2) / 15.0f; }

int trailLength(std::string_view text) {
    const double v = leadingNumber(text, BlankRule::Anywhere);
    // Held within the box's four digits before rounding, so nothing overflows.
    const long long whole = roundToInteger(std::clamp(v, -9999.0, 9999.0));
    // The minimum is applied after rounding, so 0.4 becomes 0 and then 1, as do zero and negative
    // numbers.
    return static_cast<int>(std::max(whole, 1LL));
}

std::vector<TrailMarker> trailMarkers(const TrailSettings& trail, int current, int step, int steps) {
    std::vector<TrailMarker> markers;
    if (current < 1) return markers;
    // Without a fixed length one marker is enough even for a complete trail, because the frames
    // then build on each other instead of starting from a new background.
    if (trail.mode != TrailMode::FixedLength) {
        const double f = stepColorFraction(trail.mode, 0, step, steps);
        markers.push_back({current, f, f});
        return markers;
    }
    const int length = std::max(trail.length, 1);
    // While the trail is still filling, first stops at record 1. With length 5 and current 3 the
    // records are 1 to 3, at range positions 0, 0.25 and 0.5 but palette positions 0, 0.5 and 1.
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
            // A name that is not found leaves the cell at 0, which cannot be mistaken for a column
            // because positions count from 1.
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
        // A line too long to address shows the same text as a missing field, so one bad record
        // does not end the run.
        return "-1";
    }
}

LabelPlace labelPosition(int cell, double W, double H, double w, double h) {
    // Cells run row by row: cell 5 is column 2, row 1. On an 800 x 600 frame a text of 100 x 20
    // then stands at x 695, y 290.
    const int column = cell % 3, row = cell / 3;
    const double x = column == 0 ? 5 : column == 1 ? W / 2 - w / 2 : W - 5 - w;
    const double y = row == 0 ? 5 : row == 1 ? H / 2 - h / 2 : H - 5 - h;
    return {x, y};
}

std::vector<std::string> writeDataLayerFrames(const DataLayerFramesRequest& request, const DataLayerFrameDrawer& draw,
                                              const DataLayerFramesProgress& progress) {
    const DataLayerLoad& data = *request.data;
    const int steps = request.calendar.numSteps;
    const int files = static_cast<int>(data.files.size());
    const PictureSize picture{static_cast<double>(request.width), static_cast<double>(request.height)};
    std::vector<std::string> paths;
    // Removal reports through an error code instead of throwing, so one file that cannot be
    // deleted neither stops the others nor replaces the exception being handled below.
    const auto removeAll = [&paths] {
        for (const std::string& path : paths) {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
        paths.clear();
    };
    // Kept outside the step loop, so each search is handed the cursors used for the step before.
    std::vector<int> cursors = data.startCursors();
    DataLayerFrame frame;
    try {
        for (int k = 1; k <= steps; ++k) {
            const DateTime t = request.calendar.stepTime(k);
            frame.step = k;
            frame.newBackground = request.trail.mode != TrailMode::Complete;
            frame.markers.clear();
            // The frame object is reused, so without this reset a step where the first file has no
            // record would show the previous step's label line.
            frame.labelLine.reset();
            for (int f = 1; f <= files; ++f) {
                const int r = data.recordAt(cursors, f, t);
                const DataLayerFile& file = data.files[static_cast<std::size_t>(f - 1)];
                // Records count from 1 and lines from 0. The label line is a view into the file's
                // data, not a copy.
                if (f == 1 && r >= 1) frame.labelLine = file.line(static_cast<std::size_t>(r - 1));
                const auto at = static_cast<std::size_t>(f);
                // Static because palette below is a reference and needs an object that outlives
                // the expression.
                static const Palette kNoPalette{};
                const FileColors colors = at < request.colors.size() ? request.colors[at] : FileColors{};
                const Palette& palette = at < request.palettes.size() ? request.palettes[at] : kNoPalette;
                for (const TrailMarker& m : trailMarkers(request.trail, r, k, steps)) {
                    const auto j = static_cast<std::size_t>(m.record - 1);
                    const std::optional<PixelPoint> centre =
                        placeOnPicture(request.map, picture, {file.xValue(j), file.yValue(j)});
                    // A record that gets no position on the picture is left out, while the rest of
                    // its trail is still drawn.
                    if (centre) frame.markers.push_back({*centre, markerColor(request.rule, m, colors, palette)});
                }
            }
            const std::span<const std::uint32_t> pixels = draw(frame);
            // Listed before it is written: a frame half written goes with the others.
            paths.push_back(request.framePrefix + std::to_string(k) + ".bmp");
            writeBitmap(paths.back(), request.width, request.height, pixels);
            // The 100LL keeps the product from overflowing an int; step 3 of 7 reports 42. A false
            // answer discards everything, even after the last frame.
            if (progress && !progress(static_cast<int>(100LL * k / steps))) {
                removeAll();
                return {};
            }
        }
    } catch (...) {
        removeAll();
        throw;
    }
    return paths;
}

std::optional<int> dataLayerFrameRate(std::string_view intervalSeconds) {
    if (!isNumber(intervalSeconds)) return std::nullopt;
    const double v = leadingNumber(intervalSeconds, BlankRule::Anywhere);
    // Refuses zero before the division, along with negative numbers and NaN. An interval of 0.5
    // seconds gives 2 frames per second.
    if (!(v > 0)) return std::nullopt;
    return wholeFrameRate(1.0 / v);
}

}  // namespace vorda
