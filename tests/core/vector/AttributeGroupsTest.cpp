/*
 * Tests AttributeGroups, which gathers consecutive fixes that stay near each other into groups and
 * writes the group number into each fix. Small tracks with worked results pin the statistics, seed
 * choice, growth and limits. Random tracks are then run through it and through plainGrouping, a
 * slow second implementation, and both must give the same groups, statistics and marks.
 */
#include "core/vector/AttributeGroups.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <vector>

namespace vorda {
namespace {

using Track = std::vector<TrackFix>;

DateTime at(std::int64_t seconds) { return dateAdd(DateUnit::Second, seconds, *DateTime::fromParts(2004, 1, 1)); }

// A negative step makes time run backwards. The group keeps its default, which the searches need
// to be 0, meaning free.
Track track(const std::vector<std::pair<double, double>>& positions, std::int64_t step = 60) {
    Track t;
    std::int64_t s = 0;
    for (auto [x, y] : positions) {
        TrackFix f;
        f.position = {x, y};
        f.time = at(s);
        f.dataLine = t.size() + 1;
        t.push_back(f);
        s += step;
    }
    return t;
}

std::vector<int> groupsOf(const Track& t) {
    std::vector<int> g;
    for (const auto& f : t) g.push_back(f.group);
    return g;
}

// The grouping as plainly as it is described: every seed searched afresh for every group.
std::vector<TrackGroup> plainGrouping(Track& fixes, const GroupSettings& set) {
    std::vector<TrackGroup> groups;
    const std::size_t n = fixes.size();
    do {
        std::optional<std::size_t> bs, be;
        double bestSpread = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (fixes[i].group != 0) continue;
            // j counts steps from the start, so a run holds j + 1 fixes. With fixes a minute
            // apart, a minimum time of 240 and a minimum size of 4, the first match is j = 4: five
            // fixes. A fix that already has a group ends the run, so groups cannot overlap.
            for (std::size_t j = 1;; ++j) {
                if (i + j >= n || fixes[i + j].group != 0) break;
                const auto d = dateDiff(DateUnit::Second, fixes[i].time, fixes[i + j].time);
                if (static_cast<double>(d) >= set.minGroupTime && static_cast<double>(j) >= set.minGroupSize) {
                    const GroupStats st = groupStats(fixes, i, i + j);
                    // Strictly smaller, so among equal spreads the earliest start is kept.
                    if (!bs || st.SdX + st.SdY < bestSpread) {
                        bs = i;
                        be = i + j;
                        bestSpread = st.SdX + st.SdY;
                    }
                    break;
                }
            }
        }
        if (!bs) break;
        std::size_t s = *bs, e = *be;
        // Each direction closes for good at its first refusal, even if growth on the other side
        // later widens the thresholds.
        bool fw = true, bw = true;
        GroupStats st;
        auto clamp = [&](double v) { return set.useMinRadius && v < set.minRadius ? set.minRadius : v; };
        while (fw || bw) {
            // Both ends are judged by the statistics of the range at the start of the pass. The
            // loop ends only after a pass that added nothing, so st describes the final range.
            st = groupStats(fixes, s, e);
            // These checks must come before the neighbours are read: s - 1 would wrap below zero
            // and e + 1 would run past the last fix.
            if (s == 0) bw = false;
            if (e == n - 1) fw = false;
            // The comparisons below are strict, so a threshold of 0 admits nothing, not even a fix
            // exactly at the mean.
            const double tx = clamp(st.SdX * set.confidence), ty = clamp(st.SdY * set.confidence);
            if (fw) {
                const auto& f = fixes[e + 1];
                if (f.group != 0) fw = false;
                else if (std::abs(f.position.x - st.MeanX) < tx && std::abs(f.position.y - st.MeanY) < ty) ++e;
                else fw = false;
            }
            if (bw) {
                const auto& f = fixes[s - 1];
                if (f.group != 0) bw = false;
                else if (std::abs(f.position.x - st.MeanX) < tx && std::abs(f.position.y - st.MeanY) < ty) --s;
                else bw = false;
            }
        }
        groups.push_back({s, e, st});
        for (std::size_t r = s; r <= e; ++r) fixes[r].group = static_cast<int>(groups.size());
    } while (set.maxGroups > static_cast<int>(groups.size()));
    return groups;
}

TEST(AttributeGroupsTest, StatisticsArePopulationDeviations) {
    // X differs from its mean by 3, 1, 1 and 3: the squares give 20 / 4 = 5 and the absolute
    // values 8 / 4 = 2. Y differs by 3, 1, 5 and 3, giving 44 / 4 = 11 and 12 / 4 = 3.
    const Track t = track({{0, 0}, {2, 4}, {4, 8}, {6, 0}});
    const GroupStats s = groupStats(t, 0, 3);
    EXPECT_EQ(s.MeanX, 3);
    EXPECT_EQ(s.MeanY, 3);
    EXPECT_DOUBLE_EQ(s.SdX, std::sqrt(5.0));
    EXPECT_DOUBLE_EQ(s.SdY, std::sqrt(11.0));
    EXPECT_EQ(s.MadX, 2);
    EXPECT_EQ(s.MadY, 3);
}

TEST(AttributeGroupsTest, SeedsGrowthAndLimits) {
    GroupSettings set;
    set.minGroupTime = 240;  // 5 fixes a minute apart
    // Size 4 gives groups of at least 5 fixes.
    Track t = track({{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 0}, {500, 500}, {900, 0}});
    auto groups = AttributeGroups(t, set);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groupsOf(t), (std::vector<int>{1, 1, 1, 1, 1, 0, 0}));

    // Confidence 0 without a minimum radius: every group is its seed.
    set.confidence = 0;
    t = track(std::vector<std::pair<double, double>>(12, {5, 5}));
    groups = AttributeGroups(t, set);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groupsOf(t), (std::vector<int>{1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 0, 0}));
    // Equal positions grow only with a minimum radius.
    set.confidence = 1;
    t = track(std::vector<std::pair<double, double>>(12, {5, 5}));
    AttributeGroups(t, set);
    EXPECT_EQ(groupsOf(t), (std::vector<int>{1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 0, 0}));
    // Equal positions have a deviation of 0, so only the minimum radius lifts the threshold above
    // 0; the first seed then takes in all twelve.
    set.useMinRadius = true;
    t = track(std::vector<std::pair<double, double>>(12, {5, 5}));
    AttributeGroups(t, set);
    EXPECT_EQ(groupsOf(t), std::vector<int>(12, 1));

    // Equal spreads: the lower row forms first; the maximum stops the run.
    set = {};
    set.minGroupTime = 240;
    set.maxGroups = 1;
    // (the second run moves along X only, so both spreads are computed from the same Y values)
    t = track({{0, 0}, {0, 1}, {0, 0}, {0, 1}, {0, 0}, {100, 0}, {100, 1}, {100, 0}, {100, 1}, {100, 0}});
    AttributeGroups(t, set);
    EXPECT_EQ(groupsOf(t), (std::vector<int>{1, 1, 1, 1, 1, 0, 0, 0, 0, 0}));
}

TEST(AttributeGroupsTest, EqualsThePlainSearch) {
    std::mt19937 random(44);
    for (int trial = 0; trial < 40; ++trial) {
        std::normal_distribution<double> jitter(0, 5 + trial % 4);
        std::uniform_int_distribution<int> stay(3, 40);
        std::vector<std::pair<double, double>> pts;
        double cx = 0, cy = 0;
        while (pts.size() < 400) {
            const int k = stay(random);
            for (int i = 0; i < k; ++i) pts.push_back({std::round(cx + jitter(random)), std::round(cy + jitter(random))});
            cx += 100 * jitter(random);
            cy += 100 * jitter(random);
        }
        GroupSettings set;
        // Either minimum may decide. In trial 6 the time of 180 needs three steps although the
        // size is 1; in trial 5 the size of 6 needs six steps although the time of 120 is met
        // after two.
        set.minGroupTime = 60.0 * (2 + trial % 5);
        set.minGroupSize = 1 + trial % 6;
        set.confidence = (trial % 5) * 0.6;
        set.useMinRadius = trial % 3 == 0;
        set.maxGroups = 5 + trial * 3;
        // With a step of -30 no run reaches the minimum time, so both searches must return no
        // group.
        Track fast = track(pts, trial % 7 == 0 ? -30 : 60);
        // Copied before the first search, which writes group numbers into its track.
        Track plain = fast;
        const auto a = AttributeGroups(fast, set);
        const auto b = plainGrouping(plain, set);
        ASSERT_EQ(a.size(), b.size()) << "trial " << trial;
        for (std::size_t g = 0; g < a.size(); ++g) {
            EXPECT_EQ(a[g].first, b[g].first);
            EXPECT_EQ(a[g].last, b[g].last);
            EXPECT_EQ(a[g].stats, b[g].stats);
        }
        ASSERT_EQ(groupsOf(fast), groupsOf(plain)) << "trial " << trial;
    }
}

}  // namespace
}  // namespace vorda
