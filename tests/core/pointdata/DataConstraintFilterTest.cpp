/*
 * Checks the filter that keeps or drops CSV records by tests on their columns. A filter is built
 * from rows, prepare finds the columns in a file's header line, firstRecord decides whether values
 * compare as dates or as numbers, and passes then judges single records. That order matters, and
 * prepare and firstRecord are repeated for each new file. The tests cover the comparisons, the
 * ordering of bounds, and the errors, which either skip one file or stop the run.
 */
#include "core/pointdata/DataConstraintFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorda;

namespace {

// Between uses a and b as lower and upper bound; other tests use only a. The stored choice stays
// unset, which the test of incomplete rows relies on.
FilterRow numberRow(std::string test, std::string a, std::string b = {}) {
    FilterRow row{"V", std::move(test), {}, {}, {}, std::nullopt};
    // The name is read from the row because the parameter test has been moved from by now.
    if (row.test == "Between") {
        row.lower = std::move(a);
        row.upper = std::move(b);
    } else {
        row.bound = std::move(a);
    }
    return row;
}

// The flag says whether a listed value passes or fails, so either side of a selection can be
// stored.
FilterRow listRow(std::string test, std::vector<std::string> values, bool passWhenListed) {
    return FilterRow{"V", std::move(test), {}, {}, {}, StoredChoice{std::move(values), passWhenListed}};
}

// Runs the filter over one file "Id,V" whose first record is first; the record "x,<v>" for each value.
std::vector<bool> run(std::vector<FilterRow> rows, const std::string& first, const std::vector<std::string>& values) {
    // The first record only sets the kind of comparison; its value is not in the result unless
    // values repeats it.
    DataConstraintFilter filter(std::move(rows));
    filter.prepare("Id,V", "a.csv");
    filter.firstRecord("x," + first);
    std::vector<bool> kept;
    for (const auto& v : values) kept.push_back(filter.passes("x," + v));
    return kept;
}

}  // namespace

TEST(DataConstraintFilter, TestsOfOneRow) {
    struct Case {
        const char* name;
        FilterRow row;
        std::string first;  // the first record's value, which decides date or number
        std::vector<std::string> values;
        std::vector<bool> kept;
    };
    // Text without a leading number reads 0, so abc passes At Most 5, and 4.5m reads 4.5. A date
    // without a time means midnight: one second into 1/15/2004 already fails At Most 1/15/2004. In
    // a file of numbers 1/1/2004 reads 1. For lists the stored flag decides, whatever the test is
    // called: B stored with false drops B and passes a new value under One of and None of alike.
    const std::vector<Case> cases{
        {"between excludes both bounds", numberRow("Between", "9", "11"), "10", {"10", "9", "11", "10.5"},
         {true, false, false, true}},
        {"at least and at most include the bound", numberRow("At Least", "5"), "1", {"5", "4.99", "6"},
         {true, false, true}},
        {"text reads 0", numberRow("At Most", "5"), "1", {"abc", "6"}, {true, false}},
        {"leading number", numberRow("At Most", "5"), "1", {"4.5m", " 7"}, {true, false}},
        {"dates: between excludes a bound", numberRow("Between", "1/1/2004", "1/31/2004"), "1/15/2004",
         {"1/1/2004", "1/1/2004 12:00:01 AM", "1/30/2004 11:59:59 PM", "1/31/2004", "abc"},
         {false, true, true, false, false}},
        {"dates: at least includes", numberRow("At Least", "1/15/2004"), "1/15/2004",
         {"1/15/2004", "1/14/2004 11:59:59 PM", "2/1/2004"}, {true, false, true}},
        {"dates: at most includes", numberRow("At Most", "1/15/2004"), "1/15/2004",
         {"1/15/2004", "1/15/2004 12:00:01 AM", "1/1/2004"}, {true, false, true}},
        {"a file whose first value is a number compares numbers throughout", numberRow("At Most", "5"), "3",
         {"1/1/2004", "6"}, {true, false}},
        {"one of: exact texts", listRow("One of", {"A"}, true), "A", {"A", "a", " A", "A "},
         {true, false, false, false}},
        {"one of stored as the unselected side", listRow("One of", {"B"}, false), "A", {"A", "B", "new"},
         {true, false, true}},
        {"none of stored as the selected side", listRow("None of", {"B"}, false), "A", {"A", "B", "new"},
         {true, false, true}},
        {"none of stored as the unselected side", listRow("None of", {"A"}, true), "A", {"A", "new"},
         {true, false}},
    };
    // A filter is built afresh for each case, so the date or number decision of one cannot reach
    // the next.
    for (const auto& c : cases) EXPECT_EQ(run({c.row}, c.first, c.values), c.kept) << c.name;
}

TEST(DataConstraintFilter, AShortRecordReadsMinusOne) {
    DataConstraintFilter filter({numberRow("At Most", "0")});
    filter.prepare("Id,V", "a.csv");
    // The missing field counts as -1, so the file compares numbers, and -1 passes At Most 0 while
    // 1 does not.
    filter.firstRecord("x");
    EXPECT_TRUE(filter.passes("x"));
    EXPECT_FALSE(filter.passes("x,1"));
}

TEST(DataConstraintFilter, EveryRowMustPassAndNoRowsPassAll) {
    DataConstraintFilter none({});
    // Without rows no column is looked up, so a header that lacks V is accepted.
    none.prepare("A", "a.csv");
    none.firstRecord("1");
    EXPECT_TRUE(none.passes("anything"));

    FilterRow w = numberRow("At Least", "10");
    w.column = "W";
    DataConstraintFilter both({numberRow("At Most", "5"), w});
    both.prepare("W,Id,V", "a.csv");  // the positions come from each file's first line
    both.firstRecord("1,x,1");
    // The record sits on both bounds, W = 10 and V = 5, and passes. The next two each break one
    // row by 1, which is enough to drop the record.
    EXPECT_TRUE(both.passes("10,x,5"));
    EXPECT_FALSE(both.passes("9,x,5"));
    EXPECT_FALSE(both.passes("10,x,6"));
}

TEST(DataConstraintFilter, DateOrNumberIsDecidedPerFile) {
    DataConstraintFilter filter({numberRow("At Least", "1/15/2004")});
    filter.prepare("Id,V", "a.csv");
    filter.firstRecord("x,2/1/2004");
    EXPECT_TRUE(filter.passes("x,2/1/2004"));
    EXPECT_FALSE(filter.passes("x,5000"));  // not a date in a date file: fails
    // Preparing the next file must clear the decision made for a.csv; otherwise 3 would be judged
    // as a date and fail.
    filter.prepare("Id,V", "b.csv");
    filter.firstRecord("x,3");  // numbers: the bound reads as its leading number 1
    EXPECT_TRUE(filter.passes("x,3"));
    EXPECT_FALSE(filter.passes("x,0"));
}

TEST(DataConstraintFilter, BetweenBoundsAreOrdered) {
    std::vector<FilterRow> rows{numberRow("Between", "50", "10"), numberRow("Between", "2/1/2004", "1/15/2004"),
                                numberRow("Between", "1", "2"), numberRow("At Least", "9")};
    rows[1].column = "D";
    // The result tells whether any row was swapped. A second call on the ordered rows therefore
    // returns false, and the At Least row, having no pair of bounds, takes no part.
    EXPECT_TRUE(orderBetweenBounds(rows));
    EXPECT_EQ(rows[0].lower, "10");
    EXPECT_EQ(rows[0].upper, "50");
    EXPECT_EQ(rows[1].lower, "1/15/2004");  // by date, not by the leading numbers 2 and 1
    EXPECT_EQ(rows[1].upper, "2/1/2004");
    EXPECT_EQ(rows[2].lower, "1");
    EXPECT_FALSE(orderBetweenBounds(rows));

    // A date lower bound orders by date even when the leading numbers say otherwise.
    std::vector<FilterRow> dates{numberRow("Between", "1/20/2004", "12/1/2003")};
    EXPECT_TRUE(orderBetweenBounds(dates));
    EXPECT_EQ(dates[0].lower, "12/1/2003");
    // Once ordered, the bounds stay exclusive: 11 and 49 pass, 10 and 50 do not.
    EXPECT_EQ(run({numberRow("Between", "10", "50")}, "1", {"10", "11", "49", "50"}),
              (std::vector<bool>{false, true, true, false}));
}

TEST(DataConstraintFilter, IncompleteRowsStopTheRun) {
    FilterRow noColumn = numberRow("At Most", "1");
    noColumn.column.clear();
    FilterRow noTest = numberRow("", "1");
    FilterRow otherTest = numberRow("Equal", "1");
    // A One of row built by numberRow has no stored choice, as when the list of values was never
    // confirmed.
    FilterRow unconfirmed = numberRow("One of", "");
    FilterRow complete = numberRow("At Most", "1");
    const struct {
        std::vector<FilterRow> rows;
        // Rows are numbered from 1 in the messages, with the column in brackets once there is one.
        // An unknown test such as Equal is reported like a missing one.
        std::string message;
    } cases[] = {
        {{noColumn}, "Data constraint 1 has no column header to filter!"},
        {{complete, noTest}, "Data constraint 2 (V) has no test chosen!"},
        {{otherTest}, "Data constraint 1 (V) has no test chosen!"},
        {{complete, complete, unconfirmed},
         "Data constraint 3 (V) has no values: choose them with Define and confirm with OK!"},
    };
    for (const auto& c : cases) {
        try {
            // The constructor itself must refuse the rows, before a file is prepared. Reaching the
            // next line means that nothing was thrown.
            DataConstraintFilter filter(c.rows);
            ADD_FAILURE() << c.message;
        } catch (const FilterStopsRun& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(DataConstraintFilter, FileProblems) {
    DataConstraintFilter filter({numberRow("At Least", "soon")});
    try {
        filter.prepare("Id,W", "/d/a.csv");
        ADD_FAILURE();
    } catch (const FilterStopsRun&) {
        ADD_FAILURE() << "a missing column skips the file only";
    } catch (const UserError& e) {
        EXPECT_EQ(std::string(e.what()), "The column header V was not found in /d/a.csv");
    }
    // The filter stays usable after a failed prepare, so a run can go on with the next file.
    filter.prepare("Id,V", "/d/b.csv");
    EXPECT_NO_THROW(filter.firstRecord("x,5"));  // numbers: "soon" reads 0
    filter.prepare("Id,V", "/d/c.csv");
    try {
        // Whether a bound must be a date is known only once the first value has been read. The
        // same row that worked for the numbers in b.csv therefore stops the run here.
        filter.firstRecord("x,1/1/2004");
        ADD_FAILURE();
    } catch (const FilterStopsRun& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Data constraint 1 (V): the bound \"soon\" is not a date, but the values in /d/c.csv are dates!");
    }
}
