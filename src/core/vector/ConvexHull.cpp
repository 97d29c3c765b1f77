#include "core/vector/ConvexHull.h"

#include <algorithm>
#include <stdexcept>

namespace vorda {

namespace {

int turn(const PlanePoint& a, const PlanePoint& b, const PlanePoint& c) {
    return TurnDirection(a.x, a.y, b.x, b.y, c.x, c.y);
}

// Drops the points strictly inside the quadrilateral of the four extreme points: none of them can be a
// hull vertex, and for spread-out sets they are nearly all of them, so the sort works on a few.
std::vector<PlanePoint> hullCandidates(std::span<const PlanePoint> points) {
    PlanePoint left = points[0], right = points[0], bottom = points[0], top = points[0];
    for (const PlanePoint& p : points) {
        if (p.x < left.x) left = p;
        if (p.x > right.x) right = p;
        if (p.y < bottom.y) bottom = p;
        if (p.y > top.y) top = p;
    }
    std::vector<PlanePoint> kept;
    for (const PlanePoint& p : points) {
        const bool inside = turn(left, bottom, p) > 0 && turn(bottom, right, p) > 0 && turn(right, top, p) > 0 &&
                            turn(top, left, p) > 0;
        if (!inside) kept.push_back(p);
    }
    return kept;
}

}  // namespace

std::vector<PlanePoint> MinimumConvexPolygon(std::span<const PlanePoint> points) {
    if (points.size() < 3) throw std::invalid_argument("a convex polygon needs at least 3 points");

    // Monotone chain over the points sorted by X, then Y: an order the sort can rely on, unlike an
    // angle comparison built on the orientation test.
    std::vector<PlanePoint> sorted = hullCandidates(points);
    std::sort(sorted.begin(), sorted.end(), [](const PlanePoint& a, const PlanePoint& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    std::vector<PlanePoint> hull(2 * sorted.size());
    std::size_t k = 0;
    // A point where the boundary runs straight on is dropped like a reflex one (turn <= 0).
    for (const PlanePoint& p : sorted) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    const std::size_t lowerEnd = k + 1;
    for (std::size_t i = sorted.size() - 1; i-- > 0;) {
        while (k >= lowerEnd && turn(hull[k - 2], hull[k - 1], sorted[i]) <= 0) --k;
        hull[k++] = sorted[i];
    }
    hull.resize(k - 1);  // the last point repeats the first

    const PlanePoint first = sorted.front();
    const bool allIdentical = std::all_of(sorted.begin(), sorted.end(), [&](const PlanePoint& p) { return p == first; });
    if (allIdentical) return {first, first, first};

    // Start at the anchor: the lowest Y, then the largest X.
    const auto anchor = std::min_element(hull.begin(), hull.end(), [](const PlanePoint& a, const PlanePoint& b) {
        return a.y < b.y || (a.y == b.y && a.x > b.x);
    });
    std::rotate(hull.begin(), anchor, hull.end());
    hull.push_back(hull.front());
    return hull;
}

}  // namespace vorda
