/*
 * Checks two ways of building a list of categories: bounds cut from a date interval given as panel
 * texts, and distinct values gathered from one column of several CSV files. The interval tests are
 * tables: small builders turn texts into requests, a loop runs them, and results are compared as
 * formatted bounds or as refusal messages. The column tests write small CSV files into a scratch
 * folder and check the order of the values, the handling of short records, and the progress calls.
 */
#include "core/pointdata/Categories.h"

#include "core/shell/FileReadError.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorda;
using vorda::testing_support::failureText;
using vorda::testing_support::ScratchDirTest;

namespace {

// Every part is text, as the panel delivers it, with the month as an English name. Nothing is
// checked here, so a date such as February 31 can be passed on to test its refusal.
PanelDateTexts at(std::string year, std::string month, std::string day, std::string hour = "0",
                  std::string minute = "0", std::string second = "0") {
    return {std::move(year), std::move(month), std::move(day), std::move(hour), std::move(minute), std::move(second)};
}

// A fold of -1 keeps full dates. The cases below use 0 to fold the moments into the year 2000 and
// 2 to fold them into one day.
IntervalCategoryRequest request(PanelDateTexts start, PanelDateTexts end, std::string unit, std::string increment,
                                int fold = -1) {
    return {std::move(start), std::move(end), std::move(unit), std::move(increment), fold};
}

using Bounds = std::vector<std::string>;

}  // namespace

TEST(DateIntervalCategories, BoundsOfThePanel) {
    struct Case {
        const char* what;
        IntervalCategoryRequest request;
        Bounds bounds;
    };
    const auto jan1 = at("2004", "January", "1");
    const auto jan10 = at("2004", "January", "10");
    // The counts of the day cases follow from span / step + 1, rounded with halves to even. Nine
    // days by 4 give 3.25, so 3 bounds, and the third, 1/9, becomes 1/10. By 2 they give 5.5, so 6
    // bounds, and 1/11 is pulled back to 1/10. By 6 they give 2.5, so 2. In the last folded case
    // 01:00 to 23:00 by 6 hours gives 5 bounds; the fifth would be 25:00 and wrap to 01:00, so it
    // is set to 23:00 first.
    const std::vector<Case> cases = {
        {"day by 1", request(jan1, jan10, "Day", "1"),
         {"1/1/2004", "1/2/2004", "1/3/2004", "1/4/2004", "1/5/2004", "1/6/2004", "1/7/2004", "1/8/2004", "1/9/2004",
          "1/10/2004"}},
        {"day by 4: last bound fitted to the end", request(jan1, jan10, "Day", "4"), {"1/1/2004", "1/5/2004", "1/10/2004"}},
        {"day by 6: 2.5 rounds to 2 bounds", request(jan1, jan10, "Day", "6"), {"1/1/2004", "1/10/2004"}},
        {"day by 2: the overshoot is replaced", request(jan1, jan10, "Day", "2"),
         {"1/1/2004", "1/3/2004", "1/5/2004", "1/7/2004", "1/9/2004", "1/10/2004"}},
        {"month: the end is added", request(jan1, at("2004", "March", "31"), "Month", "1"),
         {"1/1/2004", "2/1/2004", "3/1/2004", "3/31/2004"}},
        {"year within one year: the start alone", request(jan1, at("2004", "December", "31"), "Year", "1"), {"1/1/2004"}},
        {"a start late in the month moves back", request(at("2004", "January", "31"), at("2004", "March", "29"), "Month", "1"),
         {"1/29/2004", "2/29/2004", "3/29/2004"}},
        {"a negative increment still runs forward", request(jan1, jan10, "Day", "-4"), {"1/1/2004", "1/5/2004", "1/10/2004"}},
        {"hours: the fitted end keeps its time", request(jan1, at("2004", "January", "1", "10"), "Hour", "4"),
         {"1/1/2004", "1/1/2004 4:00:00 AM", "1/1/2004 8:00:00 AM", "1/1/2004 10:00:00 AM"}},
        {"an overshooting bound before an added end is dropped",
         request(at("2004", "January", "1", "0", "59"), at("2004", "January", "1", "1", "1"), "Hour", "1"),
         {"1/1/2004 12:59:00 AM", "1/1/2004 1:01:00 AM"}},
        {"folded by day: times of one day", request(jan1, at("2004", "January", "5", "18"), "Hour", "6", 2),
         {"00:00:00", "06:00:00", "12:00:00", "18:00:00"}},
        {"folded by year: months of the year 2000", request(at("2003", "January", "1"), at("2004", "March", "1"), "Month", "1", 0),
         {"00:00:00 Jan/01/2000", "00:00:00 Feb/01/2000", "00:00:00 Mar/01/2000"}},
        {"folded by day, the end fitted before it wraps",
         request(at("2004", "January", "1", "1"), at("2004", "January", "2", "23"), "Hour", "6", 2),
         {"01:00:00", "07:00:00", "13:00:00", "19:00:00", "23:00:00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const IntervalCategories got = dateIntervalCategories(c.request);
        EXPECT_EQ(got.bounds, c.bounds);
        ASSERT_EQ(got.moments.size(), got.bounds.size());
        // The moments must rise strictly: a repeated or wrapped bound would leave an empty or
        // reversed category even if the texts looked right.
        for (std::size_t i = 1; i < got.moments.size(); ++i) EXPECT_LT(got.moments[i - 1], got.moments[i]);
    }
    // Nine days in steps of 3600 seconds are 216 steps, few enough to be accepted, and the unit
    // stays Second although the step equals an hour.
    EXPECT_EQ(dateIntervalCategories(request(at("2004", "January", "1"), at("2004", "January", "10"), "Second", "3600")).unit,
              DateUnit::Second);
}

TEST(DateIntervalCategories, RefusedPanels) {
    const auto jan1 = at("2004", "January", "1");
    const auto jan10 = at("2004", "January", "10");
    struct Case {
        IntervalCategoryRequest request;
        std::string message;
    };
    // An increment counts as zero when it is 0, no number, or a fraction such as 0.4. Twenty days
    // do not fit into a span of nine, and one day in single seconds would need more than 86,400
    // bounds.
    const std::vector<Case> cases = {
        {request(jan1, jan1, "Day", "1"), kSameDatesMessage},
        {request(jan1, jan10, "Week", "1"), kUnknownUnitMessage},
        {request(jan1, jan10, "", "1"), kUnknownUnitMessage},
        {request(at("2004", "February", "31"), jan10, "Day", "1"), kBadStartDateMessage},
        {request(jan1, at("20x4", "January", "10"), "Day", "1"), kBadEndDateMessage},
        {request(jan1, jan10, "Day", "0"), kZeroIncrementMessage},
        {request(jan1, jan10, "Day", "abc"), kZeroIncrementMessage},
        {request(jan1, jan10, "Day", "0.4"), kZeroIncrementMessage},
        {request(jan10, jan1, "Day", "1"), kEndBeforeStartMessage},
        {request(at("2004", "March", "1"), at("2003", "January", "1"), "Month", "1", 0), kEndBeforeStartMessage},
        {request(jan1, jan10, "Day", "20"), kIncrementTooLongMessage},
        {request(jan1, at("2004", "January", "2"), "Second", "1"), kTooManyBoundsMessage},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failureText<DateIntervalRefused>([&] { dateIntervalCategories(c.request); }), c.message)
            << c.request.unitName << " " << c.request.increment;
}

class UniqueCategories : public ScratchDirTest {};

TEST_F(UniqueCategories, FirstAppearanceOverAllFiles) {
    // The column is looked up by name in each file: Kind is second in a.csv, with CRLF line ends,
    // and first in b.csv, with LF. The file without it adds nothing and raises no error. B appears
    // once although both files hold it, and c stays apart from C because case counts.
    const std::string a = file("a.csv", "Id,Kind\r\n1,A\r\n2,B\r\n3,B\r\n");
    const std::string b = file("b.csv", "Kind,Id\nB,4\nC,5\nc,6\n");
    const std::string none = file("none.csv", "Id,Other\n1,Z\n");
    std::vector<double> progress;
    EXPECT_EQ(uniqueCategories({a, none, b}, "Kind", [&](double p) { progress.push_back(p); }),
              (Bounds{"A", "B", "C", "c"}));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 100);
    EXPECT_EQ(uniqueCategories({}, "Kind"), Bounds{});
}

TEST_F(UniqueCategories, ShortAndBlankRecords) {
    // A blank record has an empty first field and no second one.
    EXPECT_EQ(uniqueCategories({file("second.csv", "Id,Kind\n1,A\n2\n\n")}, "Kind"), (Bounds{"A", "-1"}));
    // With Kind in first place the same blank record yields an empty text, which is kept as a
    // category of its own.
    EXPECT_EQ(uniqueCategories({file("first.csv", "Kind,Id\nA,1\n\n")}, "Kind"), (Bounds{"A", ""}));
    EXPECT_EQ(uniqueCategories({file("empty.csv", "")}, "Kind"), Bounds{});
}

TEST_F(UniqueCategories, UnreadableFileStopsTheList) {
    const std::string a = file("a.csv", "Kind\nA\n");
    // failureText gives the text "(no error)" when nothing is thrown, so any other text shows that
    // the missing file raised a FileReadError, even after a.csv had been read.
    EXPECT_NE(failureText<FileReadError>([&] { uniqueCategories({a, path("missing.csv")}, "Kind"); }), "(no error)");
}

TEST_F(UniqueCategories, ProgressEveryThirtyRecords) {
    std::string text = "Kind\n";
    // i % 7 yields the values 0 to 6, so 95 records hold exactly 7 categories.
    for (int i = 0; i < 95; ++i) text += std::to_string(i % 7) + "\n";
    std::vector<double> progress;
    EXPECT_EQ(uniqueCategories({file("a.csv", text)}, "Kind", [&](double p) { progress.push_back(p); }).size(), 7u);
    ASSERT_EQ(progress.size(), 5u);  // lines 30, 60, 90, the file, the end
    EXPECT_GT(progress[0], 0);
    EXPECT_LT(progress[2], 100);
    EXPECT_EQ(progress[3], 100);
}
