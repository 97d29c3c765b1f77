/*
 * Checks how tracks of position fixes become groups of individuals that stay close to each other.
 * A grid of time steps is built from a start, an end and an interval; each CSV track is
 * interpolated onto those steps as one row of a position table; rows are compared pair by pair
 * into matrices, from which groups form around a template. A step without a position is NaN in the
 * table, and the rule decides whether such steps count against a pair. The expected numbers are
 * small enough to follow by hand.
 */
#include "core/vector/Association.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/vector/CsvOverlays.h"
#include "support/TestFiles.h"

namespace vorda {
namespace {

using testing_support::failureText;

// The parts must form a real date, because the optional is dereferenced unchecked.
DateTime on(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return *DateTime::fromParts(y, mo, d, h, mi, s); }
std::int64_t secondsOf(const DateTime& t) { return t.timePoint().time_since_epoch().count(); }

// The added "s" and "e" keep the two texts different even for equal moments. The refusal of same
// dates goes by the texts, so a request from a moment to itself still gets its single step.
DateIntervalRequest request(DateTime start, DateTime end, DateUnit unit = DateUnit::Day, double k = 1) {
    return {start, end, formatGeneralDate(start) + "s", formatGeneralDate(end) + "e", unit, k};
}

TEST(AssociationGridTest, StepsAreCountedFromTheStart) {
    // Months clip to the month's end and do not drift: Jan 31, Feb 29, Mar 31.
    AssociationGrid g = buildAssociationGrid(request(on(2004, 1, 31), on(2004, 3, 31), DateUnit::Month), 1);
    ASSERT_EQ(g.steps(), 3u);
    EXPECT_EQ(g.seconds[1], secondsOf(on(2004, 2, 29)));
    EXPECT_EQ(g.seconds[2], secondsOf(on(2004, 3, 31)));
    // One unit of the gap is the unit that begins at the start (January 31 to February 29).
    EXPECT_EQ(g.maxGapSeconds, 29 * 86400.0);
    // The gap is measured on one unit and then multiplied: February 15 to March 15 has 29 days in
    // 2004, so 2.5 months are 72.5 days, with no calendar arithmetic for the fraction.
    g = buildAssociationGrid(request(on(2004, 2, 15), on(2004, 3, 15), DateUnit::Month, 1), 2.5);
    EXPECT_EQ(g.maxGapSeconds, 29 * 86400.0 * 2.5);

    struct Case {
        DateTime start, end;
        DateUnit unit;
        double k;
        std::size_t steps;
        std::int64_t secondStep;  // seconds from the start to step 1
    };
    // The span is counted in calendar units crossed: 10:59 to 13:00 passes 11, 12 and 13 o'clock
    // and gives 3 intervals, while 30 seconds cross no day. Five days in steps of two are 2.5
    // intervals, rounded to 3, so the last step, January 7, lies past the end.
    const Case cases[] = {
        {on(2004, 1, 1), on(2004, 1, 10), DateUnit::Day, 1, 10, 86400},
        {on(2004, 1, 1), on(2004, 1, 1, 0, 0, 30), DateUnit::Day, 1, 1, 0},  // shorter than a unit: one step
        {on(2004, 1, 1), on(2004, 1, 6), DateUnit::Day, 2, 4, 2 * 86400},   // 2.5 intervals: 3 after the first
        {on(2004, 1, 10), on(2004, 1, 1), DateUnit::Day, 3, 4, 3 * 86400},  // end first: forward all the same
        {on(2004, 1, 1, 10, 59), on(2004, 1, 1, 13), DateUnit::Hour, 1, 4, 3600},
        {on(2004, 1, 1), on(2004, 1, 1), DateUnit::Second, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(formatGeneralDate(c.start) + " to " + formatGeneralDate(c.end));
        g = buildAssociationGrid(request(c.start, c.end, c.unit, c.k), 1);
        ASSERT_EQ(g.steps(), c.steps);
        EXPECT_EQ(g.seconds[0], secondsOf(c.start));
        // A grid of one step has no second entry to read.
        if (c.steps > 1) {
            EXPECT_EQ(g.seconds[1] - g.seconds[0], c.secondStep);
        }
    }
}

TEST(AssociationGridTest, Refusals) {
    const DateTime start = on(2004, 1, 1);
    // 500000 intervals make 500001 steps, the largest grid accepted; one second more is refused
    // below.
    EXPECT_EQ(buildAssociationGrid(request(start, dateAdd(DateUnit::Second, 500000, start), DateUnit::Second), 1).steps(),
              500001u);
    struct Case {
        DateIntervalRequest r;
        std::string message;
    };
    // The dates differ but the texts are made equal, and that alone brings the refusal.
    DateIntervalRequest same = request(start, on(2004, 1, 2));
    same.endText = same.startText;
    // The interval must be a whole number above 0. In the last case 11 months in steps of 20 round
    // to one interval, and 20 months after January 9999 lies beyond the year 9999.
    const Case cases[] = {
        {request(start, dateAdd(DateUnit::Second, 500001, start), DateUnit::Second), kTooManyStepsMessage},
        {same, kSameDatesMessage},
        {request(start, on(2004, 1, 2), DateUnit::Day, 0), kAssociationIntervalMessage},
        {request(start, on(2004, 1, 2), DateUnit::Day, -1), kAssociationIntervalMessage},
        {request(start, on(2004, 1, 2), DateUnit::Day, 1.5), kAssociationIntervalMessage},
        {request(on(9999, 1, 1), on(9999, 12, 1), DateUnit::Month, 20), DateRangeError().what()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failureText<UserError>([&] { buildAssociationGrid(c.r, 1); }), c.message);
}

// Holds the four-step grid and the column names shared by the file tests, with helpers that copy a
// table row and compare it step by step.
class AssociationFilesTest : public testing_support::ScratchDirTest {
protected:
    // Days 1 to 4 of January 2004 at midnight, a gap of one day.
    AssociationGrid grid = buildAssociationGrid(request(on(2004, 1, 1), on(2004, 1, 4)), 1);
    AssociationColumns columns{"X", "Y", "Date", "Time"};

    struct Step {
        double x, y;  // NaN: no position
    };
    std::vector<Step> row(const PositionTable& t, std::size_t i) {
        std::vector<Step> out;
        for (std::size_t j = 0; j < t.steps(); ++j) out.push_back({t.x(i)[j], t.y(i)[j]});
        return out;
    }
    static constexpr double none = std::numeric_limits<double>::quiet_NaN();
    // NaN is unequal to itself, so a missing position is tested with isnan on both coordinates.
    // The size check comes first because the loop indexes both lists.
    static void expectSteps(const std::vector<Step>& got, const std::vector<Step>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t j = 0; j < got.size(); ++j) {
            SCOPED_TRACE("step " + std::to_string(j));
            if (std::isnan(want[j].x)) {
                EXPECT_TRUE(std::isnan(got[j].x) && std::isnan(got[j].y));
            } else {
                EXPECT_DOUBLE_EQ(got[j].x, want[j].x);
                EXPECT_DOUBLE_EQ(got[j].y, want[j].y);
            }
        }
    }
};

// Three individuals with times of day, by hand:
//   A  (0,0) 1/1 0:00, (30,0) 1/2 12:00, (30,30) 1/4 0:00       -> (0,0) (20,0) (30,10) (30,30)
//   B  (0,5) 1/1 6:00, (40,5) 1/3 18:00                          -> -     (12,5) (28,5)  -
//   C  (0,4) 1/1 0:00, a -1 fix, (35,39) 1/4 12:00 (3.5 days)    -> (0,4) (10,14) -     (30,34)
//      (step 3 lies two days after the first fix and 1.5 before the second: beyond the gap)
const char kTrackA[] = "ID,X,Y,Date,Time\r\n1,0,0,1/1/2004,0:00:00\r\n2,30,0,1/2/2004,12:00:00\r\n3,30,30,1/4/2004,0:00:00\r\n";
const char kTrackB[] = "X,Y,Date,Time\r\n0,5,1/1/2004,6:00\r\n40,5,1/3/2004,6:00 PM\r\n";
// The columns are found by heading, not by place. The first row has no Y and is passed over. Were
// the fix with X = -1 used, step 2 would lie at (5,9) instead of (10,14).
const char kTrackC[] = "Time,Date,Y,X\n0:00,1/1/2004,,7\n0:00,1/1/2004,4,0\n12:00,1/1/2004,3,-1\n12:00,1/4/2004,39,35\n";

// Follows the three tracks from file to groups. A step takes the point on the line between the
// fixes around it: A reaches (30,0) after 1.5 days, so after one day it is at 30 / 1.5 = 20. Steps
// before the first or after the last fix stay empty, as with B.
TEST_F(AssociationFilesTest, FixesFillTheStepsBetweenThem) {
    PositionTable table(3, grid.steps());
    interpolateIndividual(table, 0, file("a.csv", kTrackA), columns, grid);
    interpolateIndividual(table, 1, file("b.csv", kTrackB), columns, grid);
    interpolateIndividual(table, 2, file("c.csv", kTrackC), columns, grid);
    expectSteps(row(table, 0), {{0, 0}, {20, 0}, {30, 10}, {30, 30}});
    expectSteps(row(table, 1), {{none, none}, {12, 5}, {28, 5}, {none, none}});
    expectSteps(row(table, 2), {{0, 4}, {10, 14}, {none, none}, {30, 34}});
    // Two empty steps of B and one of C, out of 3 x 4 = 12, make 25 percent.
    EXPECT_EQ(table.missing(), 3u);
    EXPECT_DOUBLE_EQ(missingPercent(table), 25);

    // Close within 10: A-B at both common steps, A-C at 2 of 3, B-C at its one.
    AssociationRule rule{10, 60, false, false};
    const std::string names[] = {"a", "b", "c"};
    AssociationMatrices m = associate(table, names, rule);
    // A and B are 9.4 and 5.4 apart at their two common steps, so 2 of 2 is 100. A and C are 4,
    // 17.2 and 4 apart, so 2 of 3. The diagonal holds 1 by convention, not a percentage.
    EXPECT_EQ(m.percent, (std::vector<double>{1, 100, 2.0 / 3 * 100, 100, 1, 100, 2.0 / 3 * 100, 100, 1}));
    // Off the diagonal stands the number of steps both individuals have, on it the number of steps
    // with a position for that one.
    EXPECT_EQ(m.count, (std::vector<double>{4, 2, 3, 2, 2, 1, 3, 1, 3}));
    EXPECT_EQ(m.associated, (std::vector<std::uint8_t>(9, 1)));
    AssociationGroups groups = groupIndividuals(m);
    EXPECT_EQ(groups.count, 1);
    EXPECT_EQ(groups.group, (std::vector<int>{1, 1, 1}));
    // Each has two associates, so the tie makes A the template, marked by -1. The others show
    // their share with the template.
    EXPECT_EQ(groups.value, (std::vector<double>{-1, 100, 2.0 / 3 * 100}));
    EXPECT_EQ(associationMatrixCsv(names, m, AssociationMatrix::Percent),
              ",a,b,c\r\na,1,100,66.6666666666667\r\nb,100,1,100\r\nc,66.6666666666667,100,1\r\n");
    EXPECT_EQ(associationMatrixCsv(names, m, AssociationMatrix::Count), ",a,b,c\r\na,4,2,3\r\nb,2,2,1\r\nc,3,1,3\r\n");

    // Above 70 %: A-C is not associated; B, with two associates, is the template.
    rule.percent = 70;
    m = associate(table, names, rule);
    EXPECT_EQ(m.associated, (std::vector<std::uint8_t>{1, 1, 0, 1, 1, 1, 0, 1, 1}));
    EXPECT_EQ(associationMatrixCsv(names, m, AssociationMatrix::Boolean), ",a,b,c\r\na,1,1,0\r\nb,1,1,1\r\nc,0,1,1\r\n");
    groups = groupIndividuals(m);
    EXPECT_EQ(groups.group, (std::vector<int>{1, 1, 1}));
    // C stays in the group although it is not associated with A: membership needs a link to the
    // template, and the values are now shares with B.
    EXPECT_EQ(groups.value, (std::vector<double>{100, -1, 100}));

    // Steps without data count against the pair: every share is taken over all four steps.
    rule = {10, 50, true, true};
    // The last flag takes the share over all four steps, so B and C fall from 1 of 1 to 1 of 4.
    // The flag before it turns the comparison round: at a threshold of 50, the shares of 50 and 25
    // both count as associated.
    m = associate(table, names, rule);
    EXPECT_EQ(m.percent, (std::vector<double>{1, 50, 50, 50, 1, 25, 50, 25, 1}));
    // Off the diagonal the count is now the full 4 steps, while the diagonal still tells how many
    // positions each one has.
    EXPECT_EQ(m.count, (std::vector<double>{4, 4, 4, 4, 2, 4, 4, 4, 3}));
    EXPECT_EQ(m.associated, (std::vector<std::uint8_t>(9, 1)));
}

TEST_F(AssociationFilesTest, WhatAFileFillsAndSkips) {
    struct Case {
        const char* name;
        std::string content;
        double gapDays;
        std::vector<Step> steps;
    };
    // The gap is measured from a step to its nearer fix: with fixes on January 1 and 5 and a gap
    // of one day, January 3 is two days from both and stays empty. In "fixes within one step" the
    // second fix at 0:00 starts the next pair, so step 0 takes (9,9).
    const Case cases[] = {
        {"a single fix fills nothing", "X,Y,Date,Time\n5,5,1/2/2004,0:00\n", 1, {{none, none}, {none, none}, {none, none}, {none, none}}},
        {"a header alone fills nothing", "X,Y,Date,Time\n", 1, {{none, none}, {none, none}, {none, none}, {none, none}}},
        // An unusable second line does not drop the track: the first usable one starts it.
        {"unusable lines are passed over",
         "X,Y,Date,Time\n-1,3,1/1/2004,0:00\n,3,1/1/2004,0:00\n4\n\n0,0,1/2/2004,0:00\n2,2,1/3/2004,0:00\n", 1,
         {{none, none}, {0, 0}, {2, 2}, {none, none}}},
        // Between fixes, -1 is a position like any other.
        {"-1 as a position", "X,Y,Date,Time\n-2,7,1/1/2004,0:00\n0,7,1/3/2004,0:00\n", 1,
         {{-2, 7}, {-1, 7}, {0, 7}, {none, none}}},
        // Fixes of one step in any order; a pair at one moment fills nothing.
        {"fixes within one step",
         "X,Y,Date,Time\n0,0,1/1/2004,0:00\n9,9,1/1/2004,0:00\n4,4,1/1/2004,6:00\n8,8,1/1/2004,3:00\n8,8,1/2/2004,3:00\n", 3,
         {{9, 9}, {8, 8}, {none, none}, {none, none}}},
        {"a fix on a step", "X,Y,Date,Time\n0,0,1/1/2004,0:00\n10,0,1/2/2004,0:00\n10,30,1/4/2004,0:00\n", 1,
         {{0, 0}, {10, 0}, {10, 15}, {10, 30}}},
        {"beyond the gap", "X,Y,Date,Time\n0,0,1/1/2004,0:00\n40,0,1/5/2004,0:00\n", 1,
         {{0, 0}, {10, 0}, {none, none}, {30, 0}}},
        {"fixes before and after the grid", "X,Y,Date,Time\n0,0,12/31/2003,0:00\n50,0,1/5/2004,0:00\n", 3,
         {{10, 0}, {20, 0}, {30, 0}, {40, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PositionTable table(1, grid.steps());
        // A copy of the shared grid, so that a changed gap does not reach the next case.
        AssociationGrid g = grid;
        g.maxGapSeconds = c.gapDays * 86400;
        interpolateIndividual(table, 0, file("t.csv", c.content), columns, g);
        expectSteps(row(table, 0), c.steps);
    }

    // The Time column may be the Date column, holding both.
    PositionTable table(1, grid.steps());
    interpolateIndividual(table, 0, file("both.csv", "X,Y,When\n0,0,1/1/2004 0:00\n30,0,1/4/2004 0:00\n"),
                          {"X", "Y", "When", "When"}, grid);
    expectSteps(row(table, 0), {{0, 0}, {10, 0}, {20, 0}, {30, 0}});
}

TEST_F(AssociationFilesTest, UnreadableFilesNameTheirFault) {
    const std::string head = "X,Y,Date,Time\n";
    struct Case {
        std::string content;
        std::string message;  // after the file's path
    };
    const Case cases[] = {
        {"X,Y,Date\n1,1,1/1/2004\n", "NOTALL"},
        {"", "NOTALL"},
        {head + "1,1,1/1/2004,0:00\n2,2,1/2/2004,0:00\n1,1,12/31/2003,0:00\n", " is not sorted chronologically!"},
        {head + "1,1,1/1/2004,0:00\n1x,2,1/2/2004,0:00\n", ", line 3: the X value \"1x\" is not a number!"},
        {head + "1,1,1/1/2004,0:00\n1,.,1/2/2004,0:00\n", ", line 3: the Y value \".\" is not a number!"},
        {head + "1,1,1/1/2004,0:00\n1,1,2/30/2004,0:00\n", ", line 3: the date \"2/30/2004 0:00\" cannot be read!"},
        {head + "1,1\n", ", line 2: the date \"\" cannot be read!"},
    };
    for (const Case& c : cases) {
        const std::string p = file("bad.csv", c.content);
        PositionTable table(1, grid.steps());
        // NOTALL is a marker: it stands for the whole text of MissingColumnHeadings, while the
        // other messages are the path followed by the text of the case.
        const std::string want = c.message == "NOTALL" ? MissingColumnHeadings(p).what() : p + c.message;
        EXPECT_EQ(failureText<UserError>([&] { interpolateIndividual(table, 0, p, columns, grid); }), want) << c.content;
    }
    PositionTable table(1, grid.steps());
    EXPECT_NE(failureText<UserError>([&] { interpolateIndividual(table, 0, path("none.csv"), columns, grid); }).find("none.csv"),
              std::string::npos);
}

TEST(AssociationMatricesTest, SharesGroupsAndTheirText) {
    // Missing share: 1.00 % after rounding asks nothing, 1.01 % asks with the unrounded share.
    EXPECT_EQ(incompleteDataQuestion(1.004), std::nullopt);
    EXPECT_EQ(incompleteDataQuestion(1.0), std::nullopt);
    EXPECT_EQ(incompleteDataQuestion(101.0 / 10000 * 100), "1.01% of your interval has no data to interpolate positions.");
    // The 1 percent limit is judged on the rounded share, but the question shows up to 15
    // significant digits, not the two decimals.
    EXPECT_EQ(incompleteDataQuestion(100.0 / 7.5), "13.3333333333333% of your interval has no data to interpolate positions.");

    // Defaults (distance 0, share 0, ">"): nobody is ever close, every pair associated, one group.
    PositionTable table(3, 2);
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 2; ++j) table.x(i)[j] = table.y(i)[j] = 0;
    const std::string names[] = {"/d/a.csv", "/d/b.csv", "/d/c.csv"};
    // Two positions at the same point have distance 0, which is not below a threshold of 0, so the
    // shares are 0. A share of 0 still reaches a threshold of 0, and the pairs count as
    // associated.
    AssociationMatrices m = associate(table, names, AssociationRule{});
    EXPECT_EQ(m.percent, (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    AssociationGroups groups = groupIndividuals(m);
    AssociationReport report{on(2026, 12, 17, 14, 5, 9), "0:0:0 January 1, 2004", "0:0:0 January 10, 2004", "1", "Day",
                             "0", "0", false};
    // The texts of the report are copied in as given, and the unit gets its "s" even for an
    // interval of 1. The last heading stands even when nobody is left out.
    EXPECT_EQ(associationGroupsText(report, names, groups),
              "Association Analysis Performed on 12/17/2026 at 2:05:09 PM\r\n"
              "Analysis Starting Date: 0:0:0 January 1, 2004\r\nAnalysis Ending Date: 0:0:0 January 10, 2004\r\n"
              "Interval: 1 Days\r\nSpatial Threshhold: 0\r\nTemporal Threshhold: >0%\r\nSet of Animals: \r\n"
              "\t/d/a.csv\r\n\t/d/b.csv\r\n\t/d/c.csv\r\n\r\n"
              "Association Group #1:\r\n\t/d/a.csv\tTemplate\r\n\t/d/b.csv\t0%\r\n\t/d/c.csv\t0%\r\n\r\n"
              "Non-Grouped Individuals:\r\n");

    // A pair that never shares a step cannot be measured unless missing steps count against it.
    table.x(2)[0] = table.y(2)[0] = table.x(2)[1] = table.y(2)[1] = std::numeric_limits<double>::quiet_NaN();
    // The pair a and b can be measured, so the first one without a common step is a and c, and the
    // message names it.
    EXPECT_EQ(failureText<UserError>([&] { associate(table, names, AssociationRule{}); }),
              "/d/a.csv and /d/c.csv never have positions at the same step: their association cannot be measured!");
    // With missing steps counted, c shares 0 of 2 steps instead of being refused. Its own count on
    // the diagonal is 0, and a and b stay at 100.
    m = associate(table, names, AssociationRule{1, 0, false, true});
    EXPECT_EQ(m.count, (std::vector<double>{2, 2, 2, 2, 2, 2, 2, 2, 0}));
    EXPECT_EQ(m.percent[1], 100);

    // Groups: the most associates first, ties to the lower number; members need not be linked to each
    // other; one individual or none linked stays out.
    struct Case {
        std::size_t n;
        std::vector<std::pair<int, int>> links;
        std::vector<int> group;
    };
    // In the last case 1, 2 and 3 have two links each; 1 has the lowest number and takes 0 and 2,
    // which leaves 3 and 4 to form the second group. In the fourth case individual 3 has the most
    // links and 2 has none, so 2 stays at 0.
    const Case cases[] = {
        {1, {}, {0}},
        {4, {}, {0, 0, 0, 0}},
        {4, {{2, 3}, {0, 1}}, {1, 1, 2, 2}},
        {5, {{3, 0}, {3, 1}, {3, 4}, {0, 1}}, {1, 1, 0, 1, 1}},
        {5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}, {1, 1, 1, 2, 2}},
    };
    for (const Case& c : cases) {
        AssociationMatrices b;
        b.individuals = c.n;
        b.percent.assign(c.n * c.n, 0);
        b.associated.assign(c.n * c.n, 0);
        // The matrices are made by hand, so they must keep the form associate gives them: ones on
        // the diagonal and each link entered in both directions.
        for (std::size_t i = 0; i < c.n; ++i) b.associated[i * c.n + i] = 1;
        for (auto [i, k] : c.links) b.associated[i * c.n + k] = b.associated[k * c.n + i] = 1;
        EXPECT_EQ(groupIndividuals(b).group, c.group);
    }
}

}  // namespace
}  // namespace vorda
