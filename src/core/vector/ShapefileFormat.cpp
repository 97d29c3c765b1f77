/*
 * Provides the signed ring sum, the area built on it and a turn test.
 */
#include "core/vector/ShapefileFormat.h"

#include <cmath>

namespace vorda {

// The counter-clockwise unit square, closed, sums to 2, hence an area of 1. The closing edge is
// not added here.
double signedRingSum(std::span<const PlanePoint> ring) {
    double sum = 0;
    for (std::size_t i = 1; i < ring.size(); ++i) sum += ring[i - 1].x * ring[i].y - ring[i].x * ring[i - 1].y;
    return sum;
}

double PolygonArea(std::span<const PlanePoint> ring) {
    if (ring.size() < 3) return 0;
    return std::abs(signedRingSum(ring)) / 2;
}

int TurnDirection(double x1, double y1, double x2, double y2, double x3, double y3) {
    const double d = (x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1);
    if (d > 0) return 1;
    if (d < 0) return -1;
    return 0;
}

}  // namespace vorda
