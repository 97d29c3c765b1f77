#pragma once
// Geometry of the custom-point editor, in the graph picture's own units (twips, y growing downwards):
// the handles spread across the width, the vertical scale the points are drawn and set on, and how far
// from a selected handle a click still sets it. Both graph editors use it.

namespace vorda {

inline constexpr double PointHandleSize = 160;  // a handle is a square of this side
inline constexpr double PointHandleHalf = PointHandleSize / 2;

// Left edge of handle i (1..P): evenly spread, centre i at (i - 1) * width / (P - 1), except that the
// two end handles lie fully inside the picture (left edges 0 and width - 160).
double pointHandleLeft(int i, int pointCount, double graphWidth);

// The column a set point is joined at: (i - 1) * width / (P - 1), the product first.
double pointColumn(int i, int pointCount, double graphWidth);

// A click sets the selected point when it lies within the larger of 3000 / P and 250 of the handle's
// centre horizontally, at any height.
double pointClickReach(int pointCount);
bool withinClickReach(double handleLeft, double clickX, int pointCount);

// Values at the top and bottom edge of the picture.
struct PointScale {
    double top = 0;
    double bottom = 0;
};

// The points' scale: a margin of a tenth of the range above and below; the two edges ordered, and an
// empty range opened by 0.1 each way.
PointScale pointEditorScale(double max, double min);

// The weight at height y of a picture of the given height, and the height of weight w.
double weightAtHeight(const PointScale& scale, double y, double height);
double heightOfWeight(const PointScale& scale, double w, double height);

}  // namespace vorda
