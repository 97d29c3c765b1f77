/*
 * Grids small point sets with InterpolateToGrid and compares the text of the written grid file,
 * mostly on grids of one to three cells that can be worked out by hand. The fixture's request()
 * turns points into a request with common defaults, a test changes the fields it is about, and
 * run() carries it out and reads the file back. Refused, failing and stopped requests are checked
 * through the error they throw and the file they leave. Larger random sets then check that the
 * indexed search writes the same text as the walk over all points, and the last test asks
 * PointIndex directly.
 */
#include "core/pointdata/Gridding.h"

#include "core/pointdata/PointIndex.h"
#include "core/shell/FileWriter.h"
#include "core/shell/NumberText.h"
#include "core/shell/WriteFaultScope.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace vorda;
using vorda::testing_support::failureText;
using vorda::testing_support::ScratchDirTest;
using vorda::testing_support::slurp;

namespace {

// Coordinates and values are texts, because a request takes them as read from a file. The counting
// tests leave v empty, since a count reads no values.
struct Pt {
    std::string x, y, v;
};

class Gridding : public ScratchDirTest {
protected:
    // A request over pts onto the layout, written to out.asc, nodata "0", two decimals.
    GriddingRequest request(const std::vector<Pt>& pts, GridGeometry layout, int method) {
        // The lists are members of the fixture, so they outlive the request returned to a test.
        // The next call refills them, so a test should finish with one request before it makes
        // another.
        xs.clear();
        ys.clear();
        vs.clear();
        for (const Pt& p : pts) {
            xs.push_back(p.x);
            ys.push_back(p.y);
            vs.push_back(p.v);
        }
        GriddingRequest r;
        r.x = xs;
        r.y = ys;
        r.values = vs;
        r.layout = layout;
        r.nodata = "0";
        r.method = method;
        r.outPath = path("out.asc");
        return r;
    }
    // The file the request writes.
    std::string run(const GriddingRequest& r) {
        InterpolateToGrid(r);
        return slurp(r.outPath);
    }

    std::vector<std::string> xs, ys, vs;
};

// There is no nodata line here, because the default nodata is "0" and no constraint is set.
const std::string kHeader1x1 =
    "ncols           1\r\nnrows           1\r\nxllcorner       0\r\nyllcorner       0\r\ncellsize        10\r\n";
// In a cell of size 10 at the origin the centre is (5, 5), so both points are exactly 5 away.
// Their order decides the nearest, and their equal weights make the mean 1.5.
const std::vector<Pt> kTwoEqual = {{"0", "5", "1"}, {"10", "5", "2"}};

// A cell of 0 is excluded from the grid and 1 is kept. The list replaces the cells whole, so it
// needs ncols x nrows entries if the mask is to be used.
ConstraintMask mask(int ncols, int nrows, std::vector<std::uint8_t> cells) {
    ConstraintMask m(ncols, nrows);
    m.cells() = std::move(cells);
    return m;
}

}  // namespace

// Rows are written from the top down. A point on the right edge (x = 30) counts in the last column
// and one on the top edge (y = 30) in the first row. (-5, -5), outside the grid by half a cell,
// still counts in the lower left cell.
TEST_F(Gridding, CountOfHitsOnThreeByThree) {
    const auto r = request({{"30", "5", ""}, {"0", "30", ""}, {"-5", "-5", ""}, {"15", "15", ""}}, {3, 3, 0, 0, 10}, CountHits);
    EXPECT_EQ(run(r),
              "ncols           3\r\nnrows           3\r\nxllcorner       0\r\nyllcorner       0\r\ncellsize        10\r\n"
              " 1 0 0\r\n 0 1 0\r\n 1 0 1\r\n");
}

TEST_F(Gridding, MethodsOnOneCell) {
    struct Case {
        const char* what;
        int method;
        double maxDist;
        double exponent;
        const char* cell;
    };
    // A limit of -1 or 0 means no limit, but -3 is a real limit that no distance meets. If no
    // point is within the limit, inverse distance falls back to the nearest point, here the first
    // with value 1, so the cell is not left empty.
    const std::vector<Case> cases = {
        {"nearest: the first of two equally near", NearestNeighbour, -1, 2, "1"},
        {"distance map", DistanceMap, -1, 2, "5"},
        {"IDW without limit", InverseDistance, -1, 2, "1.5"},
        {"IDW, limit 0 means none", InverseDistance, 0, 2, "1.5"},
        {"IDW, a point exactly at the limit is used", InverseDistance, 5, 2, "1.5"},
        {"IDW, none within the limit: nearest", InverseDistance, 4, 2, "1"},
        {"IDW, a negative limit admits none", InverseDistance, -3, 2, "1"},
        {"IDW, a limit of no number admits none", InverseDistance, std::nan(""), 2, "1"},
        {"count", CountHits, -1, 2, "2"},
        {"reserved code 1 computes nothing", 1, -1, 2, "0"},
        {"reserved code 4 computes nothing", 4, -1, 2, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = request(kTwoEqual, {1, 1, 0, 0, 10}, c.method);
        r.maxDist = c.maxDist;
        r.exponent = c.exponent;
        // Both searches must write the same text, also for the tie between the two points.
        for (PointSearch search : {PointSearch::Index, PointSearch::BruteForce}) {
            r.search = search;
            EXPECT_EQ(run(r), kHeader1x1 + " " + c.cell + "\r\n");
        }
    }
}

TEST_F(Gridding, InverseDistanceWeights) {
    // Point at the centre weighs ten million; exponent 0 makes a plain mean.
    auto r = request({{"5", "5", "10"}, {"0", "5", "0"}}, {1, 1, 0, 0, 10}, InverseDistance);
    r.exponent = 2;
    // With the two decimals of the default this cell would read 10, and the small share of the
    // second point would not show.
    r.decimals = 9;
    EXPECT_EQ(run(r), kHeader1x1 + " 9.99999996\r\n");  // 10 x 1e7 / (1e7 + 1/25)
    r.exponent = 0;
    // Now the point at the centre weighs no more than the other: (10 + 0) / 2 = 5.
    EXPECT_EQ(run(r), kHeader1x1 + " 5\r\n");
}

TEST_F(Gridding, InverseDistanceWithWeightsBeyondADouble) {
    // With a large exponent one over a distance below 1 outgrows a double (0.492 ^ -999 is about 5e307,
    // five times that is no number); the weighted mean of equal values is still that value.
    struct Case {
        const char* what;
        std::vector<Pt> pts;
        const char* cell;
    };
    // The centre is (0.5, 0.5). In the last case the distances are 0.492 and 0.485, and (0.492 /
    // 0.485) ^ 999 is about 1.6 million, so the nearer point's 7 is all that two decimals show.
    const std::vector<Case> cases = {
        {"one point", {{"0.992", "0.5", "5"}}, "5"},
        {"two points of one value", {{"0.992", "0.5", "5"}, {"0.5", "0.2", "5"}}, "5"},
        {"the nearer point outweighs the farther", {{"0.992", "0.5", "5"}, {"0.985", "0.5", "7"}}, "7"},
    };
    const std::string header =
        "ncols           1\r\nnrows           1\r\nxllcorner       0\r\nyllcorner       0\r\ncellsize        1\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = request(c.pts, {1, 1, 0, 0, 1}, InverseDistance);
        r.exponent = 999;
        for (PointSearch search : {PointSearch::Index, PointSearch::BruteForce}) {
            r.search = search;
            EXPECT_EQ(run(r), header + " " + c.cell + "\r\n");
        }
    }
}

// The result carries the limit that was really used, so a caller who gave 0 learns that it counted
// as no limit, written -1. Other limits come back as given.
TEST_F(Gridding, ZeroDistanceLimitComesBackAsNone) {
    auto r = request(kTwoEqual, {1, 1, 0, 0, 10}, InverseDistance);
    r.maxDist = 0;
    EXPECT_EQ(InterpolateToGrid(r).maxDist, -1);
    r.maxDist = 7;
    EXPECT_EQ(InterpolateToGrid(r).maxDist, 7);
}

// The sixth header line is left out only if nodata is "0" and there is no constraint. Both the
// header and the excluded cells repeat the nodata text as given, so "-9.0" does not turn into -9.
TEST_F(Gridding, HeaderAndNoDataCells) {
    struct Case {
        const char* what;
        std::string nodata;
        bool constrained;
        std::string expected;
    };
    const auto twoCells = [](const std::string& sixth, const std::string& cells) {
        return "ncols           2\r\nnrows           1\r\nxllcorner       0\r\nyllcorner       0\r\ncellsize        10\r\n" +
               sixth + cells;
    };
    const std::vector<Case> cases = {
        {"zero without constraint: five lines", "0", false, twoCells("", " 1 2\r\n")},
        {"zero with constraint: sixth line, excluded cell 0", "0", true,
         twoCells("nodata          0\r\n", " 0 2\r\n")},
        {"-9999 without constraint: six lines", "-9999", false, twoCells("nodata          -9999\r\n", " 1 2\r\n")},
        {"-9999 with constraint", "-9999", true, twoCells("nodata          -9999\r\n", " -9999 2\r\n")},
        {"text written as given", "-9.0", true, twoCells("nodata          -9.0\r\n", " -9.0 2\r\n")},
    };
    const ConstraintMask m = mask(2, 1, {0, 1});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = request({{"5", "5", "1"}, {"15", "5", "2"}}, {2, 1, 0, 0, 10}, NearestNeighbour);
        r.nodata = c.nodata;
        if (c.constrained) r.constraint = &m;
        EXPECT_EQ(run(r), c.expected);
    }
}

// Unlike the other methods, a count writes 0 and not the nodata text in an excluded cell. The hit
// at (5, 5) is dropped, and the two hits on the right are the largest count, so they scale to 255
// x 2 / 2.
TEST_F(Gridding, CountLeavesCellsOutsideTheConstraintEmpty) {
    const ConstraintMask m = mask(2, 1, {0, 1});
    auto r = request({{"5", "5", ""}, {"15", "5", ""}, {"16", "5", ""}}, {2, 1, 0, 0, 10}, CountHits);
    r.nodata = "-9999";
    r.constraint = &m;
    r.scale = true;
    EXPECT_EQ(run(r),
              "ncols           2\r\nnrows           1\r\nxllcorner       0\r\nyllcorner       0\r\ncellsize        10\r\n"
              "nodata          -9999\r\n 0 255\r\n");
}

// 2.5 goes down to 2 and 3.5 up to 4; rounding halves away from zero would give 3 and 4.
TEST_F(Gridding, RoundingHalvesToEven) {
    auto r = request({{"5", "5", "2.5"}, {"15", "5", "3.5"}}, {2, 1, 0, 0, 10}, NearestNeighbour);
    r.decimals = 0;
    EXPECT_TRUE(run(r).ends_with("\r\n 2 4\r\n"));
}

// Values are stretched so that the smallest computed one becomes 0 and the largest 255: from -10
// to 10, a 0 gives 10 / 20 x 255 = 127.5. Excluded cells must stay out of that range, or -9999
// would become its lower end. If all values are equal the range is zero and cannot be divided by,
// so they stay as they are.
TEST_F(Gridding, Rescaling) {
    struct Case {
        const char* what;
        int method;
        std::vector<Pt> pts;
        std::vector<std::uint8_t> constraint;  // empty: none
        std::string row;
    };
    const std::vector<Case> cases = {
        {"seeded by the first computed cell, not by cell 1", NearestNeighbour,
         {{"15", "5", "10"}, {"25", "5", "20"}}, {0, 1, 1}, " -9999 0 255"},
        {"all equal: unscaled", NearestNeighbour, {{"5", "5", "7"}}, {}, " 7 7 7"},
        {"a computed 0 is scaled like any value", NearestNeighbour,
         {{"5", "5", "-10"}, {"15", "5", "0"}, {"25", "5", "10"}}, {}, " 0 127.5 255"},
        {"count: 255 x count / largest", CountHits, {{"5", "5", ""}, {"25", "5", ""}, {"26", "5", ""}}, {}, " 127.5 0 255"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = request(c.pts, {3, 1, 0, 0, 10}, c.method);
        r.scale = true;
        r.nodata = "-9999";
        const ConstraintMask m = mask(3, 1, c.constraint);
        // For a case without a constraint the mask has no cells, so it must not be attached.
        if (!c.constraint.empty()) r.constraint = &m;
        const std::string file = run(r);
        EXPECT_TRUE(file.ends_with("\r\n" + c.row + "\r\n")) << file;
    }
}

TEST_F(Gridding, WithoutPoints) {
    auto r = request({}, {2, 1, 0, 0, 10}, InverseDistance);
    std::vector<double> progress;
    r.progress = [&](double p) {
        progress.push_back(p);
        return true;
    };
    r.writeEmpty = false;
    EXPECT_FALSE(InterpolateToGrid(r).written);
    EXPECT_FALSE(std::filesystem::exists(r.outPath));
    // The progress has begun at 0 and never moves on, because nothing is computed or written.
    EXPECT_EQ(progress, std::vector<double>{0});

    r.writeEmpty = true;
    const ConstraintMask m = mask(2, 1, {1, 0});
    r.constraint = &m;
    r.nodata = "-1";
    for (int method : {CountHits, NearestNeighbour, DistanceMap, InverseDistance}) {
        r.method = method;
        // Without points a kept cell gets 0 and an excluded one the nodata text, except in a
        // count, where both are 0.
        const std::string expected = method == CountHits ? " 0 0\r\n" : " 0 -1\r\n";
        EXPECT_TRUE(run(r).ends_with("nodata          -1\r\n" + expected)) << method;
    }
    EXPECT_EQ(progress.back(), 100);
}

TEST_F(Gridding, PointListsReadWithBlanksAnywhere) {
    // Blanks inside a number are skipped and reading ends at the letters: "1 5" is 15 and " 1\t2
    // kg" is 12. The distance map confirms the position: the cell centres at x = 5 and x = 15 are
    // 10 and 0 away.
    auto r = request({{"1 5", "5", " 1\t2 kg"}}, {2, 1, 0, 0, 10}, NearestNeighbour);
    EXPECT_TRUE(run(r).ends_with(" 12 12\r\n"));
    r.method = DistanceMap;
    EXPECT_TRUE(run(r).ends_with(" 10 0\r\n"));  // the point stands at (15, 5)
}

// Each refusal has its own message. The column count must lie between 1 and 32767, the cell size
// must be positive and finite, the corner finite, and the nodata text a number.
TEST_F(Gridding, RefusedRequests) {
    struct Case {
        const char* what;
        GridGeometry layout;
        std::string nodata;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"no columns", {0, 1, 0, 0, 1}, "0", kGridColumnsMessage},
        {"too many columns", {32768, 1, 0, 0, 1}, "0", kGridColumnsMessage},
        {"no rows", {1, -2, 0, 0, 1}, "0", kGridRowsMessage},
        {"cell size 0", {1, 1, 0, 0, 0}, "0", kGridCellSizeMessage},
        {"negative cell size", {1, 1, 0, 0, -1}, "0", kGridCellSizeMessage},
        {"endless cell size", {1, 1, 0, 0, HUGE_VAL}, "0", kGridCellSizeMessage},
        {"endless corner", {1, 1, HUGE_VAL, 0, 1}, "0", kGridCornerMessage},
        {"no-data text", {1, 1, 0, 0, 1}, "abc", kGridNoDataMessage},
        {"empty no-data text", {1, 1, 0, 0, 1}, "", kGridNoDataMessage},
    };
    for (const auto& c : cases) {
        auto r = request(kTwoEqual, c.layout, NearestNeighbour);
        r.nodata = c.nodata;
        EXPECT_EQ(failureText<UserError>([&] { InterpolateToGrid(r); }), c.message) << c.what;
    }
    auto r = request(kTwoEqual, {2, 2, 0, 0, 1}, NearestNeighbour);
    // The mask has one row for a grid of two, so its size is refused before any cell is looked up
    // in it.
    const ConstraintMask small = mask(2, 1, {1, 1});
    r.constraint = &small;
    EXPECT_EQ(failureText<UserError>([&] { InterpolateToGrid(r); }), kGridConstraintSizeMessage);
    r.constraint = nullptr;
    vs.pop_back();
    // The shortened list is assigned again, so that the request has one value for two points.
    r.values = vs;
    EXPECT_EQ(failureText<UserError>([&] { InterpolateToGrid(r); }), kGridListsMessage);
    r.method = CountHits;  // the count reads no values
    EXPECT_EQ(failureText<UserError>([&] { InterpolateToGrid(r); }), "(no error)");
}

// A failed commit has to throw and leave the earlier content untouched, so a user never loses a
// good grid to a failed run.
TEST_F(Gridding, FailedWriteKeepsTheOldFileAndIsReported) {
    auto r = request(kTwoEqual, {1, 1, 0, 0, 10}, NearestNeighbour);
    testing_support::writeBytes(r.outPath, "old");
    {
        // The fault is held by a named object so that it lasts for the whole block; the old file
        // is read after it has ended.
        auto fault = WriteFaultScope::failingCommit();
        EXPECT_NE(failureText<FileWriteError>([&] { InterpolateToGrid(r); }), "(no error)");
    }
    EXPECT_EQ(slurp(r.outPath), "old");
}

TEST_F(Gridding, StoppedThroughTheProgress) {
    auto r = request(kTwoEqual, {1, 1, 0, 0, 10}, NearestNeighbour);
    // Returning false asks for a stop. It ends the run with an exception, and no file may be left
    // behind.
    r.progress = [](double) { return false; };
    EXPECT_EQ(failureText<GriddingStopped>([&] { InterpolateToGrid(r); }), "The interpolation was stopped.");
    EXPECT_FALSE(std::filesystem::exists(r.outPath));
}

TEST_F(Gridding, IndexAgreesWithTheWalkOverAllPoints) {
    // A fixed seed repeats the same draws, so a failing round can be run again.
    std::mt19937 random(20040110);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        // Points on a coarse lattice (many equal distances, some points doubled) or anywhere.
        const bool lattice = round % 2 == 0;
        const int n = 1 + static_cast<int>(random() % 300);
        std::vector<Pt> pts;
        std::uniform_real_distribution<double> anywhere(-5, 45);
        for (int k = 0; k < n; ++k) {
            // The lattice has only 9 x 7 = 63 places for up to 300 points, so larger sets must
            // contain doubled points.
            const double x = lattice ? static_cast<double>(random() % 9) * 5 : anywhere(random);
            const double y = lattice ? static_cast<double>(random() % 7) * 5 : anywhere(random) / 2;
            pts.push_back({shortestText(x), shortestText(y), std::to_string(random() % 1000)});
        }
        const GridGeometry layout{17, 11, -2.5, -2.5, 2.5};
        for (int method : {NearestNeighbour, DistanceMap, InverseDistance}) {
            for (double maxDist : {-1.0, 2.5, 5.0, 12.5}) {
                // The limit matters only to inverse distance, so the other methods run once.
                if (method != InverseDistance && maxDist != -1) continue;
                auto r = request(pts, layout, method);
                r.maxDist = maxDist;
                r.exponent = round % 3;
                // Fifteen decimals let even tiny differences show, such as those from adding the
                // weights in another order.
                r.decimals = 15;
                r.search = PointSearch::BruteForce;
                const std::string walk = run(r);
                r.search = PointSearch::Index;
                // One to three threads are used by the index only, so the comparison also shows
                // that the thread count does not change the text.
                r.threads = 1 + round % 3;
                EXPECT_EQ(run(r), walk) << "method " << method << " maxDist " << maxDist;
            }
        }
        // Cells small against the distance, so that the points in reach are gathered for blocks of
        // cells, some cut short at the grid's right and lower edges, some cells outside a constraint.
        const GridGeometry fine{37, 23, -2.5, -2.5, 0.6};
        const ConstraintMask some = mask(37, 23, [&] {
            std::vector<std::uint8_t> cells(37 * 23);
            // About one cell in five is excluded.
            for (auto& c : cells) c = random() % 5 != 0;
            return cells;
        }());
        for (double maxDist : {3.0, 7.3, 12.5}) {
            auto r = request(pts, fine, InverseDistance);
            r.maxDist = maxDist;
            r.exponent = 2;
            r.decimals = 15;
            // Rounds 0 and 1 of each four use the constraint and 2 and 3 do not, so lattice and
            // scattered points each meet both.
            r.constraint = round % 4 < 2 ? &some : nullptr;
            r.search = PointSearch::BruteForce;
            const std::string walk = run(r);
            r.search = PointSearch::Index;
            r.threads = 1 + round % 3;
            EXPECT_EQ(run(r), walk) << "fine cells, maxDist " << maxDist;
        }
    }
}

TEST(PointIndex, EqualDistancesGiveTheFirstPoint) {
    // Four points around the origin at distance 1, listed from the last bucket to the first.
    const std::vector<double> x = {0, 1, -1, 0, 0}, y = {1, 0, 0, -1, 1};
    const PointIndex index(x, y);
    EXPECT_EQ(index.nearest(0, 0).index, 0u);
    EXPECT_EQ(index.nearest(0, 0).distance, 1);
    std::vector<PointIndex::Near> near;
    // The radius is inclusive, and the points come back in list order, not by distance or bucket.
    // The fifth point repeats the first and must be listed too.
    index.within(0, 0, 1, near);
    ASSERT_EQ(near.size(), 5u);
    for (std::uint32_t k = 0; k < 5; ++k) EXPECT_EQ(near[k].index, k);
    // The same vector is passed again: its five earlier entries have to be gone when nothing is in
    // reach.
    index.within(0, 0, 0.5, near);
    EXPECT_TRUE(near.empty());
    EXPECT_EQ(index.nearest(100, -100).index, 1u);  // far outside; points 1 and 3 are equally near
}
