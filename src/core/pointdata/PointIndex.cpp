#include "core/pointdata/PointIndex.h"

#include "core/shell/NumberHelpers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace vorda {

namespace {

// About this many points share a bucket.
constexpr double kPointsPerBucket = 2;

}  // namespace

PointIndex::PointIndex(std::span<const double> x, std::span<const double> y) : x_(x), y_(y) {
    if (x.size() != y.size()) throw std::invalid_argument("PointIndex: lists of different lengths");
    if (x.size() > std::numeric_limits<std::uint32_t>::max() - 1) throw std::length_error("PointIndex: too many points");
    const std::size_t n = x.size();
    double maxX = 0, maxY = 0;
    if (n > 0) {
        const auto [minXi, maxXi] = std::minmax_element(x.begin(), x.end());
        const auto [minYi, maxYi] = std::minmax_element(y.begin(), y.end());
        x0_ = *minXi;
        y0_ = *minYi;
        maxX = *maxXi;
        maxY = *maxYi;
    }
    const double w = maxX - x0_, h = maxY - y0_;
    if (std::isfinite(w) && std::isfinite(h)) {
        const double buckets = std::max(1.0, static_cast<double>(n) / kPointsPerBucket);
        size_ = w > 0 && h > 0 ? std::sqrt(w * h / buckets) : std::max(w, h) / buckets;
        if (!(size_ > 0) || !std::isfinite(size_)) size_ = 1;
        // A thin strip of points could ask for more buckets than points along its long side.
        const double limit = 4 * buckets + 16;
        while ((std::floor(w / size_) + 1) * (std::floor(h / size_) + 1) > limit) size_ *= 2;
        nx_ = static_cast<int>(std::floor(w / size_)) + 1;
        ny_ = static_cast<int>(std::floor(h / size_)) + 1;
    }
    // Otherwise the points spread wider than a double can measure: one bucket holds them all.

    const std::size_t count = static_cast<std::size_t>(nx_) * static_cast<std::size_t>(ny_);
    start_.assign(count + 1, 0);
    std::vector<std::uint32_t> bucketOf(n);
    for (std::size_t k = 0; k < n; ++k) {
        bucketOf[k] = static_cast<std::uint32_t>(bucketY(y[k]) * nx_ + bucketX(x[k]));
        ++start_[bucketOf[k] + 1];
    }
    for (std::size_t b = 0; b < count; ++b) start_[b + 1] += start_[b];
    order_.resize(n);
    std::vector<std::uint32_t> next(start_.begin(), start_.end() - 1);
    for (std::size_t k = 0; k < n; ++k) order_[next[bucketOf[k]]++] = static_cast<std::uint32_t>(k);
}

int PointIndex::bucketX(double x) const {
    const double f = std::floor((x - x0_) / size_);
    if (!(f > 0)) return 0;
    return f >= nx_ - 1 ? nx_ - 1 : static_cast<int>(f);
}

int PointIndex::bucketY(double y) const {
    const double f = std::floor((y - y0_) / size_);
    if (!(f > 0)) return 0;
    return f >= ny_ - 1 ? ny_ - 1 : static_cast<int>(f);
}

PointIndex::Nearest PointIndex::nearest(double cx, double cy) const {
    if (x_.empty()) throw std::logic_error("PointIndex::nearest on no points");
    const int hx = bucketX(cx), hy = bucketY(cy);
    // Bucket edges are found by rounding; a point within this much of an edge may sit on either side.
    const double slack = 1e-9 * (std::fabs(cx) + std::fabs(cy) + std::fabs(x0_) + std::fabs(y0_) +
                                 (nx_ + ny_) * size_);
    Nearest best{std::numeric_limits<std::size_t>::max(), std::numeric_limits<double>::infinity()};
    auto visit = [&](int bx, int by) {
        const std::size_t b = static_cast<std::size_t>(by) * static_cast<std::size_t>(nx_) + static_cast<std::size_t>(bx);
        for (std::uint32_t i = start_[b]; i < start_[b + 1]; ++i) {
            const std::uint32_t k = order_[i];
            const double d = PointDistance(cx, cy, x_[k], y_[k]);
            if (d < best.distance || (d == best.distance && k < best.index)) best = {k, d};
        }
    };
    for (int r = 0;; ++r) {
        const int left = hx - r, right = hx + r, bottom = hy - r, top = hy + r;
        for (int by = std::max(bottom, 0); by <= std::min(top, ny_ - 1); ++by) {
            const bool edgeRow = by == bottom || by == top;
            for (int bx = std::max(left, 0); bx <= std::min(right, nx_ - 1); ++bx)
                if (edgeRow || bx == left || bx == right) visit(bx, by);
        }
        const bool all = left <= 0 && right >= nx_ - 1 && bottom <= 0 && top >= ny_ - 1;
        if (all) break;
        // Every point outside the rings searched lies at least gap away.
        constexpr double inf = std::numeric_limits<double>::infinity();
        const double gap = std::min({left > 0 ? cx - (x0_ + left * size_) : inf,
                                     right < nx_ - 1 ? (x0_ + (right + 1) * size_) - cx : inf,
                                     bottom > 0 ? cy - (y0_ + bottom * size_) : inf,
                                     top < ny_ - 1 ? (y0_ + (top + 1) * size_) - cy : inf});
        if (gap > best.distance + slack) break;
    }
    return best;
}

PointIndex::BucketRange PointIndex::bucketsAround(double cx, double cy, double radius) const {
    const double slack = 1e-9 * (std::fabs(cx) + std::fabs(cy) + radius + size_);
    return {bucketX(cx - radius - slack), bucketX(cx + radius + slack), bucketY(cy - radius - slack),
            bucketY(cy + radius + slack)};
}

void PointIndex::within(double cx, double cy, double radius, std::vector<Near>& out) const {
    out.clear();
    if (x_.empty() || !(radius >= 0)) return;
    const BucketRange b = bucketsAround(cx, cy, radius);
    for (int by = b.y1; by <= b.y2; ++by) {
        const std::size_t row = static_cast<std::size_t>(by) * static_cast<std::size_t>(nx_);
        for (std::uint32_t i = start_[row + static_cast<std::size_t>(b.x1)]; i < start_[row + static_cast<std::size_t>(b.x2) + 1]; ++i) {
            const std::uint32_t k = order_[i];
            const double d = PointDistance(cx, cy, x_[k], y_[k]);
            if (d <= radius) out.push_back({k, d});
        }
    }
    std::sort(out.begin(), out.end(), [](const Near& a, const Near& b) { return a.index < b.index; });
}

bool PointIndex::anyWithin(double cx, double cy, double radius) const {
    if (x_.empty() || !(radius >= 0)) return false;
    const BucketRange b = bucketsAround(cx, cy, radius);
    for (int by = b.y1; by <= b.y2; ++by) {
        const std::size_t row = static_cast<std::size_t>(by) * static_cast<std::size_t>(nx_);
        for (std::uint32_t i = start_[row + static_cast<std::size_t>(b.x1)]; i < start_[row + static_cast<std::size_t>(b.x2) + 1]; ++i) {
            const std::uint32_t k = order_[i];
            if (PointDistance(cx, cy, x_[k], y_[k]) <= radius) return true;
        }
    }
    return false;
}

}  // namespace vorda
