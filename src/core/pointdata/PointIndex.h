#pragma once
// A bucket index over a fixed set of points for the searches of the gridding routine and the proximity
// filter: the nearest point to a place, the points within a distance of it, and whether there is any.
// Every answer equals that of a walk over all points in list order, measured with PointDistance: among
// equally near points the first in the list wins, and the points within a distance come out in list
// order, so sums over them add up in the same order.
#include <cstdint>
#include <span>
#include <vector>

namespace vorda {

class PointIndex {
public:
    // The points (x[k], y[k]); the spans must outlive the index. Coordinates must be finite.
    PointIndex(std::span<const double> x, std::span<const double> y);

    std::size_t size() const { return x_.size(); }

    struct Nearest {
        std::size_t index = 0;  // position in the list
        double distance = 0;    // PointDistance from the place
    };
    // The nearest point to (cx, cy), the first in list order among equally near ones. Not for an empty set.
    Nearest nearest(double cx, double cy) const;

    struct Near {
        std::uint32_t index;
        double distance;
    };
    // The points whose PointDistance from (cx, cy) is at most radius, in list order, into out (emptied).
    void within(double cx, double cy, double radius, std::vector<Near>& out) const;

    // Some point lies at a PointDistance of at most radius from (cx, cy).
    bool anyWithin(double cx, double cy, double radius) const;

private:
    struct BucketRange {
        int x1, x2, y1, y2;
    };
    // The buckets a circle of radius around (cx, cy) can reach, with a margin for rounding at the edges.
    BucketRange bucketsAround(double cx, double cy, double radius) const;

    int bucketX(double x) const;
    int bucketY(double y) const;

    std::span<const double> x_, y_;
    double x0_ = 0, y0_ = 0, size_ = 1;
    int nx_ = 1, ny_ = 1;
    std::vector<std::uint32_t> start_;   // bucket b holds order_[start_[b] .. start_[b + 1])
    std::vector<std::uint32_t> order_;   // point indexes, ascending within each bucket
};

}  // namespace vorda
