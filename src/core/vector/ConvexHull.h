#pragma once
// The minimum convex polygon of a point set: the ring of its strict hull vertices, counter-clockwise
// (X to the right, Y up), starting and ending at the anchor, the point with the lowest Y and, among
// those, the largest X. Every direction from the anchor keeps only its farthest point and no vertex lies
// on the straight run between its neighbours. Degenerate sets keep their rings: collinear points give
// anchor, farthest point, anchor; identical points three copies of the point.
#include <span>
#include <vector>

#include "core/vector/ShapefileFormat.h"

namespace vorda {

inline constexpr char kTooFewPolygonPointsMessage[] = "You must have at least 3 points for a polygon!";

// The closed ring (last vertex repeats the first) of at least 3 points, in O(n log n). Throws
// std::invalid_argument for fewer than 3 points; the window refuses those with
// kTooFewPolygonPointsMessage first.
std::vector<PlanePoint> MinimumConvexPolygon(std::span<const PlanePoint> points);

}  // namespace vorda
