#pragma once
// A k-d tree over a fixed set of points for the searches of the gridding routine and the proximity
// filter: the nearest point to a place, the points within a distance of it, and whether there is any.
// Every answer equals that of a walk over all points in list order, measured with PointDistance: among
// equally near points the first in the list wins, and the points within a distance come out in list
// order, so sums over them add up in the same order. The tree splits by count, not by extent, so a
// stray point far from the rest costs no more than any other.
#include <cmath>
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
    // hint, a list position, is a guess that speeds the search when near (such as the answer for the
    // place before); the answer is the same whatever it is.
    Nearest nearest(double cx, double cy, std::size_t hint = std::size_t(-1)) const;

    struct Near {
        std::uint32_t index;
        double distance;
    };
    // The points whose PointDistance from (cx, cy) is at most radius, in list order, into out (emptied).
    void within(double cx, double cy, double radius, std::vector<Near>& out) const;

    // Some point lies at a PointDistance of at most radius from (cx, cy).
    bool anyWithin(double cx, double cy, double radius) const;

    // The points within a radius of many places close together, such as the cells of a block: gathered
    // once for the box that holds the places, then picked for each place as within() would.
    class Reach {
    public:
        // The points that can lie within radius of some place of the box x0 .. x1, y0 .. y1, in list order.
        void gather(const PointIndex& index, double x0, double y0, double x1, double y1, double radius);
        // Calls use(list position, PointDistance) for the points at most the radius from (cx, cy), a place
        // of the box, in list order.
        template <typename Use>
        void each(double cx, double cy, const Use& use) {
            // The sums of squares of every point gathered, those of the points kept packed to the front
            // (without a branch per point, which would go either way), then the roots of those.
            std::size_t count = 0;
            for (const Gathered& p : points_) {
                const double dx = p.x - cx;
                const double dy = p.y - cy;
                const double sum = dx * dx + dy * dy;
                sums_[count] = sum;
                kept_[count] = p.index;
                // The sum against the least sum whose root is past the radius: roots only of those kept.
                count += !(sum >= farther_) && !std::isnan(sum);
            }
            for (std::size_t i = 0; i < count; ++i) use(kept_[i], std::sqrt(sums_[i]));
        }

    private:
        struct Gathered {
            double x, y;
            std::uint32_t index;
        };
        std::vector<Gathered> points_;
        double farther_ = 0;
        std::vector<double> sums_;           // room for each()
        std::vector<std::uint32_t> kept_;
    };

private:
    // A node covers the points begin .. end of the tree's order, inside the box (x0, y0) - (x1, y1) that
    // just holds them; first is the least list position among them. An inner node's children follow:
    // the lower half at the next node, the upper half at node `upper`.
    struct Node {
        double x0, y0, x1, y1;
        std::uint32_t begin, end;
        std::uint32_t first;
        std::uint32_t upper;  // 0 for a leaf
    };
    std::uint32_t build(std::uint32_t begin, std::uint32_t end);
    // No point of the node has a smaller sum of squared differences from (cx, cy) than this, that of the
    // nearest place of its box.
    static double reachSum(const Node& node, double cx, double cy);
    // Calls visit(list position, distance) for the points within radius of (cx, cy), in no set order,
    // until a call answers true; answers whether one did.
    template <typename Visit>
    bool walkWithin(double cx, double cy, double radius, const Visit& visit) const;

    std::span<const double> x_, y_;
    std::vector<Node> nodes_;
    std::vector<std::uint32_t> order_;  // list positions, ascending within each leaf
    std::vector<double> px_, py_;       // the coordinates in the tree's order
};

}  // namespace vorda
