/*
 * Tests MinimumConvexPolygon, which returns the hull as a closed counterclockwise ring with its
 * first point repeated at the end. insertionAndScan is a slow second implementation that orders
 * points by angle around an anchor and then drops those that make no left turn. Written cases
 * check both against known rings, small random sets check one against the other, and a large set
 * is checked by the properties of a hull alone.
 */
#include "core/vector/ConvexHull.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace vorda {
namespace {

using Ring = std::vector<PlanePoint>;

// The angular insertion around the anchor and the Graham scan, as plainly as they are described:
// quadratic, for holding the fast hull to on small sets.
Ring insertionAndScan(const std::vector<PlanePoint>& p) {
    const std::size_t n = p.size();
    std::size_t a = 0;
    // The anchor is the lowest point, and among equals the one with the largest X. Every point
    // elsewhere then lies above it or level to its left, so the sign of a turn is enough to order
    // them by angle.
    for (std::size_t j = 1; j < n; ++j)
        if (p[j].y < p[a].y || (p[j].y == p[a].y && p[j].x > p[a].x)) a = j;
    const PlanePoint A = p[a];
    std::vector<PlanePoint> cand{A, a != 0 ? p[0] : p[1]};
    const std::size_t second = a != 0 ? 0 : 1;
    for (std::size_t k = second + 1; k < n; ++k) {
        if (k == a) continue;
        const PlanePoint P = p[k];
        bool placed = false;
        const std::size_t count = cand.size();
        for (std::size_t i = 1; i < count; ++i) {
            // -1 puts P before cand[i] in counterclockwise order, 0 means both lie in the same
            // direction, and 1 moves on to the next candidate.
            const int r = TurnDirection(P.x, P.y, A.x, A.y, cand[i].x, cand[i].y);
            if (r == -1) {
                cand.insert(cand.begin() + static_cast<std::ptrdiff_t>(i), P);
                placed = true;
                break;
            }
            if (r == 0) {
                const auto d2 = [&](PlanePoint q) { return (q.x - A.x) * (q.x - A.x) + (q.y - A.y) * (q.y - A.y); };
                // Only the farther of two points in one direction can be a corner. A copy of the
                // anchor has distance 0, so it is dropped or, if it already holds the entry,
                // replaced by a farther point.
                if (d2(P) > d2(cand[i])) cand[i] = P;
                placed = true;
                break;
            }
        }
        if (!placed) cand.push_back(P);
    }
    std::vector<PlanePoint> stack{cand[0], cand[1]};
    for (std::size_t k = 2; k < cand.size(); ++k) {
        // Pop while the new point does not turn left of the top edge; the anchor always stays.
        while (stack.size() > 1) {
            const PlanePoint& below = stack[stack.size() - 2];
            const PlanePoint& top = stack.back();
            // A turn of 0 pops as well, so points along a straight edge leave the ring.
            if (TurnDirection(cand[k].x, cand[k].y, below.x, below.y, top.x, top.y) > 0) break;
            stack.pop_back();
        }
        stack.push_back(cand[k]);
    }
    stack.push_back(stack.front());
    return stack;
}

TEST(ConvexHullTest, KnownRings) {
    struct Case {
        const char* what;
        Ring points;
        Ring ring;
    } cases[] = {
        {"square with inner and edge points",
         {{10, 10}, {20, 10}, {20, 20}, {10, 20}, {15, 15}, {15, 10}, {20, 15}},
         {{20, 10}, {20, 20}, {10, 20}, {10, 10}, {20, 10}}},
        {"triangle", {{0, 0}, {4, 0}, {0, 3}}, {{4, 0}, {0, 3}, {0, 0}, {4, 0}}},
        {"collinear: anchor, farthest, anchor", {{2, 2}, {0, 0}, {1, 1}, {3, 3}}, {{0, 0}, {3, 3}, {0, 0}}},
        {"horizontal line: anchor is the largest X", {{1, 5}, {3, 5}, {2, 5}}, {{3, 5}, {1, 5}, {3, 5}}},
        {"identical points", {{7, 8}, {7, 8}, {7, 8}, {7, 8}}, {{7, 8}, {7, 8}, {7, 8}}},
        {"lowest Y shared: largest X first", {{0, 0}, {5, 0}, {2, 4}, {3, 0}}, {{5, 0}, {2, 4}, {0, 0}, {5, 0}}},
        {"duplicates of the anchor", {{1, 0}, {1, 0}, {0, 2}, {2, 2}}, {{1, 0}, {2, 2}, {0, 2}, {1, 0}}},
    };
    // Holding the slow version to the same rings supports its use as the reference in the random
    // test.
    for (const Case& c : cases) {
        EXPECT_EQ(MinimumConvexPolygon(c.points), c.ring) << c.what;
        EXPECT_EQ(insertionAndScan(c.points), c.ring) << c.what << " (the plain transcription)";
    }
}

TEST(ConvexHullTest, FewerThanThreePointsAreRefused) {
    const Ring two{{0, 0}, {1, 1}};
    EXPECT_THROW(MinimumConvexPolygon(two), std::invalid_argument);
}

// Small integer coordinates make the orientation test exact, and make duplicates, collinear runs and
// points on hull edges common.
TEST(ConvexHullTest, EqualsTheInsertionAndScanOnRandomSets) {
    std::mt19937 random(43);
    for (int trial = 0; trial < 3000; ++trial) {
        // With span 1 up to 40 points share nine places, so repeats are frequent.
        const int span = 1 + trial % 7;
        std::uniform_int_distribution<int> coord(-span, span);
        std::uniform_int_distribution<int> size(3, 40);
        Ring points(static_cast<std::size_t>(size(random)));
        const bool onLine = trial % 10 == 0;
        for (auto& p : points) {
            const int t = coord(random);
            // Every tenth set lies on y = 2x + 1 and gives an out-and-back ring, or one repeated
            // point if all draws agree.
            p = onLine ? PlanePoint{double(t), double(2 * t + 1)} : PlanePoint{double(coord(random)), double(t)};
        }
        ASSERT_EQ(MinimumConvexPolygon(points), insertionAndScan(points)) << "trial " << trial;
    }
}

TEST(ConvexHullTest, LargeSetRunsCounterClockwiseWithNoStraightRuns) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coord(0, 1000);
    Ring points(20000);
    for (auto& p : points) p = {coord(random), coord(random)};
    const Ring ring = MinimumConvexPolygon(points);
    // Three corners and the repeated first point are the least that a set with area can give.
    ASSERT_GE(ring.size(), 4u);
    EXPECT_EQ(ring.front(), ring.back());
    EXPECT_GT(signedRingSum(ring), 0);
    for (std::size_t i = 1; i + 1 < ring.size(); ++i)
        EXPECT_EQ(TurnDirection(ring[i - 1].x, ring[i - 1].y, ring[i].x, ring[i].y, ring[i + 1].x, ring[i + 1].y), 1);
    // No point may lie to the right of an edge. Zero is allowed, because the corners lie on edges
    // themselves.
    for (const PlanePoint& p : points)
        for (std::size_t i = 1; i < ring.size(); ++i)
            ASSERT_GE(TurnDirection(ring[i - 1].x, ring[i - 1].y, ring[i].x, ring[i].y, p.x, p.y), 0);
}

}  // namespace
}  // namespace vorda
