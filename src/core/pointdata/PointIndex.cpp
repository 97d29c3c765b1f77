#include "core/pointdata/PointIndex.h"

#include "core/shell/NumberHelpers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace vorda {

namespace {

// Points of a leaf: few enough that walking them costs less than another level of boxes.
constexpr std::uint32_t kLeafSize = 8;

// Deeper than any tree of halves over 2^32 points gets.
constexpr std::size_t kStackDepth = 64;

}  // namespace

PointIndex::PointIndex(std::span<const double> x, std::span<const double> y) : x_(x), y_(y) {
    if (x.size() != y.size()) throw std::invalid_argument("PointIndex: lists of different lengths");
    if (x.size() > std::numeric_limits<std::uint32_t>::max() - 1) throw std::length_error("PointIndex: too many points");
    const auto n = static_cast<std::uint32_t>(x.size());
    if (n == 0) return;
    order_.resize(n);
    for (std::uint32_t k = 0; k < n; ++k) order_[k] = k;
    nodes_.reserve(2 * (n / kLeafSize + 1));
    build(0, n);
    px_.resize(n);
    py_.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        px_[i] = x[order_[i]];
        py_[i] = y[order_[i]];
    }
}

std::uint32_t PointIndex::build(std::uint32_t begin, std::uint32_t end) {
    const auto at = static_cast<std::uint32_t>(nodes_.size());
    constexpr double inf = std::numeric_limits<double>::infinity();
    // A coordinate that is no number widens no box: such a point is at no distance from anywhere.
    Node node{inf, inf, -inf, -inf, begin, end, order_[begin], 0};
    for (std::uint32_t i = begin; i < end; ++i) {
        const std::uint32_t k = order_[i];
        node.x0 = std::min(node.x0, x_[k]);
        node.x1 = std::max(node.x1, x_[k]);
        node.y0 = std::min(node.y0, y_[k]);
        node.y1 = std::max(node.y1, y_[k]);
        node.first = std::min(node.first, k);
    }
    nodes_.push_back(node);
    const auto first = order_.begin() + begin, last = order_.begin() + end;
    if (end - begin <= kLeafSize) {
        std::sort(first, last);
        return at;
    }
    // Halves along the longer side of the box, so that cells stay about square.
    const std::uint32_t middle = begin + (end - begin) / 2;
    const std::span<const double> axis = node.x1 - node.x0 >= node.y1 - node.y0 ? x_ : y_;
    std::nth_element(first, order_.begin() + middle, last,
                     [&](std::uint32_t a, std::uint32_t b) {
                         return axis[a] < axis[b] || (std::isnan(axis[b]) && !std::isnan(axis[a]));
                     });
    build(begin, middle);
    const std::uint32_t upper = build(middle, end);
    nodes_[at].upper = upper;
    return at;
}

namespace {

// PointDistance is the rounded root of the rounded sum of squares, sumOfSquares here, and the root's
// rounding keeps order: comparing sums against a bound worked out once from the distance compares the
// distances themselves, and the searches take roots only of the points they keep.
double sumOfSquares(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    return dx * dx + dy * dy;
}

// The least sum of squares whose root is above r (above true) or at least r (above false). A sum S has
// a root above (at least) r exactly when S >= the bound; NaN, which no sum is at least, when none does
// or r is no number.
double sumBound(double r, bool above) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    if (std::isnan(r) || (above && r == inf)) return std::numeric_limits<double>::quiet_NaN();
    if (!above && r <= 0) return -inf;
    auto past = [&](double s) { return above ? std::sqrt(s) > r : std::sqrt(s) >= r; };
    double s = r * r;
    while (s > 0 && past(std::nextafter(s, 0.0))) s = std::nextafter(s, 0.0);
    while (!past(s)) s = std::nextafter(s, inf);
    return s;
}

}  // namespace

double PointIndex::reachSum(const Node& node, double cx, double cy) {
    // The box's nearest place differs from (cx, cy) by no more than any point of the box does, along
    // each axis, and the rounded differences, squares and sum keep that order: no point of the box has
    // a smaller sum of squares than this.
    const double bx = cx < node.x0 ? node.x0 : (cx > node.x1 ? node.x1 : cx);
    const double by = cy < node.y0 ? node.y0 : (cy > node.y1 ? node.y1 : cy);
    return sumOfSquares(cx, cy, bx, by);
}

PointIndex::Nearest PointIndex::nearest(double cx, double cy, std::size_t hint) const {
    if (nodes_.empty()) throw std::logic_error("PointIndex::nearest on no points");
    Nearest best{std::numeric_limits<std::size_t>::max(), std::numeric_limits<double>::infinity()};
    // Sums of squares at least `farther` are farther than the best; at least `asFar`, at least as far.
    double farther = 0, asFar = 0;
    auto take = [&](std::size_t k, double d) {
        best = {k, d};
        farther = sumBound(d, true);
        asFar = sumBound(d, false);
    };
    take(best.index, best.distance);
    // A point near the place to begin with (the caller's guess) leaves more of the tree out.
    if (hint < x_.size()) {
        const double d = PointDistance(cx, cy, x_[hint], y_[hint]);
        if (!std::isnan(d)) take(hint, d);
    }
    // Nothing in a box this far can be nearer, nor as near and earlier in the list.
    auto beyond = [&](double sum, std::size_t first) { return sum >= farther || (sum >= asFar && first > best.index); };
    struct Pending {
        std::uint32_t node;
        double sum;
    };
    std::array<Pending, kStackDepth> stack;
    std::size_t depth = 0;
    stack[depth++] = {0, reachSum(nodes_[0], cx, cy)};
    while (depth > 0) {
        Pending p = stack[--depth];
        if (beyond(p.sum, nodes_[p.node].first)) continue;
        // Down the nearer half to a leaf, the other half kept for later.
        while (nodes_[p.node].upper != 0) {
            const std::uint32_t lower = p.node + 1, upper = nodes_[p.node].upper;
            const double lowerSum = reachSum(nodes_[lower], cx, cy), upperSum = reachSum(nodes_[upper], cx, cy);
            const bool lowerFirst = lowerSum <= upperSum;
            const Pending next = lowerFirst ? Pending{lower, lowerSum} : Pending{upper, upperSum};
            const Pending later = lowerFirst ? Pending{upper, upperSum} : Pending{lower, lowerSum};
            if (!beyond(later.sum, nodes_[later.node].first)) stack[depth++] = later;
            p = next;
        }
        const Node& leaf = nodes_[p.node];
        for (std::uint32_t i = leaf.begin; i < leaf.end; ++i) {
            const double sum = sumOfSquares(cx, cy, px_[i], py_[i]);
            if (beyond(sum, order_[i])) continue;
            const double d = std::sqrt(sum);
            if (d < best.distance || (d == best.distance && order_[i] < best.index)) take(order_[i], d);
        }
    }
    // A place with no number for a coordinate is at no distance: the walk keeps its first point.
    if (best.index == std::numeric_limits<std::size_t>::max()) best = {0, PointDistance(cx, cy, x_[0], y_[0])};
    return best;
}

template <typename Visit>
bool PointIndex::walkWithin(double cx, double cy, double radius, const Visit& visit) const {
    if (nodes_.empty() || !(radius >= 0)) return false;
    const double farther = sumBound(radius, true);
    if (reachSum(nodes_[0], cx, cy) >= farther) return false;  // NaN (no bound) leaves nothing out
    // Boxes within reach only: the nearer half first, where a search for any point ends sooner.
    std::array<std::uint32_t, kStackDepth> stack;
    std::size_t depth = 0;
    stack[depth++] = 0;
    while (depth > 0) {
        std::uint32_t at = stack[--depth];
        bool reached = true;
        while (reached && nodes_[at].upper != 0) {
            const std::uint32_t lower = at + 1, upper = nodes_[at].upper;
            const double lowerSum = reachSum(nodes_[lower], cx, cy), upperSum = reachSum(nodes_[upper], cx, cy);
            const bool lowerIn = !(lowerSum >= farther), upperIn = !(upperSum >= farther);
            if (lowerIn && upperIn) {
                const bool lowerFirst = lowerSum <= upperSum;
                stack[depth++] = lowerFirst ? upper : lower;
                at = lowerFirst ? lower : upper;
            } else {
                reached = lowerIn || upperIn;
                at = lowerIn ? lower : upper;
            }
        }
        if (!reached) continue;
        const Node& leaf = nodes_[at];
        for (std::uint32_t i = leaf.begin; i < leaf.end; ++i) {
            const double sum = sumOfSquares(cx, cy, px_[i], py_[i]);
            // No number is within any distance.
            if (sum >= farther || std::isnan(sum)) continue;
            if (visit(order_[i], std::sqrt(sum))) return true;
        }
    }
    return false;
}

void PointIndex::within(double cx, double cy, double radius, std::vector<Near>& out) const {
    out.clear();
    Reach reach;
    reach.gather(*this, cx, cy, cx, cy, radius);
    reach.each(cx, cy, [&](std::uint32_t k, double d) { out.push_back({k, d}); });
}

bool PointIndex::anyWithin(double cx, double cy, double radius) const {
    return walkWithin(cx, cy, radius, [](std::uint32_t, double) { return true; });
}

void PointIndex::Reach::gather(const PointIndex& index, double x0, double y0, double x1, double y1, double radius) {
    points_.clear();
    sums_.clear();
    kept_.clear();
    if (index.nodes_.empty() || !(radius >= 0)) return;
    farther_ = sumBound(radius, true);
    // A point is left out when its sum of squares of differences from the nearest place of the box is
    // past reach, a little over the radius squared. Rounding keeps order: its differences from any place
    // of the box are at least as large, and so is their sum of squares, past the radius squared by a
    // margin far over the rounding of the root, so that its PointDistance from there is past the radius.
    // (The margin is absolute for radii so small that their squares would lose digits.)
    const double reach = std::max(radius * (1 + 0x1p-20), 1e-100);
    const double reachSum = reach * reach;
    // The same for every point of the box lowX .. highX, lowY .. highY.
    auto out = [&](double lowX, double highX, double lowY, double highY) {
        const double dx = std::max({x0 - highX, lowX - x1, 0.0});
        const double dy = std::max({y0 - highY, lowY - y1, 0.0});
        return dx * dx + dy * dy > reachSum;
    };
    const std::vector<Node>& nodes = index.nodes_;
    std::array<std::uint32_t, kStackDepth> stack;
    std::size_t depth = 0;
    stack[depth++] = 0;
    while (depth > 0) {
        const Node& node = nodes[stack[--depth]];
        // A box over points of no number holds none that counts.
        if (out(node.x0, node.x1, node.y0, node.y1)) continue;
        if (node.upper != 0) {
            stack[depth++] = node.upper;
            stack[depth++] = static_cast<std::uint32_t>(&node - nodes.data()) + 1;
            continue;
        }
        for (std::uint32_t i = node.begin; i < node.end; ++i) {
            const double x = index.px_[i], y = index.py_[i];
            if (!out(x, x, y, y)) points_.push_back({x, y, index.order_[i]});
        }
    }
    std::sort(points_.begin(), points_.end(), [](const Gathered& a, const Gathered& b) { return a.index < b.index; });
    sums_.resize(points_.size());
    kept_.resize(points_.size());
}

}  // namespace vorda
