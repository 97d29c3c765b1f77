/*
 * Turns a viewer's pointer events into a chain of line segments and the lengths and area shown for
 * them. A left press opens the chain, each release fixes a vertex and opens the next segment, and
 * move only previews that open segment. Another button closes the ring, and a double click leaves
 * the line open. Lengths run from the last fixed vertex, kept in map units, and are added to the
 * stored total when a segment is fixed.
 */
#include "core/viewer/Measurement.h"

#include "core/shell/NumberHelpers.h"
#include "core/shell/NumberText.h"

#include <algorithm>
#include <cmath>

namespace vorda {

std::array<std::string, 3> measurementCaptions(const std::array<std::string, 3>& values, MeasureUnits units) {
    const double segment = leadingNumber(values[0]);
    const double total = leadingNumber(values[1]);
    const double area = leadingNumber(values[2]);
    auto r = [](double v) { return roundedText(v, 4); };
    if (units == MeasureUnits::Metric) return {r(segment) + " m", r(total) + " m", r(area) + " ha"};
    // The area goes back from hectares to square metres before the squared factor.
    return {r(segment * kFeetPerMetre) + " ft", r(total * kFeetPerMetre) + " ft",
            r(area * 10000 * (kFeetPerMetre * kFeetPerMetre)) + " ft^2"};
}

double ringArea(std::span<const MapPoint> ring) {
    if (ring.size() < 3) return 0;
    double sum = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const MapPoint& a = ring[i];
        const MapPoint& b = ring[(i + 1) % ring.size()];
        sum += a.x * b.y - a.y * b.x;
    }
    // The sum is twice the signed area, negative for one orientation. A square of side 100 sums to
    // 20000 in size and gives 10000.
    return std::fabs(sum) * 0.5;
}

Measurement::Press Measurement::press(int picture, int button, double x, double y, const PictureToMap& toMap,
                                      MetricReadout& readout) {
    if (button == 1) {
        // While measuring, a left press adds no vertex because the release of the same click does
        // that.
        if (measuring_) return Press::Nothing;
        if (!lines_.empty()) clear(readout);
        totalLength_ = 0;
        lines_.push_back({picture, x, y, x, y});
        lastX_ = toMap.x(x);
        lastY_ = toMap.y(y);
        measuring_ = true;
        return Press::Started;
    }
    if (!measuring_) return Press::SwitchOff;
    // Close the polygon: the rubber band runs back to the starting point.
    measuring_ = false;
    // With a single line, first and back are the same element, which is harmless as nothing is
    // added to the vector here.
    const MetricLine& first = lines_.front();
    lines_.back().x2 = first.x1;
    lines_.back().y2 = first.y1;
    const double s = PointDistance(lastX_, lastY_, toMap.x(first.x1), toMap.y(first.y1));
    totalLength_ += s;
    readout.segment = s;
    readout.total = totalLength_;
    readout.area = area(toMap) / 10000;
    return Press::Closed;
}

void Measurement::move(double x, double y, double width, double height, const PictureToMap& toMap,
                       MetricReadout& readout) {
    if (!measuring_ || lines_.empty()) return;
    // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined when
    // its bounds are reversed.
    x = std::clamp(x, 0.0, std::max(width, 0.0));
    y = std::clamp(y, 0.0, std::max(height, 0.0));
    lines_.back().x2 = x;
    lines_.back().y2 = y;
    const double s = PointDistance(lastX_, lastY_, toMap.x(x), toMap.y(y));
    readout.segment = s;
    // The stored total stays as it is: with 30 m fixed and a band of 12 m the read-out shows 42,
    // and totalLength_ is still 30.
    readout.total = s + totalLength_;
}

void Measurement::release(int picture, double x, double y, const PictureToMap& toMap, MetricReadout& readout) {
    if (!measuring_) return;
    const double mx = toMap.x(x);
    const double my = toMap.y(y);
    if (!lines_.empty()) {
        lines_.back().x2 = x;
        lines_.back().y2 = y;
        totalLength_ += PointDistance(lastX_, lastY_, mx, my);
        readout.total = totalLength_;
    }
    // The next segment starts with zero length at this vertex. lastX_ and lastY_ must move with
    // it, or the next length would run from the wrong point.
    lines_.push_back({picture, x, y, x, y});
    lastX_ = mx;
    lastY_ = my;
}

void Measurement::doubleClick() {
    // The click before a double click has already started a new rubber band; that one goes.
    if (!measuring_) return;
    measuring_ = false;
    // The total needs no correction, because the removed band's length was never added to it.
    if (!lines_.empty()) lines_.pop_back();
}

void Measurement::clear(MetricReadout& readout) {
    measuring_ = false;
    totalLength_ = 0;
    lines_.clear();
    readout.segment = 0;
    readout.total = 0;
    readout.area = 0;
}

double Measurement::area(const PictureToMap& toMap) const {
    if (lines_.size() < 3) return 0;
    std::vector<MapPoint> ring;
    ring.reserve(lines_.size());
    for (std::size_t j = 1; j < lines_.size(); ++j) ring.push_back({toMap.x(lines_[j].x1), toMap.y(lines_[j].y1)});
    ring.push_back({toMap.x(lines_.back().x2), toMap.y(lines_.back().y2)});
    return ringArea(ring);
}

}  // namespace vorda
