/*
 * Checks the viewer's distance and area tool, from mouse events to caption text. Measurement takes
 * presses, moves and releases in picture coordinates, converts them through a PictureToMap and
 * writes lengths and areas into a MetricReadout, while its lines stay in picture coordinates.
 * Button 1 sets vertices; button 2 closes the ring, and a double click ends the line open.
 * ringArea and measurementCaptions are checked on their own, the captions from numbers passed as
 * text.
 */
#include "core/viewer/Measurement.h"

#include "core/shell/NumberHelpers.h"
#include "core/shell/NumberText.h"

#include <gtest/gtest.h>

namespace vorda {
namespace {

using Captions = std::array<std::string, 3>;

Captions tagsOf(double segment, double total, double area) {
    return {shortestText(segment), shortestText(total), shortestText(area)};
}

TEST(MeasurementCaptions, MetricAndUsForms) {
    struct Case {
        Captions tags;
        MeasureUnits units;
        Captions expected;
    };
    // Text is read up to its first character that is no number: 12.5x counts as 12.5 m, or 41.0105
    // ft, while abc and empty text count as 0. Areas arrive in hectares, so the US form turns 1 ha
    // into 107639.1042 square feet.
    const Case cases[] = {
        {tagsOf(100, 400, 1), MeasureUnits::Metric, {"100 m", "400 m", "1 ha"}},
        {tagsOf(100, 400, 1), MeasureUnits::US, {"328.084 ft", "1312.336 ft", "107639.1042 ft^2"}},
        {{"", "", ""}, MeasureUnits::Metric, {"0 m", "0 m", "0 ha"}},
        {{"abc", "12.5x", ""}, MeasureUnits::US, {"0 ft", "41.0105 ft", "0 ft^2"}},
        // Four decimals, halves to even; no trailing zeros.
        {tagsOf(0.00004, 1.23456789, 0.25), MeasureUnits::Metric, {"0 m", "1.2346 m", "0.25 ha"}},
        {tagsOf(141.42135623731, 0, 0.0001), MeasureUnits::Metric, {"141.4214 m", "0 m", "0.0001 ha"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected[0]);
        EXPECT_EQ(measurementCaptions(c.tags, c.units), c.expected);
    }
}

TEST(RingArea, ShoelaceWhateverTheOrientation) {
    const MapPoint square[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    const MapPoint backwards[] = {{0, 100}, {100, 100}, {100, 0}, {0, 0}};
    const MapPoint triangle[] = {{0, 0}, {30, 0}, {0, 40}};
    // Repeating the first point adds only an edge of no length, so callers may pass the ring open
    // or closed.
    const MapPoint closedAgain[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
    const MapPoint twoPoints[] = {{0, 0}, {100, 0}};
    EXPECT_DOUBLE_EQ(ringArea(square), 10000);
    EXPECT_DOUBLE_EQ(ringArea(backwards), 10000);
    EXPECT_DOUBLE_EQ(ringArea(triangle), 600);
    EXPECT_DOUBLE_EQ(ringArea(closedAgain), 10000);
    EXPECT_DOUBLE_EQ(ringArea(twoPoints), 0);
}

// Picture twips to metres: 10 twips to the metre, the Y distance growing southwards as in the viewer.
class MeasurementTest : public ::testing::Test {
protected:
    // A full click is a press and its release at the same spot; the result of the press is kept in
    // last for the test to check.
    void click(double x, double y, int button = 1) {
        last = measurement.press(1, button, x, y, toMap, readout);
        measurement.release(1, x, y, toMap, readout);
    }

    PictureToMap toMap{[](double x) { return x / 10; }, [](double y) { return y / 10; }};
    Measurement measurement;
    MetricReadout readout;
    Measurement::Press last = Measurement::Press::Nothing;
};

TEST_F(MeasurementTest, ClosedSquareGivesSideTotalAndArea) {
    click(0, 0);
    EXPECT_EQ(last, Measurement::Press::Started);
    click(1000, 0);
    EXPECT_EQ(last, Measurement::Press::Nothing);
    click(1000, 1000);
    click(0, 1000);
    // Emptied so that the values checked below can only come from the closing press.
    readout = {};
    // The pointer is still at the last vertex; closing draws the side back to the first vertex
    // whatever the pointer position.
    EXPECT_EQ(measurement.press(1, 2, 0, 1000, toMap, readout), Measurement::Press::Closed);
    EXPECT_FALSE(measurement.measuring());
    ASSERT_TRUE(readout.segment && readout.total && readout.area);
    EXPECT_DOUBLE_EQ(*readout.segment, 100);
    EXPECT_DOUBLE_EQ(*readout.total, 400);
    // The side is 1000 twips or 100 m, so the ring holds 10000 square metres, which the readout
    // gives as 1 ha.
    EXPECT_DOUBLE_EQ(*readout.area, 1);
    // The release of the closing press adds nothing.
    measurement.release(1, 0, 1000, toMap, readout);
    // Four clicks leave five lines: one without length at the first vertex, three sides, and the
    // pending line that closing bends back to the start.
    EXPECT_EQ(measurement.lines().size(), 5u);
    EXPECT_DOUBLE_EQ(measurement.lines().back().x2, 0);
    EXPECT_DOUBLE_EQ(measurement.lines().back().y2, 0);
}

TEST_F(MeasurementTest, TwoVerticesCloseToNoArea) {
    click(0, 0);
    click(300, 400);
    EXPECT_EQ(measurement.press(1, 2, 0, 0, toMap, readout), Measurement::Press::Closed);
    EXPECT_DOUBLE_EQ(*readout.total, 100);  // there and back
    // Area is set to 0 here, not left empty as it is for a line ended open.
    EXPECT_DOUBLE_EQ(*readout.area, 0);
}

TEST_F(MeasurementTest, DoubleClickEndsAnOpenLine) {
    click(0, 0);
    click(300, 400);
    click(300, 1000);  // the first click of the double click
    readout = {};
    measurement.doubleClick();
    measurement.release(1, 300, 1000, toMap, readout);  // the double click's own release
    EXPECT_FALSE(measurement.measuring());
    // 50 m for the first segment (30 and 40 m along the axes) plus 60 m for the second.
    EXPECT_DOUBLE_EQ(measurement.totalLength(), 110);
    // The pending line that followed the third click is gone, and the late release must not add
    // another.
    EXPECT_EQ(measurement.lines().size(), 3u);
    EXPECT_FALSE(readout.area);
    // A double click with nothing in progress removes nothing.
    measurement.doubleClick();
    EXPECT_EQ(measurement.lines().size(), 3u);
}

TEST_F(MeasurementTest, RubberBandStopsAtThePictureEdge) {
    click(100, 100);
    // The third and fourth arguments are the picture's width and height: x = -50 is held at 0 and
    // y = 5000 at 1000.
    measurement.move(-50, 5000, 2000, 1000, toMap, readout);
    EXPECT_DOUBLE_EQ(measurement.lines().back().x2, 0);
    EXPECT_DOUBLE_EQ(measurement.lines().back().y2, 1000);
    EXPECT_DOUBLE_EQ(*readout.segment, PointDistance(10, 10, 0, 100));
    EXPECT_DOUBLE_EQ(*readout.total, *readout.segment);
    // Released outside the picture: the vertex is where the button came up.
    measurement.release(1, 2600, 100, toMap, readout);
    // The release is not clamped to the width of 2000: from x = 100 to 2600 is 2500 twips, or 250
    // m.
    EXPECT_DOUBLE_EQ(measurement.totalLength(), 250);
    EXPECT_DOUBLE_EQ(measurement.lines()[1].x2, 2600);
}

TEST_F(MeasurementTest, NewMeasurementClearsTheOldOne) {
    click(0, 0);
    click(1000, 0);
    measurement.press(1, 2, 0, 0, toMap, readout);
    readout = {};
    click(500, 500);
    EXPECT_EQ(last, Measurement::Press::Started);
    // Starting writes zeros into the emptied readout; an empty optional would not equal 0.0, so
    // the old figures are replaced, not just left out.
    EXPECT_EQ(readout.segment, 0.0);
    EXPECT_EQ(readout.area, 0.0);
    // One click gives the line without length at the start and the pending one; the lines of the
    // closed measurement are gone.
    EXPECT_EQ(measurement.lines().size(), 2u);
    EXPECT_DOUBLE_EQ(measurement.totalLength(), 0);
}

TEST_F(MeasurementTest, OtherButtonWithNothingInProgressSwitchesOff) {
    EXPECT_EQ(measurement.press(1, 2, 0, 0, toMap, readout), Measurement::Press::SwitchOff);
    // Switching off leaves the readout empty, so there are no zeros to show as if something had
    // been measured.
    EXPECT_FALSE(readout.any());
    EXPECT_TRUE(measurement.lines().empty());
}

}  // namespace
}  // namespace vorda
