#pragma once
// The measurement tool of a viewer: a line of clicked vertices on a map, its segment and total lengths
// and, once closed, the area of the polygon; and the read-out texts in metric or US units.
//
// Lines keep their end points in twips of the picture they were drawn on. Map distances come from the
// caller's conversion of picture positions (from the map's western and northern edges, in map units,
// which the tool takes to be metres).
#include "core/shell/GridGeometry.h"

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorda {

enum class MeasureUnits { Metric, US };

inline constexpr double kFeetPerMetre = 3.280839895;

// The three read-out captions from the raw values held as text (segment and total length in metres,
// area in hectares; a text that is no number counts as 0), each rounded to 4 decimals (halves to even):
// metric "<v> m", "<v> m", "<v> ha"; US "<v> ft", "<v> ft", "<v> ft^2".
std::array<std::string, 3> measurementCaptions(const std::array<std::string, 3>& values, MeasureUnits units);

// The area enclosed by the ring of points (the last one joined back to the first), by the shoelace
// formula, whatever its orientation. Fewer than three points enclose nothing.
double ringArea(std::span<const MapPoint> ring);

// One drawn segment: end points in twips of picture `picture`.
struct MetricLine {
    int picture = 1;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The picture-to-map conversion the lengths are measured with (the selected map's zoom window).
struct PictureToMap {
    std::function<double(double)> x;
    std::function<double(double)> y;
};

// Read-out values a step sets; the others keep what they show.
struct MetricReadout {
    std::optional<double> segment;  // metres
    std::optional<double> total;    // metres
    std::optional<double> area;     // hectares
    bool any() const { return segment || total || area; }
};

// The lines and running totals of one viewer's measurement. Buttons: 1 left, any other value another
// button.
class Measurement {
public:
    enum class Press { Started, Nothing, Closed, SwitchOff };

    // A left press with no measurement in progress starts one (clearing an earlier one first); another
    // button closes the polygon while measuring and asks to switch the tool off otherwise.
    Press press(int picture, int button, double x, double y, const PictureToMap& toMap, MetricReadout& readout);
    // The rubber band follows the pointer, held inside the picture (width x height).
    void move(double x, double y, double width, double height, const PictureToMap& toMap, MetricReadout& readout);
    // Ends the current segment at (x, y) and starts the next one there (only while measuring).
    void release(int picture, double x, double y, const PictureToMap& toMap, MetricReadout& readout);
    // Ends the line open: the rubber band the click's release started is removed.
    void doubleClick();
    // Ends any measurement, removes every line and zeroes the running total; the read-out shows 0
    // everywhere.
    void clear(MetricReadout& readout);

    // The area of the polygon the lines draw, in square map units: the ring of the starts of lines
    // 2 ... U and the end of line U.
    double area(const PictureToMap& toMap) const;

    bool measuring() const { return measuring_; }
    double totalLength() const { return totalLength_; }
    const std::vector<MetricLine>& lines() const { return lines_; }

private:
    bool measuring_ = false;
    double lastX_ = 0;
    double lastY_ = 0;
    double totalLength_ = 0;
    std::vector<MetricLine> lines_;  // lMetric(1) ... lMetric(U)
};

}  // namespace vorda
