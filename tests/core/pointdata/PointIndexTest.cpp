#include "core/pointdata/PointIndex.h"

#include "core/shell/NumberHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace vorda {
namespace {

struct PointSet {
    std::string name;
    std::vector<double> x, y;
};

// Point sets whose shape a spatial index can get wrong: a stray point far from the rest, many copies of
// one point, points on one line, on a lattice (ties everywhere), none and one.
std::vector<PointSet> pointSets() {
    std::mt19937 random(57);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<PointSet> sets;
    PointSet utm{"utm with a stray fix at the origin", {}, {}};
    for (int k = 0; k < 2000; ++k) {
        utm.x.push_back(500000 + std::round(unit(random) * 100000) / 100);
        utm.y.push_back(4100000 + std::round(unit(random) * 100000) / 100);
    }
    utm.x[1234] = 0;
    utm.y[1234] = 0;
    sets.push_back(utm);
    PointSet strays{"strays on every side", {}, {}};
    for (int k = 0; k < 500; ++k) {
        strays.x.push_back(unit(random) * 10);
        strays.y.push_back(unit(random) * 10);
    }
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{-1e9, 0}, {1e9, 5}, {3, 1e12}, {4, -1e12}}) {
        strays.x.insert(strays.x.begin() + 100, x);
        strays.y.insert(strays.y.begin() + 100, y);
    }
    sets.push_back(strays);
    PointSet copies{"copies of a few points", {}, {}};
    for (int k = 0; k < 300; ++k) {
        copies.x.push_back(k % 3);
        copies.y.push_back(k % 5 == 0 ? 7 : 2);
    }
    sets.push_back(copies);
    PointSet same{"one point many times", std::vector<double>(100, 4.5), std::vector<double>(100, -2)};
    sets.push_back(same);
    PointSet line{"a slanted line", {}, {}};
    for (int k = 0; k < 400; ++k) {
        line.x.push_back(1 + 0.5 * (k * 37 % 400));
        line.y.push_back(2 + 0.25 * (k * 37 % 400));
    }
    sets.push_back(line);
    PointSet column{"a column", std::vector<double>(200, 3), {}};
    for (int k = 0; k < 200; ++k) column.y.push_back(k * 7 % 200);
    sets.push_back(column);
    PointSet lattice{"a lattice listed backwards", {}, {}};
    for (int k = 24 * 24 - 1; k >= 0; --k) {
        lattice.x.push_back(k % 24);
        lattice.y.push_back(k / 24);
    }
    sets.push_back(lattice);
    sets.push_back({"two far apart", {-1e308, 1e308}, {0, 0}});
    sets.push_back({"one", {5}, {5}});
    sets.push_back({"none", {}, {}});
    return sets;
}

// Places to ask about: each point, halfway between neighbours in the list, random ones over the set's
// box and beyond it, and far away.
std::vector<std::pair<double, double>> places(const PointSet& set) {
    std::mt19937 random(7);
    std::vector<std::pair<double, double>> out = {{0, 0}, {1e6, -1e6}, {-3.5, 2.5}, {500000, 4100000}};
    if (set.x.empty()) return out;
    double x0 = set.x[0], x1 = x0, y0 = set.y[0], y1 = y0;
    for (std::size_t k = 0; k < set.x.size(); ++k) {
        x0 = std::min(x0, set.x[k]);
        x1 = std::max(x1, set.x[k]);
        y0 = std::min(y0, set.y[k]);
        y1 = std::max(y1, set.y[k]);
        if (k % 7 == 0) out.emplace_back(set.x[k], set.y[k]);
        if (k % 11 == 1) out.emplace_back((set.x[k] + set.x[k - 1]) / 2, (set.y[k] + set.y[k - 1]) / 2);
    }
    std::uniform_real_distribution<double> unit(-0.2, 1.2);
    for (int q = 0; q < 300; ++q) {
        const double x = x0 + unit(random) * (x1 - x0), y = y0 + unit(random) * (y1 - y0);
        // Whole numbers now and then, so that distances tie and meet the radius exactly.
        out.emplace_back(q % 3 == 0 ? std::round(x) : x, q % 3 == 0 ? std::round(y) : y);
    }
    return out;
}

TEST(PointIndex, AnswersAsAWalkOverEveryPointInListOrder) {
    for (const PointSet& set : pointSets()) {
        SCOPED_TRACE(set.name);
        const PointIndex index(set.x, set.y);
        std::vector<PointIndex::Near> near;
        for (const auto& [cx, cy] : places(set)) {
            std::size_t nearest = 0;
            std::vector<double> d(set.x.size());
            for (std::size_t k = 0; k < set.x.size(); ++k) {
                d[k] = PointDistance(cx, cy, set.x[k], set.y[k]);
                if (d[k] < d[nearest]) nearest = k;
            }
            if (!set.x.empty()) {
                const PointIndex::Nearest got = index.nearest(cx, cy);
                ASSERT_EQ(got.index, nearest) << cx << " " << cy;
                ASSERT_EQ(got.distance, d[nearest]);
            }
            std::vector<double> radii = {0, 0.5, 1, 2.5, 30, 1e7};
            if (!set.x.empty()) radii.push_back(d[nearest]);  // met exactly by the nearest point
            for (const double radius : radii) {
                std::vector<std::uint32_t> expected;
                for (std::size_t k = 0; k < set.x.size(); ++k)
                    if (d[k] <= radius) expected.push_back(static_cast<std::uint32_t>(k));
                index.within(cx, cy, radius, near);
                std::vector<std::uint32_t> got;
                for (const PointIndex::Near& n : near) {
                    got.push_back(n.index);
                    ASSERT_EQ(n.distance, d[n.index]);
                }
                ASSERT_EQ(got, expected) << cx << " " << cy << " radius " << radius;
                ASSERT_EQ(index.anyWithin(cx, cy, radius), !expected.empty()) << cx << " " << cy << " radius " << radius;
            }
        }
    }
}

// The points gathered once for a box of places give each place of the box what the walk over every
// point gives: the points at most the radius away, in list order, with their distances; also on the
// box's edges, where the gathering must leave none out, and for radii tiny, huge and infinite.
TEST(PointIndex, ReachOfABoxAnswersEachPlaceAsTheWalk) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    for (const PointSet& set : pointSets()) {
        SCOPED_TRACE(set.name);
        const PointIndex index(set.x, set.y);
        PointIndex::Reach reach;
        const std::vector<std::pair<double, double>> corners = places(set);
        for (std::size_t box = 0; box * 12 < corners.size(); ++box) {
            const auto [x0, y0] = corners[box * 12];
            // Boxes of a point's size, a cell's, and wider than the radius.
            const double width = std::vector<double>{0, 0.75, 7.5, 40}[box % 4], height = box % 5 == 0 ? 0 : width / 2;
            const std::vector<std::pair<double, double>> inside = {
                {x0, y0}, {x0 + width, y0 + height}, {x0, y0 + height}, {x0 + width, y0},
                {x0 + width / 3, y0 + height / 2}, {x0 + width * 0.9, y0 + height * 0.1}};
            std::vector<std::vector<double>> distances;
            for (const auto& [cx, cy] : inside) {
                distances.emplace_back();
                for (std::size_t k = 0; k < set.x.size(); ++k)
                    distances.back().push_back(PointDistance(cx, cy, set.x[k], set.y[k]));
            }
            for (const double radius : {0.0, 1e-120, 0.5, 1.0, 2.5, 30.0, 1e7, 1e200, inf}) {
                reach.gather(index, x0, y0, x0 + width, y0 + height, radius);
                for (std::size_t p = 0; p < inside.size(); ++p) {
                    std::vector<std::pair<std::uint32_t, double>> expected, got;
                    for (std::size_t k = 0; k < set.x.size(); ++k)
                        if (distances[p][k] <= radius) expected.emplace_back(static_cast<std::uint32_t>(k), distances[p][k]);
                    reach.each(inside[p].first, inside[p].second, [&](std::uint32_t k, double d) { got.emplace_back(k, d); });
                    ASSERT_EQ(got, expected) << inside[p].first << " " << inside[p].second << " radius " << radius;
                }
            }
        }
    }
}

TEST(PointIndex, NoSetAnswersForAPlaceWithNoNumber) {
    const std::vector<double> x = {1, 2, 3}, y = {1, 2, 3};
    const PointIndex index(x, y);
    const double nan = std::nan("");
    // As the walk: no distance is smaller than the first point's, which is kept.
    EXPECT_EQ(index.nearest(nan, 0).index, 0u);
    EXPECT_FALSE(index.anyWithin(nan, 0, 1e9));
    std::vector<PointIndex::Near> near;
    index.within(0, nan, 1e9, near);
    EXPECT_TRUE(near.empty());
    EXPECT_FALSE(index.anyWithin(1, 1, nan));
}

}  // namespace
}  // namespace vorda
