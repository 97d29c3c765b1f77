#include "core/vector/ConvexHull.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace vorda {

namespace {

int turn(const PlanePoint& a, const PlanePoint& b, const PlanePoint& c) {
    return TurnDirection(a.x, a.y, b.x, b.y, c.x, c.y);
}

// Drops the points strictly inside the polygon of the extreme points in eight directions (along the
// axes and the diagonals): none of them can be a hull vertex, and for spread-out sets they are most of
// them, so the sort works on a few.
std::vector<PlanePoint> hullCandidates(std::span<const PlanePoint> points) {
    // In counter-clockwise order of their directions: bottom, bottom right, right, top right, top, top
    // left, left, bottom left.
    std::array<PlanePoint, 8> extreme;
    extreme.fill(points[0]);
    for (const PlanePoint& p : points) {
        if (p.y < extreme[0].y) extreme[0] = p;
        if (p.x - p.y > extreme[1].x - extreme[1].y) extreme[1] = p;
        if (p.x > extreme[2].x) extreme[2] = p;
        if (p.x + p.y > extreme[3].x + extreme[3].y) extreme[3] = p;
        if (p.y > extreme[4].y) extreme[4] = p;
        if (p.x - p.y < extreme[5].x - extreme[5].y) extreme[5] = p;
        if (p.x < extreme[6].x) extreme[6] = p;
        if (p.x + p.y < extreme[7].x + extreme[7].y) extreme[7] = p;
    }
    std::vector<PlanePoint> corners;
    for (const PlanePoint& c : extreme)
        if (corners.empty() || !(c == corners.back())) corners.push_back(c);
    while (corners.size() > 1 && corners.back() == corners.front()) corners.pop_back();
    std::vector<PlanePoint> kept;
    kept.reserve(points.size());
    if (corners.size() < 3) {
        kept.assign(points.begin(), points.end());
        return kept;
    }
    for (const PlanePoint& p : points) {
        bool inside = true;
        for (std::size_t i = 0; inside && i < corners.size(); ++i)
            inside = turn(corners[i], corners[(i + 1) % corners.size()], p) > 0;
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
