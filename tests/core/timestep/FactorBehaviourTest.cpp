// The per-factor change state: a fresh start, factor rows added and removed by step 2, the calendar
// changing between hand-overs, the information text and the checks of "Next >".
#include "core/timestep/FactorBehaviour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorda {
namespace {

using Texts = std::vector<std::string>;

Texts labels(int n, int month = 1) {
    Texts t;
    for (int k = 1; k <= n; ++k) t.push_back(std::to_string(month) + "/" + std::to_string(k) + "/2004");
    return t;
}

// Three factors over ten steps: 1 static, 2 existing files (steps 1 and 11.. assigned as given), 3 a
// product row.
FactorBehaviour threeFactors(const Texts& l) {
    FactorBehaviour b;
    b.start(3, l);
    b.FactorChangeMethods[2] = 1;
    StepList& files = b.stepList(2);
    for (std::size_t i = 0; i < files.size(); ++i) files[i] = "/g" + std::to_string(i + 1) + ".asc";
    b.FactorChangeMethods[3] = 3;
    b.ProductSources[3] = {"", "/t.csv", "wheat"};
    const std::vector<float> row(l.size(), 2.0F);
    b.storeProductRow(3, "wheat", row);
    return b;
}

TEST(FactorBehaviour, AFreshStart) {
    FactorBehaviour b;
    b.start(3, labels(10));
    EXPECT_EQ(b.factorCount(), 3);
    for (int f = 1; f <= 3; ++f) {
        EXPECT_EQ(b.method(f), ChangeMethod::Static);
        EXPECT_TRUE(b.lstTSFF[static_cast<std::size_t>(f)].empty());
        EXPECT_EQ(b.ProductMultipliers(f, 10), 0.0F);
    }
    EXPECT_EQ(b.lstTSFF[0], labels(10));
    EXPECT_EQ(b.stepList(2), labels(10));
    EXPECT_TRUE(b.StepListLoaded[2]);
    EXPECT_FALSE(b.StepListLoaded[1]);
}

TEST(FactorBehaviour, RowsAddedAndRemoved) {
    const Texts l = labels(10);
    FactorBehaviour b = threeFactors(l);

    // A fourth row: static, no table, no list; the others stay.
    b.ChngTSF(4, 10);
    EXPECT_EQ(b.method(4), ChangeMethod::Static);
    EXPECT_EQ(b.ProductSources[4][1], "");
    EXPECT_FALSE(b.StepListLoaded[4]);
    EXPECT_EQ(b.ProductMultipliers(3, 10), 2.0F);

    // Down to two rows and back to three: the factor new at index 3 starts afresh, its list from labels.
    b.ChngTSF(2, 10);
    b.ChngTSF(3, 10);
    EXPECT_EQ(b.method(3), ChangeMethod::Static);
    EXPECT_EQ(b.ProductSources[3][2], "");
    EXPECT_EQ(b.ProductMultipliers(3, 10), 0.0F);
    EXPECT_EQ(b.stepList(3), l);
    EXPECT_EQ(b.listOf(2)[0], "/g1.asc");

    // Rows 1 and 2 of three removed: former factor 3 becomes factor 1 with everything of its own.
    FactorBehaviour c = threeFactors(l);
    c.keepFactors({3});
    EXPECT_EQ(c.factorCount(), 1);
    EXPECT_EQ(c.method(1), ChangeMethod::ProductDatabase);
    EXPECT_EQ(c.ProductSources[1][2], "wheat");
    EXPECT_EQ(c.ProductMultipliers(1, 7), 2.0F);
    EXPECT_EQ(c.ProductMultipliers.last2(), 10);
    EXPECT_FALSE(c.StepListLoaded[1]);
    EXPECT_EQ(c.lstTSFF[0], l);

    FactorBehaviour d = threeFactors(l);
    d.keepFactors({2, 3});
    EXPECT_EQ(d.method(1), ChangeMethod::ExistingFiles);
    EXPECT_EQ(d.listOf(1)[9], "/g10.asc");
    EXPECT_EQ(d.method(2), ChangeMethod::ProductDatabase);
}

TEST(FactorBehaviour, CalendarChanges) {
    const Texts ten = labels(10);
    FactorBehaviour b = threeFactors(ten);
    b.stepList(2)[4] = ten[4];  // step 5 unassigned
    b.stepList(1);              // factor 1's list was made once, all labels

    // Same count and dates: nothing changes.
    FactorBehaviour same = b;
    EXPECT_FALSE(same.fitToCalendar(3, ten));
    EXPECT_EQ(same.lstTSFF, b.lstTSFF);
    EXPECT_EQ(same.ProductSources[3][2], "wheat");

    // 10 to 12 steps: labels 11 and 12 appended to every list, the row keys emptied, tables kept.
    const Texts twelve = labels(12);
    FactorBehaviour longer = b;
    EXPECT_TRUE(longer.fitToCalendar(3, twelve));
    EXPECT_EQ(longer.lstTSFF[0], twelve);
    EXPECT_EQ(longer.listOf(1), twelve);
    ASSERT_EQ(longer.listOf(2).size(), 12u);
    EXPECT_EQ(longer.listOf(2)[10], twelve[10]);
    EXPECT_EQ(longer.listOf(2)[9], "/g10.asc");
    EXPECT_EQ(longer.ProductSources[3][1], "/t.csv");
    EXPECT_EQ(longer.ProductSources[3][2], "");
    EXPECT_EQ(longer.ProductMultipliers.last2(), 12);
    EXPECT_EQ(longer.ProductMultipliers(3, 10), 2.0F);

    // 12 back to 10: steps 11 and 12 dropped, assigned grids included.
    longer.stepList(2)[11] = "/late.asc";
    EXPECT_TRUE(longer.fitToCalendar(3, ten));
    EXPECT_EQ(longer.listOf(2).size(), 10u);
    EXPECT_EQ(longer.ProductMultipliers.last2(), 10);

    // Other dates, same count: entries still showing a former label show the new one; files stay.
    const Texts february = labels(10, 2);
    FactorBehaviour moved = b;
    EXPECT_FALSE(moved.fitToCalendar(3, february));
    EXPECT_EQ(moved.listOf(2)[4], february[4]);
    EXPECT_EQ(moved.listOf(2)[3], "/g4.asc");
    EXPECT_EQ(moved.listOf(1), february);
    EXPECT_EQ(moved.ProductSources[3][2], "wheat");
    const Texts names{"a", "b", "c"};
    EXPECT_EQ(moved.nextStepProblem(names, february),
              "One or More of b's Files are Dates, Please Fill in the Missing Values.");
}

TEST(FactorBehaviour, InformationText) {
    const Texts three = labels(3);
    FactorBehaviour b;
    b.start(4, three);
    b.FactorChangeMethods = {0, 0, 1, 3, 2};
    b.stepList(2) = {"P1", "P2", "P3"};
    b.ProductSources[3] = {"", "/d/t.csv", "wheat"};
    EXPECT_EQ(b.WriteInfo(1, 3), "\tMethod of Change: Static");
    EXPECT_EQ(b.WriteInfo(2, 3), "\tMethod of Change: Existing Files:\r\n\t\t\t\tP1\r\n\t\t\t\tP2\r\n\t\t\t\tP3");
    EXPECT_EQ(b.WriteInfo(3, 3), "\tMethod of Change: Product Database: /d/t.csv, Row: wheat");
    EXPECT_EQ(b.WriteInfo(4, 3), "\tMethod of Change: ");
}

TEST(FactorBehaviour, NextChecks) {
    const Texts l = labels(4);
    const Texts names{"rain.asc", "soil.asc"};
    struct Case {
        const char* what;
        std::vector<std::uint8_t> methods;
        StepList files;  // factor 2's list when given
        std::array<std::string, 3> table;  // factor 1's product source
        std::optional<std::string> problem;
    };
    const Case cases[] = {
        {"all static", {0, 0, 0}, {}, {}, std::nullopt},
        {"method 2 passes", {0, 2, 2}, {}, {}, std::nullopt},
        {"a step still a date", {0, 0, 1}, {"/a", "/b", l[2], "/d"}, {}, "One or More of soil.asc's Files are Dates, Please Fill in the Missing Values."},
        {"a list never made", {0, 0, 1}, {}, {}, "One or More of soil.asc's Files are Dates, Please Fill in the Missing Values."},
        {"every step a file", {0, 0, 1}, {"/a", "/b", "/c", "/d"}, {}, std::nullopt},
        {"no table", {0, 3, 0}, {}, {}, "You have not selected a valid CSV for rain.asc's product database."},
        {"no row", {0, 3, 0}, {}, {"", "/t.csv", ""}, "You have not selected a valid row for rain.asc's product database."},
        {"the first failure wins", {0, 3, 1}, {}, {"", "/t.csv", ""}, "You have not selected a valid row for rain.asc's product database."},
        {"table and row", {0, 3, 0}, {}, {"", "/t.csv", "wheat"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FactorBehaviour b;
        b.start(2, l);
        b.FactorChangeMethods = c.methods;
        if (!c.files.empty()) b.stepList(2) = c.files;
        b.ProductSources[1] = c.table;
        EXPECT_EQ(b.nextStepProblem(names, l), c.problem);
    }
}

}  // namespace
}  // namespace vorda
