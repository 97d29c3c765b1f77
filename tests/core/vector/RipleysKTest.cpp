/*
 * Checks the steps of a Ripley's K calculation: distance bands are built, point pairs within each
 * band are counted, the counts are transformed and the result is written as a table. The counts
 * are cumulative over the bands and take each pair in both directions. The fast count is compared
 * with a brute-force one over many generated point sets, while small sets are checked against
 * values that can be worked out by hand.
 */
#include "core/vector/RipleysK.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/shell/UserError.h"

namespace vorda {
namespace {

using Points = std::vector<PlanePoint>;

TEST(RipleysKTest, DistanceBands) {
    struct Case {
        double min, max, inc;
        std::vector<double> t;
    } cases[] = {
        {0, 20, 5, {0, 5, 10, 15, 20}},
        {0, 95, 10, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},  // the maximum is rounded up
        {7, 7, 3, {7}},                                             // one band at the minimum
        {-10, 5, 10, {-10, 0, 10}},
        {0.1, 0.3, 0.1, {0.1, 0.2, 0.30000000000000004}},
    };
    for (const Case& c : cases) EXPECT_EQ(ripleyDistances(c.min, c.max, c.inc), c.t) << c.min << " " << c.max;
    // The largest list allowed; one band more is refused in the next test.
    EXPECT_EQ(ripleyDistances(0, 99999, 1).size(), 100000u);
}

TEST(RipleysKTest, BandsPastTheLimitOrWithoutIncrementAreRefused) {
    try {
        ripleyDistances(0, 100000, 1);
        ADD_FAILURE();
    } catch (const UserError& e) {
        EXPECT_NE(std::string(e.what()).find("100000"), std::string::npos) << e.what();
    }
    // This would be about 1e12 bands, so the number has to be checked before the list is built.
    EXPECT_THROW(ripleyDistances(0, 999999, 1e-6), UserError);
    EXPECT_THROW(ripleyDistances(0, 10, 0), std::invalid_argument);
    EXPECT_THROW(ripleyDistances(0, 10, -1), std::invalid_argument);
    EXPECT_THROW(ripleyDistances(10, 0, 1), std::invalid_argument);
}

TEST(RipleysKTest, FourPointsGiveTheKnownTable) {
    const Points square{{100, 100}, {110, 100}, {100, 110}, {110, 110}};
    const auto t = ripleyDistances(0, 20, 5);
    const auto k = countRipleyPairs(square, t);
    // Ordered pairs with the band distance included: the four sides of length 10 count 8, and the
    // two diagonals of 14.14 raise that to 12 at 15.
    EXPECT_EQ(k, (std::vector<std::uint64_t>{0, 0, 8, 12, 12}));
    // Each value is sqrt(area x count / (pi x n x n)) minus the distance. At 10 that is sqrt(121 x
    // 8 / (pi x 16)) - 10 = 4.388 - 10 = -5.612.
    const auto values = ripleyTransform(k, t, square.size(), 121);
    EXPECT_EQ(ripleyKTable(t, values),
              "Distance (m),Ripley's K Function\r\n0,0\r\n5,-5\r\n10,-5.61163491558424\r\n"
              "15,-9.62537236906788\r\n20,-14.6253723690679\r\n");
}

TEST(RipleysKTest, SmallSets) {
    const auto t = ripleyDistances(-5, 10, 5);  // -5, 0, 5, 10
    EXPECT_EQ(countRipleyPairs(Points{{3, 4}}, t), (std::vector<std::uint64_t>{0, 0, 0, 0}));
    // With no pairs the root is 0 and just the negated distance remains.
    EXPECT_EQ(ripleyTransform(countRipleyPairs(Points{{3, 4}}, t), t, 1, 100),
              (std::vector<double>{5, 0, -5, -10}));
    // Identical points pair at every distance from 0 on, none below.
    EXPECT_EQ(countRipleyPairs(Points{{3, 4}, {3, 4}}, t), (std::vector<std::uint64_t>{0, 2, 2, 2}));
    EXPECT_EQ(countRipleyPairs(Points{}, t), (std::vector<std::uint64_t>{0, 0, 0, 0}));
    // The point count is a divisor, so zero points are refused.
    EXPECT_THROW(ripleyTransform(std::vector<std::uint64_t>{0}, std::vector<double>{0}, 0, 1), std::invalid_argument);
}

// Pairs exactly at band distances, duplicates and negative minima: the grid count must equal testing
// every pair against every band.
TEST(RipleysKTest, FastCountEqualsTheBruteForce) {
    // A fixed seed repeats the same draws, so the trial number in a failure message is enough to
    // find the case again.
    std::mt19937 random(122);
    struct Bands {
        double min, max, inc;
    } bands[] = {{0, 20, 5}, {-7, 13, 2}, {0, 0, 1}, {-3, -1, 1}, {0.5, 50, 0.5}, {0, 300, 100}};
    for (int trial = 0; trial < 60; ++trial) {
        const Bands b = bands[trial % std::size(bands)];
        const auto t = ripleyDistances(b.min, b.max, b.inc);
        // Few grid places for many points in the early trials make duplicates; later trials spread
        // out further.
        std::uniform_int_distribution<int> grid(0, 6 + trial);
        Points points(static_cast<std::size_t>(30 + trial * 5));
        for (auto& p : points) p = {3.0 * grid(random), 4.0 * grid(random)};  // distances 5, 10, ... occur
        // Every third trial shifts the points slightly, so that distances fall just beside a band
        // as well as on it.
        if (trial % 3 == 0)
            for (auto& p : points) p.x += std::uniform_real_distribution<double>(0, 0.01)(random);
        ASSERT_EQ(countRipleyPairs(points, t), countRipleyPairsBruteForce(points, t)) << "trial " << trial;
    }
    // Far-apart clusters: cells past the reach must not part near pairs.
    Points far{{0, 0}, {1, 0}, {1e9, 1e9}, {1e9 + 1, 1e9}, {1e9, 1e9 + 0.5}};
    const auto t = ripleyDistances(0, 2, 0.25);
    EXPECT_EQ(countRipleyPairs(far, t), countRipleyPairsBruteForce(far, t));
    // Coordinates of a damaged file, each finite but further apart than a double can hold: those pairs
    // reach no distance, the near ones still count.
    Points extreme{{-1.5e308, 0}, {1.5e308, 0}, {1.5e308, 1}, {0, -1.7e308}, {0.5, -1.7e308}};
    EXPECT_EQ(countRipleyPairs(extreme, t), countRipleyPairsBruteForce(extreme, t));
}

TEST(RipleysKTest, ProgressEndsAtOne) {
    std::vector<double> seen;
    Points points(5000);
    std::mt19937 random(1);
    for (auto& p : points) p = {std::uniform_real_distribution<double>(0, 1000)(random), 0};
    countRipleyPairs(points, ripleyDistances(0, 1, 1), [&](double f) { seen.push_back(f); });
    ASSERT_FALSE(seen.empty());
    // Exact, so that a caller can take 1.0 as the end.
    EXPECT_EQ(seen.back(), 1.0);
    for (double f : seen) EXPECT_TRUE(f >= 0 && f <= 1);
}

TEST(RipleysKTest, CumulativeTableNamesTheOverlays) {
    const std::vector<double> t{0, 10};
    const std::vector<std::string> paths{"/d/a.shp", "/d/b.csv"};
    // One inner list per overlay, so each becomes a column: the first row takes 1.5 and -3.
    const std::vector<std::vector<double>> values{{1.5, 2}, {-3, 4.25}};
    EXPECT_EQ(cumulativeKTable(t, std::vector<double>{0.5, -1}, paths, values),
              "Distance (m),Cumulative K Function,/d/a.shp,/d/b.csv\r\n0,0.5,1.5,-3\r\n10,-1,2,4.25\r\n");
}

}  // namespace
}  // namespace vorda
